// The one-line text entry: a field of fixed width that opens at the cursor.
#pragma once

#include <string>

enum class FieldEnd {
    enter, // Enter ended the field
    esc,   // ESC ended it: the caller discards the text
    full,  // its last cell was typed, with stay_when_full off
};

struct EditedField {
    std::string text; // always exactly width characters, trailing blanks kept
    FieldEnd end;
};

// The typed characters a field takes: printable ASCII, or also the PC
// characters from 128 up (the keyboard gives a character that the terminal
// sends in UTF-8 as the PC byte of its glyph).
enum class FieldKeys { ascii, pc };

// Opens a field of width cells (at least 1) at the cursor, showing
// initial_text (or nothing when it is null) in attribute 15, and edits it
// until Enter or ESC; without stay_when_full it also ends as soon as its last
// cell is typed. After ESC the text holds what had been typed.
EditedField edit_field(int width, const char* initial_text, bool stay_when_full, FieldKeys keys = FieldKeys::ascii);
