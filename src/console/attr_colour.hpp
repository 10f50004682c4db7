// How a CGA attribute byte looks on a terminal: its colours in the
// terminal's (ANSI) order, and the bold, blink and reverse renditions.
#pragma once

#include <cstdint>

struct TermStyle {
    int fg = 7;             // terminal colour number, -1 for none (monochrome)
    int bg = 0;             // terminal colour number, -1 for none (monochrome)
    bool bold = false;      // a bright foreground on an 8-colour terminal; white text in monochrome
    bool blink = false;     // attribute bit 7
    bool reverse = false;   // monochrome: a light background
    bool invisible = false; // monochrome: black on black
};

// The terminal colour of a CGA colour number 0 to 7 (CGA counts blue as 1 and
// red as 4, the terminal the other way round).
int cga_to_terminal_colour(int cga);

// The style of an attribute on a terminal with this many colours: 16 or more
// show bright foregrounds as colours 8 to 15, 8 show them bold, and 0 (no
// colours, or NO_COLOR) shows light backgrounds reversed and bright text bold.
TermStyle attr_style(std::uint8_t attr, int colours);
