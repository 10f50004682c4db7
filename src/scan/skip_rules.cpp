#include "scan/skip_rules.hpp"

#include <algorithm>

namespace {

constexpr bool is_ascii_letter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
constexpr bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }
constexpr bool is_small_letter(unsigned char c) { return c >= 'a' && c <= 'z'; }
constexpr bool is_hex_digit(unsigned char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
constexpr bool is_label_char(unsigned char c) { return is_ascii_letter(c) || is_digit(c) || c == '-'; }

unsigned char byte_at(std::string_view text, std::size_t i) { return static_cast<unsigned char>(text[i]); }

bool ends_with_ignoring_case(std::string_view text, std::string_view end) {
    if (text.size() < end.size()) return false;
    text.remove_prefix(text.size() - end.size());
    for (std::size_t i = 0; i < end.size(); ++i) {
        unsigned char c = byte_at(text, i);
        if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
        if (c != static_cast<unsigned char>(end[i])) return false;
    }
    return true;
}

// Punctuation that stands before a word in prose or in marked-up text
// ('quoted, *emphasis*, --option, #tag, $VARIABLE) and never begins a path.
constexpr bool is_leading_mark(unsigned char c) {
    switch (c) {
    case '\'':
    case '*':
    case '_':
    case '-':
    case '+':
    case '=':
    case '#':
    case '$':
    case '%':
    case '&':
    case '|':
    case ',':
    case ';':
    case ':':
    case '!':
    case '?':
    case '^':
    case '\\': return true;
    default: return false;
    }
}

// Punctuation that ends a clause or closes a quote or emphasis after a word.
constexpr bool is_trailing_mark(unsigned char c) {
    switch (c) {
    case '.':
    case ',':
    case ';':
    case ':':
    case '!':
    case '?':
    case '\'':
    case '*':
    case '_':
    case '-':
    case '|': return true;
    default: return false;
    }
}

// The bytes of a typographic quote or apostrophe (U+2018 to U+201F, or a
// guillemet) at the front or at the back of text, 0 when there is none.
std::size_t quote_at_front(std::string_view text) {
    if (text.size() >= 3 && byte_at(text, 0) == 0xE2 && byte_at(text, 1) == 0x80 && byte_at(text, 2) >= 0x98 &&
        byte_at(text, 2) <= 0x9F)
        return 3;
    if (text.size() >= 2 && byte_at(text, 0) == 0xC2 && (byte_at(text, 1) == 0xAB || byte_at(text, 1) == 0xBB))
        return 2;
    return 0;
}

std::size_t quote_at_back(std::string_view text) {
    std::size_t n = text.size();
    if (n >= 3 && byte_at(text, n - 3) == 0xE2 && byte_at(text, n - 2) == 0x80 && byte_at(text, n - 1) >= 0x98 &&
        byte_at(text, n - 1) <= 0x9F)
        return 3;
    if (n >= 2 && byte_at(text, n - 2) == 0xC2 && (byte_at(text, n - 1) == 0xAB || byte_at(text, n - 1) == 0xBB))
        return 2;
    return 0;
}

// The marks that the rules need, one bit each, found in the same pass that
// finds the token's end: a token without a letter, or a word without any of
// the marks, is passed over at once.
enum : unsigned char {
    letter_mark = 1, // an ASCII letter, or a byte from 128 up, which may begin a letter
    dot_mark = 2,
    slash_mark = 4,
    at_mark = 8,
    colon_mark = 16,
    digit_mark = 32, // a digit or "_"
    code_mark = 64,  // "-", "$", "\\" or "=": an option, a variable, an escape or a setting may hold it
    end_mark = 128,  // a delimiter: the token ends before it
};

struct MarkTable {
    unsigned char bits[256];
};

constexpr MarkTable make_mark_table() {
    MarkTable table{};
    for (int c = 0; c < 256; ++c) {
        auto b = static_cast<unsigned char>(c);
        unsigned char bits = 0;
        if (is_ascii_letter(b) || b >= 0x80) bits |= letter_mark;
        if (b == '.') bits |= dot_mark;
        if (b == '/') bits |= slash_mark;
        if (b == '@') bits |= at_mark;
        if (b == ':') bits |= colon_mark;
        if (is_digit(b) || b == '_') bits |= digit_mark;
        if (b == '-' || b == '$' || b == '\\' || b == '=') bits |= code_mark;
        if (is_token_delimiter(b)) bits |= end_mark;
        table.bits[c] = bits;
    }
    return table;
}

constexpr MarkTable mark_table = make_mark_table();

// A name of a host: labels of letters, digits and hyphens joined by dots,
// at least two, the last a top-level domain in small letters.
bool is_dotted_host(std::string_view host) {
    std::size_t labels = 0;
    std::string_view last;
    for (std::size_t from = 0;;) {
        std::size_t dot = host.find('.', from);
        std::string_view label = host.substr(from, dot == std::string_view::npos ? std::string_view::npos : dot - from);
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
        if (!std::all_of(label.begin(), label.end(),
                         [](char c) { return is_label_char(static_cast<unsigned char>(c)); }))
            return false;
        ++labels;
        last = label;
        if (dot == std::string_view::npos) break;
        from = dot + 1;
    }
    if (labels < 2) return false;
    if (!std::all_of(last.begin(), last.end(), [](char c) { return is_small_letter(static_cast<unsigned char>(c)); }))
        return false;
    return is_top_level_domain(last);
}

} // namespace

