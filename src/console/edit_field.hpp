// The one-line text entry: a field of fixed width that opens at the cursor.
#pragma once

#include <string>

// Opens a field of width cells (at least 1) at the cursor, showing
// initial_text (or nothing when it is null) in attribute 15, and edits it
// until Enter or ESC; with stay_when_full 0 it also ends as soon as its last
// cell is typed. escaped becomes 1 when ESC ended it, else 0; last_key is 13
// for Enter and 27 for ESC and is left alone when the field ended full.
// The result is always exactly width characters, trailing blanks kept, and
// after ESC holds what had been typed.
std::string edit_field(int width, const char* initial_text, int stay_when_full, int& escaped, int& last_key);

// The attribute of the field's own drawing, whatever the colour scheme.
constexpr int field_attr = 15;
