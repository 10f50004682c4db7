/*
 * Splits a CGA attribute byte into foreground, background and blink, then maps both colours
 * through the order table or, below 8 colours, reduces them to reverse, invisible or bold.
 */
#include "console/attr_colour.hpp"

int cga_to_terminal_colour(int cga) {
    static constexpr int order[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    // Exchanges bits 0 and 2, so 4 gives 1 and 6 gives 3.
    return order[cga & 7];
}

TermStyle attr_style(std::uint8_t attr, int colours) {
    TermStyle style;
    int foreground = attr & 15;
    int background = (attr >> 4) & 7;
    style.blink = (attr & 0x80) != 0;
    if (colours < 8) {
        style.fg = style.bg = -1;
        if (background != 0) {
            style.reverse = true;
        } else if (foreground == 0) {
            style.invisible = true;
        } else {
            style.bold = foreground >= 8;
        }
        return style;
    }
    style.bg = cga_to_terminal_colour(background);
    style.fg = cga_to_terminal_colour(foreground & 7);
    if (foreground >= 8) {
        if (colours >= 16)
            style.fg += 8;
        else
            style.bold = true;
    }
    return style;
}