bool rules_named(std::string_view name, SkipRules& rules) {
    auto is = [&](std::string_view a) {
        if (a.size() != name.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            unsigned char c = byte_at(name, i);
            if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
            if (c != static_cast<unsigned char>(a[i])) return false;
        }
        return true;
    };
    if (is("markdown") || is("md")) {
        rules = SkipRules::markdown;
        return true;
    }
    if (is("plaintext") || is("text") || is("txt") || is("prose")) {
        rules = SkipRules::plain;
        return true;
    }
    Language language = language_named(name);
    if (language == Language::none) return false;
    rules = SkipRules::code(language);
    return true;
}

SkipRules skip_rules_for(std::string_view document_name, const RuleChoice& choice, std::string_view first_bytes) {
    if (choice.every_word) return SkipRules::every_word;
    if (SkipRules asked; !choice.language.empty() && rules_named(choice.language, asked)) return asked;
    if (choice.markdown || ends_with_ignoring_case(document_name, ".md") ||
        ends_with_ignoring_case(document_name, ".markdown"))
        return SkipRules::markdown;
    Language language = language_for_file(document_name);
    if (language == Language::none) language = language_for_first_line(first_bytes);
    return language == Language::none ? SkipRules::plain : SkipRules::code(language);
}

SkipRules skip_rules_for(std::string_view document_name, bool every_word, bool markdown) {
    return skip_rules_for(document_name, RuleChoice{every_word, markdown, {}});
}

std::size_t token_length(std::string_view text) {
    std::size_t n = 0;
    while (n < text.size() && !is_token_delimiter(byte_at(text, n))) ++n;
    return n;
}

std::string_view token_core(std::string_view token) {
    for (;;) {
        if (!token.empty() && is_leading_mark(byte_at(token, 0)))
            token.remove_prefix(1);
        else if (std::size_t n = quote_at_front(token))
            token.remove_prefix(n);
        else
            break;
    }
    for (;;) {
        if (!token.empty() && is_trailing_mark(byte_at(token, token.size() - 1)))
            token.remove_suffix(1);
        else if (std::size_t n = quote_at_back(token))
            token.remove_suffix(n);
        else
            break;
    }
    return token;
}

bool is_url(std::string_view core) {
    std::size_t at = core.find("://");
    return at != std::string_view::npos && at > 0 && is_ascii_letter(byte_at(core, at - 1));
}

bool is_www_name(std::string_view core) {
    return core.size() > 4 && (core[0] == 'w' || core[0] == 'W') && (core[1] == 'w' || core[1] == 'W') &&
           (core[2] == 'w' || core[2] == 'W') && core[3] == '.';
}

bool is_mail_address(std::string_view core) {
    std::size_t at = core.find('@');
    return at != std::string_view::npos && at > 0 && at + 1 < core.size();
}

bool is_host_name(std::string_view core) {
    // What follows a host is a port, a path, or a repository path after ":".
    std::size_t end = core.find_first_of(":/");
    return is_dotted_host(core.substr(0, end));
}

