/*
 * Turns a word into its sound key in one pass from left to right. The word is first reduced to its
 * lower-case letters; then each step looks at a letter and its neighbours, writes sounds, a vowel
 * mark or nothing, and moves on by the letters it used. KeyWriter joins repeats as they are
 * written, so the rules need not look back at the key.
 */
#include "suggest/phonetic_key.hpp"

namespace {

// y is left out, since its own rule decides whether it is a sound or a vowel. '\0' is no vowel, so
// the tests need no check for the word's end.
bool is_vowel(char c) { return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u'; }

bool is_soft_vowel(char c) { return c == 'e' || c == 'i' || c == 'y'; }

// The word's letters without apostrophes, and the letters before it that the
// rules may look at ('\0' past either end).
struct Letters {
    std::string text;
    char at(std::size_t i) const { return i < text.size() ? text[i] : '\0'; }
};

// Letters that are written but not said at the start of a word.
std::size_t silent_start(const std::string& w) {
    static constexpr std::string_view silent_pairs[] = {"kn", "gn", "pn", "wr", "ps"};
    // A word of two letters keeps both. In a longer one only the first letter is skipped, so knee
    // starts at its n.
    for (std::string_view pair : silent_pairs)
        if (w.size() > 2 && w.compare(0, 2, pair) == 0) return 1;
    return 0;
}

struct KeyWriter {
    std::string key;
    void sound(char c) {
        // A doubled letter gives one sound, but a vowel mark between two keeps both: letter gives
        // l*t*r, sister s*st*r.
        if (key.empty() || key.back() != c) key += c;
    }
    void vowel() {
        if (key.empty() || key.back() != '*') key += '*';
    }
};

} // namespace

std::string phonetic_key(std::string_view word) {
    Letters w;
    for (char c : word)
        if (c >= 'a' && c <= 'z') w.text += c;
    KeyWriter out;
    std::size_t i = silent_start(w.text);
    // At the start x is said as s, not ks: xylophone gives s*l*f*n.
    if (w.at(0) == 'x') {
        out.sound('s');
        i = 1;
    }
    while (i < w.text.size()) {
        char c = w.at(i), next = w.at(i + 1), after = w.at(i + 2);
        // At least 1, so the loop ends even where a letter writes nothing.
        std::size_t used = 1;
        switch (c) {
        case 'a':
        case 'e':
        case 'i':
        case 'o':
        case 'u': out.vowel(); break;
        case 'y':
            if (is_vowel(next))
                out.sound('y');
            else
                out.vowel();
            break;
        case 'b':
            if (!(i > 0 && w.at(i - 1) == 'm' && next == '\0')) out.sound('b');
            break;
        case 'c':
            // The order matters: ci before a or o is tried before the soft vowels, or special
            // would get an s instead of its x (sp*x*l).
            if (next == 'h')
                out.sound('x'), used = 2;
            else if (next == 'k')
                out.sound('k'), used = 2;
            else if (next == 'i' && (after == 'a' || after == 'o'))
                out.sound('x'), used = 2;
            else if (is_soft_vowel(next)) {
                if (!(i > 0 && w.at(i - 1) == 's')) out.sound('s');
            } else
                out.sound('k');
            break;
        case 'd':
            if (next == 'g' && is_soft_vowel(after))
                out.sound('j'), used = 2;
            else
                out.sound('d');
            break;
        case 'g':
            if (next == 'h') { // said as g only at the start: ghost, but night, though
                if (i == 0) out.sound('g');
                used = 2;
            } else if (next == 'n' && (after == '\0' || (after == 'e' && w.at(i + 3) == 'd'))) {
                // sign, signed: the g is silent
            } else if (is_soft_vowel(next))
                out.sound('j');
            else
                out.sound('g');
            break;
        case 'h':
            // Silent after a vowel or before anything but a vowel: rhyme gives r*m.
            if (is_vowel(next) && !(i > 0 && is_vowel(w.at(i - 1)))) out.sound('h');
            break;
        case 'p':
            if (next == 'h')
                out.sound('f'), used = 2;
            else
                out.sound('p');
            break;
        case 'q': out.sound('k'); break;
        case 's':
            if (next == 'h')
                out.sound('x'), used = 2;
            else if (next == 'i' && (after == 'a' || after == 'o'))
                out.sound('x'), used = 2;
            else
                out.sound('s');
            break;
        case 't':
            // The i of ti is used up with the t, while the vowel after it still leaves its mark:
            // nation gives n*x*n.
            if (next == 'h')
                out.sound('0'), used = 2;
            else if (next == 'c' && after == 'h')
                out.sound('x'), used = 3;
            else if (next == 'i' && (after == 'a' || after == 'o'))
                out.sound('x'), used = 2;
            else
                out.sound('t');
            break;
        case 'w':
            if (is_vowel(next))
                out.sound('w');
            else if (i == 0 && next == 'h')
                out.sound('w'), used = 2; // what, why
            break;
        case 'x': out.sound('k'), out.sound('s'); break;
        case 'z': out.sound('s'); break;
        default: out.sound(c); break; // f j k l m n r v
        }
        i += used;
    }
    // One removal is enough, as vowel() never writes two marks in a row. rate and rat both give
    // r*t, and a word of vowels alone gives an empty key.
    if (!out.key.empty() && out.key.back() == '*') out.key.pop_back();
    return out.key;
}