bool is_path(std::string_view core) {
    std::size_t last_slash = core.rfind('/');
    if (last_slash == std::string_view::npos) return false;
    if (core[0] == '/' || core[0] == '~' || core.starts_with("./") || core.starts_with("../")) return true;
    // A file name with an extension: a dot inside the last part, then one to
    // eight small letters or digits to its end.
    std::string_view name = core.substr(last_slash + 1);
    std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return false;
    std::string_view extension = name.substr(dot + 1);
    return !extension.empty() && extension.size() <= 8 && std::all_of(extension.begin(), extension.end(), [](char c) {
        return is_small_letter(static_cast<unsigned char>(c)) || is_digit(static_cast<unsigned char>(c));
    });
}

bool is_glued(std::string_view core) {
    for (std::size_t i = 0; i + 1 < core.size(); ++i) {
        unsigned char a = byte_at(core, i), b = byte_at(core, i + 1);
        if (is_ascii_letter(a) && (is_digit(b) || b == '_')) return true;
        if ((is_digit(a) || a == '_') && is_ascii_letter(b)) return true;
        if (is_ascii_letter(a) && b == '-' && i + 2 < core.size() && is_digit(byte_at(core, i + 2))) return true;
    }
    return false;
}

bool is_code_mark_first(std::string_view token) {
    if (token.size() < 2) return false;
    unsigned char first = byte_at(token, 0), second = byte_at(token, 1);
    switch (first) {
    case '-': // -cftuvSUX, --every-word
        return is_ascii_letter(second) || (second == '-' && token.size() > 2 && is_ascii_letter(byte_at(token, 2)));
    case '$': return is_ascii_letter(second) || second == '{' || second == '('; // $HOME, ${PATH}
    case '\\': return is_ascii_letter(second);                                  // \n, \fB
    case '@': return is_ascii_letter(second);                                   // @param, @user
    case '.': return is_ascii_letter(second);                                   // .bashrc
    default: return false;
    }
}

namespace {

// Extensions that name files in documentation: source, text, archives,
// configuration, build files and manual sections.
constexpr std::string_view file_extensions[] = {
    "1",   "2",    "3",    "4",   "5",     "6",     "7",    "8",   "a",    "ac",  "am",  "asc",  "awk",  "bat",
    "bz2", "c",    "cc",   "cfg", "class", "cmake", "conf", "cpp", "css",  "csv", "deb", "diff", "dll",  "el",
    "exe", "gif",  "go",   "gz",  "h",     "hh",    "hpp",  "htm", "html", "in",  "ini", "jar",  "java", "jpg",
    "js",  "json", "lock", "log", "lz",    "lzma",  "m4",   "md",  "mk",   "o",   "pdf", "pl",   "png",  "po",
    "py",  "rb",   "rpm",  "rs",  "rst",   "sh",    "so",   "sql", "svg",  "tar", "tex", "tgz",  "toml", "ts",
    "tsv", "txt",  "xml",  "xz",  "yaml",  "yml",   "z",    "zip", "zsh",  "zst",
};

bool is_file_extension(std::string_view extension) {
    for (std::string_view known : file_extensions)
        if (extension == known) return true;
    return false;
}

} // namespace

bool is_file_name(std::string_view core) {
    std::size_t dot = core.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == core.size()) return false;
    std::string_view name = core.substr(0, dot);
    return std::all_of(name.begin(), name.end(),
                       [](char c) {
                           unsigned char b = static_cast<unsigned char>(c);
                           return is_ascii_letter(b) || is_digit(b) || b == '_' || b == '-' || b == '+' || b == '.';
                       }) &&
           is_file_extension(core.substr(dot + 1));
}

bool is_setting(std::string_view core) {
    for (std::size_t i = 1; i + 1 < core.size(); ++i)
        if (core[i] == '=' && is_ascii_letter(byte_at(core, i - 1)) &&
            (is_ascii_letter(byte_at(core, i + 1)) || is_digit(byte_at(core, i + 1))))
            return true;
    return false;
}

bool is_mixed_case_name(std::string_view core, const SlipCheck* slips) {
    bool inner_capital = false, first_capital = false, small_after_slip = false;
    std::size_t letters = 0, capitals = 0, slip_at = 0;
    for (std::size_t i = 0; i < core.size(); ++i) {
        unsigned char c = byte_at(core, i);
        if (c == '\'') continue;
        if (!is_ascii_letter(c)) return false;
        bool capital = c >= 'A' && c <= 'Z';
        if (letters == 0) first_capital = capital;
        if (capital) {
            if (i > 0 && is_small_letter(byte_at(core, i - 1))) inner_capital = true;
            if (capitals++ == 0) slip_at = letters;
        } else if (capitals == 1) {
            small_after_slip = true;
        }
        ++letters;
    }
    if (!inner_capital || first_capital) return inner_capital;
    bool caps_lock = capitals >= 2 && capitals == letters - 1;
    bool shift_slip = capitals == 1 && slip_at >= 2 && small_after_slip;
    if (!caps_lock && !shift_slip) return true;
    if (!slips || !slips->is_word_or_slip) return false;
    // A word longer than this is no slip the check is asked about.
    constexpr std::size_t longest_slip = 40;
    if (core.size() > longest_slip) return true;
    char key[longest_slip];
    for (std::size_t i = 0; i < core.size(); ++i) key[i] = static_cast<char>(byte_at(core, i) | 0x20);
    std::string_view word(key, core.size());
    while (!word.empty() && word.front() == '\'') word.remove_prefix(1);
    while (!word.empty() && word.back() == '\'') word.remove_suffix(1);
    return !slips->is_word_or_slip(*slips, word);
}

namespace {

// The top-level domains that are also among the commonest English words,
// which a sentence that runs on after a full stop without its space begins
// with.
constexpr std::string_view word_domains[] = {"am", "as", "at",  "be", "by",  "do",  "how", "in", "is", "it",
                                             "me", "my", "new", "no", "now", "one", "so",  "to", "us", "you"};

} // namespace

bool is_space_missing(std::string_view token) {
    // Nothing may follow the domain: a blank comes next.
    std::string_view core = token_core(token);
    if (core.empty() || core.data() + core.size() != token.data() + token.size()) return false;
    token = core;
    std::size_t dot = token.find('.');
    if (dot == std::string_view::npos || dot == 0 || token.find('.', dot + 1) != std::string_view::npos) return false;
    std::string_view word = token.substr(0, dot), domain = token.substr(dot + 1);
    if (!std::all_of(word.begin(), word.end(), [](char c) { return is_ascii_letter(static_cast<unsigned char>(c)); }))
        return false;
    return std::find(std::begin(word_domains), std::end(word_domains), domain) != std::end(word_domains);
}

bool is_data_token(std::string_view core) {
    std::size_t hex_digits = 0, digits = 0;
    bool hex = !core.empty() && core.front() != '-' && core.back() != '-';
    bool capital = false, small = false, base64 = core.size() >= 24, marks = false;
    std::size_t changes = 0;
    for (std::size_t i = 0; i < core.size(); ++i) {
        unsigned char c = byte_at(core, i);
        if (is_hex_digit(c))
            ++hex_digits;
        else if (c != '-' || i == 0 || byte_at(core, i - 1) == '-')
            hex = false;
        if (is_digit(c)) ++digits;
        capital = capital || (c >= 'A' && c <= 'Z');
        small = small || is_small_letter(c);
        if (c == '+' || c == '/' || c == '=')
            marks = true;
        else if (!is_ascii_letter(c) && !is_digit(c))
            base64 = false;
        if (i > 0 && is_digit(c) != is_digit(byte_at(core, i - 1))) ++changes;
    }
    if (hex && hex_digits >= 8 && digits > 0) return true;
    return base64 && capital && small && digits > 0 && (marks || changes >= 4);
}

bool is_code_string(std::string_view content) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!content.empty() && blank(content.front())) content.remove_prefix(1);
    while (!content.empty() && blank(content.back())) content.remove_suffix(1);
    if (std::none_of(content.begin(), content.end(), [](char c) {
            unsigned char b = static_cast<unsigned char>(c);
            return is_ascii_letter(b) || b >= 0x80;
        }))
        return true;
    if (content.front() == '^' ||
        (content.back() == '$' && (content.size() < 2 || content[content.size() - 2] != '\\')))
        return true;
    for (std::string_view mark : {"\\d", "\\w", "\\s", "\\b", "\\D", "\\W", "\\S", "[^", "(?", ".*", ".+", "\\.",
                                  "[A-Z", "[a-z", "[0-9", "]+", "]*"})
        if (content.find(mark) != std::string_view::npos) return true;
    if (std::any_of(content.begin(), content.end(), blank)) return false;
    // One capitalized word, perhaps with punctuation after it, is a message.
    std::size_t i = 0;
    if (!(byte_at(content, 0) >= 'A' && byte_at(content, 0) <= 'Z')) return true;
    for (i = 1; i < content.size() && (is_small_letter(byte_at(content, i)) || content[i] == '\''); ++i) {
    }
    if (i < 3) return true;
    return content.find_first_not_of(".,:;!?", i) != std::string_view::npos;
}

// A name right before the '>' that ends it: the end of an HTML tag or of a
// placeholder (<tt>, </p>, <GENNAME>, List<String>).
bool ends_tag(std::string_view ahead, std::size_t length) {
    if (length == 0 || length >= ahead.size() || ahead[length] != '>') return false;
    std::string_view name = ahead.substr(0, length);
    if (name.front() == '/') name.remove_prefix(1);
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        unsigned char b = static_cast<unsigned char>(c);
        return is_ascii_letter(b) || is_digit(b) || c == '_' || c == '-' || c == '.' || c == ':';
    });
}

// A role of reStructuredText or Sphinx, which marks what follows as code:
// :prop_tgt:, :py:func:, :envvar:.
bool is_text_role(std::string_view token) {
    // A sentence's punctuation may follow it (see :ref:, or :envvar:.).
    while (!token.empty() && (token.back() == ',' || token.back() == '.' || token.back() == ';' || token.back() == ')'))
        token.remove_suffix(1);
    if (token.size() < 3 || token.front() != ':' || token.back() != ':' || !is_ascii_letter(byte_at(token, 1)))
        return false;
    return std::all_of(token.begin() + 1, token.end() - 1, [](char c) {
        unsigned char b = static_cast<unsigned char>(c);
        return is_ascii_letter(b) || is_digit(b) || c == '_' || c == '-' || c == '.' || c == '+' || c == ':';
    });
}

// A backslash inside a token, after one of its characters and before a
// letter or another backslash: an escape of data written out
// ("foo,0\nbar,1", C:\dir\file, a\\b), no prose.
bool has_inner_escape(std::string_view token) {
    for (std::size_t i = 1; i + 1 < token.size(); ++i)
        if (token[i] == '\\' && (is_ascii_letter(byte_at(token, i + 1)) || token[i + 1] == '\\')) return true;
    return false;
}

bool is_hex_number(std::string_view core) {
    if (core.size() < 3 || core[0] != '0' || (core[1] != 'x' && core[1] != 'X')) return false;
    return std::all_of(core.begin() + 2, core.end(),
                       [](char c) { return is_hex_digit(static_cast<unsigned char>(c)); });
}

std::size_t skipped_token_bytes(std::string_view ahead, std::size_t* token_bytes, TokenRules rules,
                                const SlipCheck* slips) {
    std::size_t length = 0;
    unsigned char marks = 0;
    for (unsigned char bits; length < ahead.size() && !((bits = mark_table.bits[byte_at(ahead, length)]) & end_mark);
         ++length)
        marks |= bits;
    if (token_bytes) *token_bytes = length;
    // Only a token with a letter holds words; a plain word needs a mark of
    // some rule, or a capital inside it, to be anything else. The marks of
    // the punctuation around the core only make a rule look.
    if (!(marks & letter_mark)) return 0;
    std::string_view token = ahead.substr(0, length);
    std::string_view core = token_core(token);
    const bool prose = rules == TokenRules::prose;
    if (prose && is_mixed_case_name(core, slips)) return length;
    // In a program's comments and strings, the marks of the markup and the
    // data that its documentation writes there.
    if (!prose && (ends_tag(ahead, length) || is_text_role(token) || has_inner_escape(token))) return length;
    if (marks == letter_mark) return 0;
    bool space_missing = (marks & dot_mark) && is_space_missing(token);
    bool skipped = ((marks & colon_mark) && (marks & slash_mark) && is_url(core)) ||
                   ((marks & dot_mark) && is_www_name(core)) || ((marks & at_mark) && is_mail_address(core)) ||
                   ((marks & dot_mark) && !space_missing && is_host_name(core)) ||
                   ((marks & slash_mark) && is_path(core)) ||
                   ((marks & digit_mark) && ((prose && is_glued(core)) || is_hex_number(core))) ||
                   ((marks & (code_mark | at_mark | dot_mark)) && is_code_mark_first(token)) ||
                   ((marks & dot_mark) && !space_missing && is_file_name(core)) ||
                   ((marks & code_mark) && is_setting(core)) || (!prose && (marks & digit_mark) && is_data_token(core));
    return skipped ? length : 0;
}
