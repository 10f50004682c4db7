/*
 * Checks which stretches of a text the word scanner gives as words and which it skips, for prose,
 * Markdown and program source. A case's text goes into a file, or straight into an in-memory
 * stream; read_word is then called over and over with one ScanState until it returns something
 * other than WordScan::word, and the collected keys must equal the expected list in order. The
 * state carries the rules and the place in the text's structure from word to word, so a reading
 * can also be taken up again from a saved offset and state. Most inputs are read through buffers
 * of a few bytes to put refills in the middle of words and marks. Further tests settle which rules
 * a file name, a first line or a request selects, and where overlong words are cut.
 */
#include "scan/word_scanner.hpp"
#include "support/flow.hpp"

#include <span>
#include <string>
#include <vector>

namespace {

// One text read under the every-word rules, with the whole list it must give; a table of these
// drives the ReadWord fixture.
struct ScanCase {
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores and must not occur twice in one table.
    const char* name;
    // A std::string, so that a case can hold a zero byte: nul_bytes_separate passes the length 3,
    // as a plain literal would end at the first zero.
    std::string text;
    // The words are keys, not the spelling of the text: lower case, accents taken off and
    // typographic apostrophes turned into plain ones, so "The" is listed as "the".
    std::vector<std::string> words; // every word read_word returns, empty ones included
    // GoogleTest finds this by argument-dependent lookup and shows the case's name in a failure,
    // where it would otherwise fall back on the bytes of the struct.
    friend void PrintTo(const ScanCase& c, std::ostream* os) { *os << c.name; }
};

// Opens the file, reads it to its end under one set of rules and returns the keys in reading
// order, repeats included. The defaults suit the every-word tests; the skip-rule tests pass their
// own rules and capacities.
std::vector<std::string> scan_all(const std::string& path, SkipRules rules = SkipRules::every_word,
                                  std::size_t capacity = 7) {
    // Each call has a stream of its own, so nothing of one reading's buffer or position reaches
    // the next.
    InFile in;
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and would not
    // compile in a function that returns a vector.
    EXPECT_TRUE(in_open(in, path, capacity, ctrl_z)); // a tiny buffer crosses refills inside words
    std::vector<std::string> words;
    // One more than the longest word, for the terminating zero: emplace_back builds its string
    // from the buffer as a C string and stops there.
    char buffer[max_word_length + 1];
    // The same state must go to read_word for the whole text. A fresh one for each word would
    // forget what the last call stood in, such as a Markdown fence or a string of a program. The
    // loop ends on the returned status and not on an empty buffer, since a lone apostrophe is a
    // word with an empty key.
    ScanState reading{rules};
    while (read_word(in, reading, buffer) == WordScan::word) words.emplace_back(buffer);
    in_close(in);
    return words;
}

// The cases of the design's rule, which --every-word gives: every run of
// letters is a word.
class ReadWord : public TempDirTest, public ::testing::WithParamInterface<ScanCase> {};

// Compares the whole list, so a word too many, a word missing and a wrong order all fail. It runs
// for both ReadWord tables, each with the every-word rules and the buffer of 7 that scan_all has
// by default.
TEST_P(ReadWord, GivesTheWordsOfTheText) {
    write_file("doc.txt", GetParam().text);
    EXPECT_EQ(scan_all((dir / "doc.txt").string()), GetParam().words);
}

// One apostrophe is taken off each end of a run, so ''word'' gives 'word', three apostrophes alone
// give one, and one or two give an empty word that still counts. A hyphen joins only when LF or
// CRLF follows it at once and a letter comes next; a space or a lone CR after it separates. The
// literal in ctrl_z_inside_word is split because a hex escape takes every hex digit after it, and
// would take the two e's too.
const ScanCase scan_cases[] = {
    {"plain_words", "The cat sat.", {"the", "cat", "sat"}},
    {"possessive_kept_by_scanner", "dog's dog", {"dog's", "dog"}},
    {"hyphen_in_line_separates", "well-known", {"well", "known"}},
    {"hyphen_at_lf_joins", "exam-\nple", {"example"}},
    {"hyphen_at_crlf_joins", "exam-\r\nple", {"example"}},
    {"hyphen_then_blank_line_start", "exam-\n ple", {"exam", "ple"}},
    {"hyphen_then_lone_cr", "exam-\rple", {"exam", "ple"}},
    {"hyphen_at_end_of_file", "exam-", {"exam"}},
    {"re_re", "re-re", {"re", "re"}},
    {"apostrophes_inside", "don't rock'n'roll", {"don't", "rock'n'roll"}},
    {"leading_apostrophe", "'tis", {"tis"}},
    {"trailing_apostrophe", "dogs'", {"dogs"}},
    {"two_pairs_keep_one_each", "''word''", {"'word'"}},
    {"lone_apostrophe", " ' ", {""}},
    {"two_apostrophes", " '' ", {""}},
    {"three_apostrophes", " ''' ", {"'"}},
    {"digits_separate", "abc123def", {"abc", "def"}},
    {"utf8_letter_joins_latin1_byte_separates", "caf\xc3\xa9 na\xefve", {"cafe", "na", "ve"}},
    {"ctrl_z_ends_text", "one two\x1a three", {"one", "two"}},
    {"ctrl_z_inside_word",
     "thr\x1a"
     "ee",
     {"thr"}},
    {"cr_is_a_separator", "one\rtwo\r\n", {"one", "two"}},
    {"word_at_end_of_file", "last", {"last"}},
    {"nul_bytes_separate", std::string("a\0b", 3), {"a", "b"}},
    {"no_words", "123 456 -- !!", {}},
    {"empty", "", {}},
};

// Names each test by its case instead of by its index, as in
// Cases/ReadWord.GivesTheWordsOfTheText/plain_words, so adding a case in the middle of the table
// renames no other.
INSTANTIATE_TEST_SUITE_P(Cases, ReadWord, ::testing::ValuesIn(scan_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// UTF-8 text: the Latin letters and the typographic apostrophes belong to
// their words, as their keys; every other byte from 128 up separates.
const ScanCase utf8_cases[] = {
    {"accents_inside", "caf\u00e9s na\u00efve fa\u00e7ade", {"cafes", "naive", "facade"}},
    {"accents_first_and_last", "\u00c9cole \u00c5ngstr\u00f6m caf\u00e9 \u00f1", {"ecole", "angstrom", "cafe", "n"}},
    {"two_letter_keys",
     "Stra\u00dfe \u00c6sop \u0153uvre \u00feorn \u0132ssel",
     {"strasse", "aesop", "oeuvre", "thorn", "ijssel"}},
    {"letters_without_a_decomposition",
     "\u0141\u00f3d\u017a \u00d8ster \u0111ak \u00f0a",
     {"lodz", "oster", "dak", "da"}},
    {"curly_contractions", "wouldn\u2019t isn\u2019t don\u2019t", {"wouldn't", "isn't", "don't"}},
    {"modifier_apostrophe", "don\u02bct", {"don't"}},
    {"curly_possessive_kept_by_scanner", "Zo\u00eb\u2019s", {"zoe's"}},
    {"curly_apostrophes_at_the_ends", "\u2019tis dogs\u2019 \u2019\u2019word\u2019\u2019", {"tis", "dogs", "'word'"}},
    {"a_lone_curly_apostrophe", " \u2019 ", {""}},
    {"other_quotes_separate", "\u2018quoted\u2019 \u201cword\u201d", {"quoted", "word"}},
    {"signs_and_dashes_separate", "2\u00d73 a\u00d7b a\u00f7b well\u2014known", {"a", "b", "a", "b", "well", "known"}},
    {"just_outside_the_range", "a\u00bfb a\u0250b", {"a", "b", "a", "b"}},
    {"hyphen_at_line_end_joins", "caf-\n\u00e9 na\u00ef-\r\nve", {"cafe", "naive"}},
    {"cut_by_the_end_of_the_text", "caf\xc3", {"caf"}},
    {"cut_by_ctrl_z", "caf\xc3\x1a\xa9", {"caf"}},
    {"apostrophe_cut_by_the_end_of_the_text", "don\xe2\x80", {"don"}},
    {"invalid_continuation", "caf\xc3(x na\xe2\x80t", {"caf", "x", "na", "t"}},
    {"a_bad_lead_before_a_good_letter", "na\xc3\xc3\xafve", {"na", "ive"}},
    {"overlong_forms_separate",
     "a\xc0\xa9"
     "b a\xe0\x83\xa9"
     "b",
     {"a", "b", "a", "b"}},
    {"latin1_bytes_separate", "\xe9t\xe9 na\xefve", {"t", "na", "ve"}},
};

// A second instantiation of the same test; the prefix Utf8 keeps its names apart from those of the
// first table.
INSTANTIATE_TEST_SUITE_P(Utf8, ReadWord, ::testing::ValuesIn(utf8_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A character split by a refill of the stream's buffer reads as the whole
// character, whichever of its bytes the refill falls after.
TEST_F(ReadWord, Utf8CharactersReadWholeAcrossEveryRefill) {
    write_file("doc.txt", "ab\u2019c\u00e9 d\u00ebf\u02bcs x\u00c3");
    // A capacity of 1 puts every byte in a refill of its own; the larger ones move the split along
    // the text.
    for (std::size_t capacity = 1; capacity <= 12; ++capacity) {
        // A new stream for each capacity, because the capacity is given when the stream is opened.
        InFile in;
        // A fatal check: with no open stream the reading below would say nothing about characters
        // and refills, so the test stops here.
        ASSERT_TRUE(in_open(in, (dir / "doc.txt").string(), capacity, ctrl_z));
        std::vector<std::string> words;
        char buffer[max_word_length + 1];
        // The plain rules, unlike scan_all's default, so the look ahead that judges a token must
        // also hold together characters that a refill splits.
        ScanState reading{SkipRules::plain};
        while (read_word(in, reading, buffer) == WordScan::word) words.emplace_back(buffer);
        in_close(in);
        // The parentheses round the vector keep the macro from taking the commas between the
        // braces for commas between its own arguments. The capacity is added to the message
        // because the loop runs inside one test, whose name doesn't tell it.
        EXPECT_EQ(words, (std::vector<std::string>{"ab'ce", "def's", "xa"})) << "buffer of " << capacity;
    }
}

// The skip rules: each rule, and a word right next to what it skips that is
// still read.
struct RuleCase {
    // Under the same limits as ScanCase's name. The prefix of the instantiation comes before it,
    // so two tables may use the same name.
    const char* name;
    // Belongs to the case and not to the table, which lets one table mix languages, as
    // code_rule_cases does.
    SkipRules rules;
    std::string text;
    // Holds the words that must be read, so a skipped stretch shows only by its absence: "utf8
    // sha256 x86_64 teh" lists "teh" alone.
    std::vector<std::string> words;
    friend void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }
};

// Fixture of the four rule tables. The tests written with TEST_F on it use only its temporary
// directory and loop over texts themselves.
class SkipRule : public TempDirTest, public ::testing::WithParamInterface<RuleCase> {};

// Writes the text once and reads it three times through fresh streams. The list must be the same
// at every capacity, since what counts as a word may not depend on where a refill falls.
TEST_P(SkipRule, SkipsWhatIsNoWordAndReadsTheWordsBesideIt) {
    write_file("doc.txt", GetParam().text);
    std::string path = (dir / "doc.txt").string();
    // A tiny buffer makes the rules look ahead across refills, a large one sees all at once.
    for (std::size_t capacity : {std::size_t{1}, std::size_t{7}, std::size_t{65536}})
        EXPECT_EQ(scan_all(path, GetParam().rules, capacity), GetParam().words) << "buffer of " << capacity;
}

// Short names for the rule sets, so that a line of a table stays readable.
constexpr SkipRules plain = SkipRules::plain;
constexpr SkipRules markdown = SkipRules::markdown;

// Many cases come in pairs that fix a border: README.md is skipped but "end.The" is two words,
// "UTF-8" is skipped but "10-year-old" gives "year" and "old", and a hyphen before an indented
// line joins only if it is the Unicode one. In a_token_longer_than_the_look the 1500 b's come out
// as 512, 512 and 474 letters, because each of the two cuts drops the one letter that no longer
// fits: 512 + 1 + 512 + 1 + 474 = 1500.
const RuleCase plain_rule_cases[] = {
    {"url", plain, "see https://exmaple.com/qzxa?b=c#d teh", {"see", "teh"}},
    {"url_with_other_scheme", plain, "get ftp://qzx.example.net/pub/qzx.tar.gz, teh", {"get", "teh"}},
    {"url_in_parentheses_and_quotes", plain, "(https://qzx.org/a), \"http://qzx.org\" teh", {"teh"}},
    {"url_in_angle_brackets_next_to_a_word", plain, "teh<https://qzx.org/a>teh", {"teh", "teh"}},
    {"url_in_typographic_quotes", plain, "\u201chttps://qzx.org/a\u201d teh", {"teh"}},
    {"url_at_a_sentence_end", plain, "Read https://qzx.org/a. Teh", {"read", "teh"}},
    {"www_name", plain, "at www.qzxb.org, teh", {"at", "teh"}},
    {"www_name_in_capitals", plain, "WWW.QZX.COM teh", {"teh"}},
    {"mail_address", plain, "mail bob.qzxc@exmaple.org teh", {"mail", "teh"}},
    {"mail_address_in_angle_brackets", plain, "Bob <bob@qzx.org>", {"bob"}},
    {"mail_address_without_a_dot", plain, "root@qzxhost teh", {"teh"}},
    {"host_name", plain, "from ftp.qzxd.net teh", {"from", "teh"}},
    {"host_name_ending_a_sentence", plain, "see qzx.example.com. Teh", {"see", "teh"}},
    {"host_name_with_a_path", plain, "github.com/qzx/repo teh", {"teh"}},
    {"host_name_with_a_port", plain, "qzx.example.org:8080 teh", {"teh"}},
    {"file_name_with_a_domain_extension", plain, "README.md teh", {"teh"}},
    {"no_domain_after_the_dot", plain, "end.The teh", {"end", "the", "teh"}},
    {"a_capital_domain_is_prose", plain, "the end.It was", {"the", "end", "it", "was"}},
    {"abbreviations_are_prose", plain, "e.g. i.e. U.S.A. teh", {"e", "g", "i", "e", "u", "s", "a", "teh"}},
    {"a_dot_in_a_name", plain, "Node.qzx teh", {"node", "qzx", "teh"}},
    {"a_name_like_a_file_is_skipped", plain, "Node.js robots.txt teh", {"teh"}},
    {"variables_escapes_and_settings_are_skipped", plain, "$TMPDIR \\fBqzx CC=gcc .bashrc @param teh", {"teh"}},
    {"absolute_path", plain, "read /usr/share/qzxe teh", {"read", "teh"}},
    {"relative_paths", plain, "./qzxf ../qzx/y ~/qzxnotes teh", {"teh"}},
    {"file_path_with_an_extension", plain, "edit docs/qzx.doc, teh", {"edit", "teh"}},
    {"a_slash_between_words_is_prose", plain, "and/or I/O teh", {"and", "or", "i", "o", "teh"}},
    {"letters_glued_to_digits", plain, "utf8 sha256 x86_64 teh", {"teh"}},
    {"letters_glued_to_underscores", plain, "LEXTRON_QZX snake_case teh", {"teh"}},
    {"letters_joined_to_a_number_by_a_hyphen", plain, "UTF-8 CVE-2024-1234 teh", {"teh"}},
    {"digits_then_a_hyphen_then_words", plain, "a 10-year-old", {"a", "year", "old"}},
    {"ordinals", plain, "the 3rd and 21st teh", {"the", "and", "teh"}},
    {"digits_alone_stay_separators", plain, "In 1990, teh", {"in", "teh"}},
    {"emphasis_underscores_are_no_glue", plain, "_qzxemph_ teh", {"qzxemph", "teh"}},
    {"hexadecimal_numbers", plain, "0xdeadbeef 0XFF teh", {"teh"}},
    {"names_in_mixed_case_are_skipped", plain, "WheelDownPane iPhone, OpenSSH. teh", {"teh"}},
    {"capitals_first_or_throughout_are_prose", plain, "Teh TEH THe O'Brien", {"teh", "teh", "the", "o'brien"}},
    {"mixed_case_longer_than_sixteen_letters", plain, "anExceptionallyLongIdentifierName teh", {"teh"}},
    {"mixed_case_at_a_buffer_end", plain, "teh fooBarBaz", {"teh"}},
    {"options_are_skipped", plain, "--every-word -cftuvSUX teh", {"teh"}},
    {"a_dash_before_a_space_is_prose", plain, "- teh -- teh", {"teh", "teh"}},
    {"hyphen_at_a_line_end_still_joins", plain, "exam-\nple", {"example"}},
    {"hyphen_at_a_line_end_before_a_path", plain, "exam-\n/usr/qzx teh", {"exam", "teh"}},
    {"unicode_hyphen_at_a_line_end_joins",
     plain,
     "com\u2010\nmand and com\u2010\r\nmand",
     {"command", "and", "command"}},
    {"soft_hyphen_at_a_line_end_joins", plain, "progr\u00ad\nam", {"program"}},
    {"unicode_hyphen_joins_past_the_indent_of_a_manual_page",
     plain,
     "show informa\u2010\n              tion for\n",
     {"show", "information", "for"}},
    {"unicode_hyphen_before_an_indented_non_word", plain, "com\u2010\n   -- teh", {"com", "teh"}},
    {"hyphen_before_an_indent_does_not_join", plain, "exam-\n   ple", {"exam", "ple"}},
    {"unicode_hyphen_inside_a_line_separates", plain, "com\u2010mand", {"com", "mand"}},
    {"tex_quotes", plain, "``License'' teh", {"license", "teh"}},
    {"tex_quotes_around_a_possessive", plain, "``John's'' teh", {"john's", "teh"}},
    {"tex_quotes_before_a_url", plain, "``https://qzx.org/a'' teh", {"teh"}},
    {"one_apostrophe_is_still_part_of_a_word", plain, "don't 'tis dogs'", {"don't", "tis", "dogs"}},
    {"three_apostrophes_are_a_quote_and_one", plain, " ''' ", {""}},
    {"two_apostrophes_inside_a_word_are_part_of_it", plain, "rock''n''roll x'''", {"rock''n''roll", "x"}},
    // (The name of a closing tag, after its "/", reads as a path.)
    {"html_is_prose_outside_markdown", plain, "<b>teh</b> `qzxcode`", {"b", "teh", "qzxcode"}},
    // A token is judged by its first 1024 bytes: a digit after them glues nothing.
    {"a_token_longer_than_the_look",
     plain,
     "https://qzx.org/" + std::string(3000, 'a') + " teh " + std::string(1500, 'b') + "9 teh",
     {"teh", std::string(512, 'b'), std::string(512, 'b'), std::string(474, 'b'), "teh"}},
};

// Runs the shared test body for this table; a table without such a line would not be run by
// SkipsWhatIsNoWordAndReadsTheWordsBesideIt.
INSTANTIATE_TEST_SUITE_P(Plain, SkipRule, ::testing::ValuesIn(plain_rule_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A fence is closed by the same mark at no less than its own length, so four tildes close three
// but three backticks don't close four. Indented lines are code after a blank line or a heading,
// not after a paragraph line. In a list item the text starts at column 2, so four spaces are still
// its text and six, 2 + 4, are code. In the deep link, 34 closing parentheses balance the link's
// own and the 33 inside; that depth makes no link, and "qzx" is read as prose.
const RuleCase markdown_rule_cases[] = {
    {"fenced_code", markdown, "teh\n```sh\nqzxg_cmd --qzxh\n```\nteh", {"teh", "teh"}},
    {"fenced_code_with_tildes_and_a_longer_close", markdown, "~~~\nqzx\n~~~~\nteh", {"teh"}},
    {"a_shorter_fence_does_not_close", markdown, "````\nqzx\n```\nqzx\n````\nteh", {"teh"}},
    {"an_unclosed_fence_runs_to_the_end", markdown, "teh\n```\nqzx\n\nqzx", {"teh"}},
    {"indented_code", markdown, "teh\n\n    qzxi code\n\tqzxtab\n\nteh", {"teh", "teh"}},
    {"indented_code_first_in_the_text", markdown, "    qzxcode\nteh", {"teh"}},
    {"indented_lines_go_on_with_a_paragraph", markdown, "teh\n    more", {"teh", "more"}},
    {"indented_text_of_a_list_item", markdown, "- teh\n\n    more\n\n      qzxcode\n", {"teh", "more"}},
    {"code_after_the_list_ends", markdown, "- teh\n\nend\n\n    qzxcode\n", {"teh", "end"}},
    {"code_after_a_heading", markdown, "# Teh\n    qzxcode\n", {"teh"}},
    {"code_span", markdown, "Use `qzxj` here, teh", {"use", "here", "teh"}},
    {"code_span_of_two_backticks", markdown, "``qzx ` qzx`` teh", {"teh"}},
    {"code_span_over_a_line_end", markdown, "a `qzx\nqzx` teh", {"a", "teh"}},
    {"an_unclosed_backtick_is_plain", markdown, "`teh and", {"teh", "and"}},
    {"no_code_span_past_a_blank_line", markdown, "`teh\n\nteh`", {"teh", "teh"}},
    {"link_text_kept_target_skipped", markdown, "[the tesst](https://qzxk.org/x \"qzx\") ok", {"the", "tesst", "ok"}},
    {"link_target_with_parentheses", markdown, "[teh](qzx_(qzx)) ok", {"teh", "ok"}},
    {"image_alt_kept_source_skipped", markdown, "![teh alt](img/qzx.png)", {"teh", "alt"}},
    {"link_target_in_angle_brackets", markdown, "[teh](<qzx qzx>) ok", {"teh", "ok"}},
    {"link_title_on_the_next_line", markdown, "[teh](qzx\n  \"qzx\") ok", {"teh", "ok"}},
    {"a_blank_in_a_target_makes_no_link", markdown, "[teh](a b) ok", {"teh", "a", "b", "ok"}},
    {"parentheses_nested_too_deep_make_no_link",
     markdown,
     "[teh](" + std::string(33, '(') + "qzx" + std::string(34, ')') + " ok",
     {"teh", "qzx", "ok"}},
    {"an_unclosed_tag_is_prose", markdown, "<qzx teh <b>ok</b>", {"qzx", "teh", "ok"}},
    {"reference_link", markdown, "[teh][qzxref] ok", {"teh", "ok"}},
    {"reference_definition", markdown, "[qzxref]: https://qzx.org \"Teh title\"", {"teh", "title"}},
    {"autolink", markdown, "<https://qzxl.org> and <bob@qzx.org> teh", {"and", "teh"}},
    {"html_comment", markdown, "<!-- qzxm --> teh", {"teh"}},
    {"html_comment_over_lines", markdown, "teh <!-- qzx\n\nqzx\n--> teh", {"teh", "teh"}},
    {"an_unclosed_comment_runs_to_the_end", markdown, "teh <!-- qzx qzx", {"teh"}},
    {"html_tags", markdown, "<span class=\"qzxn\">ok</span> <br/> teh", {"ok", "teh"}},
    {"a_less_than_sign_is_plain", markdown, "a < b and c<d teh", {"a", "b", "and", "c", "d", "teh"}},
    {"character_references", markdown, "AT&amp;T &#169; &#xA9; teh", {"at", "t", "teh"}},
    {"escaped_marks_are_plain", markdown, "\\`teh\\` \\<qzx> teh", {"teh", "qzx", "teh"}},
    {"plain_rules_hold_in_markdown", markdown, "see www.qzx.org and utf8, teh", {"see", "and", "teh"}},
    {"emphasis_is_prose", markdown, "*teh* **teh** _teh_", {"teh", "teh", "teh"}},
    {"crlf_lines", markdown, "teh\r\n\r\n    qzxcode\r\n\r\n```\r\nqzx\r\n```\r\nteh\r\n", {"teh", "teh"}},
};

// The prefix gives these cases names of their own, such as Markdown/SkipRule, so a test filter can
// pick out this table.
INSTANTIATE_TEST_SUITE_P(Markdown, SkipRule, ::testing::ValuesIn(markdown_rule_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The code rules, a table a language: only comments, docstrings and strings
// are text; code, escapes, formats, interpolated code and strings that are
// data are no words; a name in a text is split into its words (parts of
// fewer than three letters dropped); an unterminated comment or string ends
// at the end of the text. Each case has a word beside what it skips that is
// still read ("teh"); "qzx" stands where nothing may be read.
constexpr SkipRules c_rules = SkipRules::code(Language::c);
// A raw string ends only at its own delimiter: in R"x(...)x" the )" in the middle is still text.
// The apostrophes of 1'000'000 must open no character literal, or the comment after the number
// would be lost.
constexpr SkipRules cpp = SkipRules::code(Language::cpp);
// In a verbatim string a doubled quote is a quote and not the end, so @"teh ""x"" here" gives
// three words.
constexpr SkipRules csharp = SkipRules::code(Language::csharp);
// The name of a javadoc tag is skipped while what follows it is read: "@param qzx teh" gives "qzx"
// and "teh".
constexpr SkipRules java = SkipRules::code(Language::java);
// Whether "/" starts a pattern depends on what stands before it: after "=" or "return" it does,
// after an operand it divides. A wrong choice shows at once, as the quotes in the patterns would
// open strings. In a template the code between ${ and } is skipped, but a string inside that code
// is read.
constexpr SkipRules js = SkipRules::code(Language::javascript);
// Its one case shows that a template left open runs on over the line end, where an ordinary string
// would stop.
constexpr SkipRules ts = SkipRules::code(Language::typescript);
constexpr SkipRules go = SkipRules::code(Language::go);
constexpr SkipRules rust = SkipRules::code(Language::rust);
// A raw string has no plain interpolation: "\(raw)" between #" and "# is text and gives "raw",
// while "\(qzx)" in an ordinary string is code.
constexpr SkipRules swift = SkipRules::code(Language::swift);
constexpr SkipRules kotlin = SkipRules::code(Language::kotlin);
// A string is read only if it looks like text: one word alone, as in d['qzxkey'], is a key, and a
// string with marks of a pattern, such as r'^\d+ qzx$', is code. An unclosed string with a single
// quote mark ends with its line; a docstring runs to the end of the text.
constexpr SkipRules python = SkipRules::code(Language::python);
// A "#" starts a comment only at the start of a word, so qzx#qzx, ${#qzx} and $# hold none. A "<<"
// inside arithmetic is a shift; taken for a here-document it would swallow the lines after it.
constexpr SkipRules shell = SkipRules::code(Language::shell);
// The parentheses inside %q( ) are counted, so "(nested)" doesn't end the string. A %w list holds
// separate words of data and is code.
constexpr SkipRules ruby = SkipRules::code(Language::ruby);
// Documentation from a line such as =head1 to =cut is read, the command's letters included:
// "=head1 NAME" gives "head" and "name". In $#qzx the "#" belongs to the variable.
constexpr SkipRules perl = SkipRules::code(Language::perl);
// A long bracket closes only at one with as many equals signs, so "]]" inside [==[ ]==] is text.
// With 79 signs the bracket is too long for the look ahead and its content counts as code.
constexpr SkipRules lua = SkipRules::code(Language::lua);
// Double quotes enclose names and are skipped, single quotes enclose text. A doubled quote inside
// a string separates, so 'it''s teh' gives "it", "s" and "teh".
constexpr SkipRules sql = SkipRules::code(Language::sql);
// A bracket comment with 71 equals signs is still recognized, and a shorter "]=]" inside it
// doesn't close it.
constexpr SkipRules cmake = SkipRules::code(Language::cmake);
constexpr SkipRules make = SkipRules::code(Language::makefile);
constexpr SkipRules yaml = SkipRules::code(Language::yaml);
constexpr SkipRules toml = SkipRules::code(Language::toml);
// A comment left open is read to the end here, whereas the Markdown rules skip it. The contents of
// script and style elements are code, their strings too.
constexpr SkipRules html = SkipRules::code(Language::html);
// Declarations and attribute values are markup, but the content of a CDATA section is text and is
// read.
constexpr SkipRules xml = SkipRules::code(Language::xml);
constexpr SkipRules css = SkipRules::code(Language::css);

// Names are split where the case changes or at an underscore: getElementById gives "get" and
// "element", with "By" and "Id" dropped for being under three letters, and HTTPServer gives "http"
// and "server". Short words that stand alone, such as "or", are kept. Three tests read this table:
// one for the words, one that resumes at each word and one that reads from memory, so a new case
// must hold in all of them.
const RuleCase code_rule_cases[] = {
    // The markup and data that documentation writes in comments: a name
    // right before '>' ends a tag or a placeholder, a role of
    // reStructuredText marks code, a backslash between a token's
    // characters is an escape of data; the words around are read.
    {"tags_and_placeholders_in_a_comment",
     c_rules,
     "/* See <tt>teh</tt>, CFG_<QZXNAME>_X, List<Qzxmap> and p->teh. */",
     {"see", "teh", "cfg", "list", "and", "teh"}},
    {"roles_of_restructured_text",
     cmake,
     "# Teh :prop_tgt:`QZX` and :py:func:`qzx` teh\n",
     {"teh", "qzx", "and", "qzx", "teh"}},
    {"escapes_of_data_in_a_comment",
     python,
     "# s = \"qzx,0\\nqzy,1\\n\" or C:\\qzx\\dir teh\nx = 1",
     {"s", "or", "teh"}},
    {"a_greater_than_sign_between_words_is_no_tag", c_rules, "/* teh > more */", {"teh", "more"}},
    {"a_role_before_a_comma", python, "# See :ref:, teh\nx = 1", {"see", "teh"}},
    // The plural's s of an abbreviation leaves it whole: UUID, not UUI and Ds.
    {"the_plural_of_an_abbreviation",
     c_rules,
     "/* UUIDs, READMEs, HTTPServers and RECIEVEs */",
     {"uuid", "readme", "http", "servers", "and", "recieve"}},
    // C and C++
    {"c_comments", c_rules, "int qzx = 1; /* teh\n   more */ // a teh\nqzx();", {"teh", "more", "a", "teh"}},
    {"c_string_and_escape", c_rules, "printf(\"Helo teh\\n%-5s\\tdone\\x41 \\u00e9t\");", {"helo", "teh", "done", "t"}},
    {"c_char_literals_and_a_single_word_string", c_rules, "c = 'q'; d = '\\''; s = \"qzxkey\"; /* teh */", {"teh"}},
    {"c_a_message_of_one_word_and_an_escape", c_rules, "puts(\"Teh\\n\"); puts(\"%s\\n\"); puts(\"\\tqzx\");", {"teh"}},
    {"c_identifier_in_a_comment",
     c_rules,
     "// see getElementById, recieveData and HTTPServer\n",
     {"see", "get", "element", "recieve", "data", "and", "http", "server"}},
    {"c_identifier_glued_to_digits",
     c_rules,
     "/* parseURL2 max_line_length x86_64 */",
     {"parse", "url", "max", "line", "length"}},
    {"c_error_line", c_rules, "#error Teh build needs qzx\n#include <qzx.h>\n", {"teh", "build", "needs", "qzx"}},
    {"c_include_is_code", c_rules, "#include \"qzx/qzx.h\"\n#include <qzx.h>\n/* teh */", {"teh"}},
    {"c_unterminated_comment", c_rules, "qzx(); /* teh and more", {"teh", "and", "more"}},
    {"c_unterminated_string_ends_at_the_line", c_rules, "s = \"teh\nqzx = 1; // teh\n", {"teh", "teh"}},
    {"cpp_raw_string", cpp, "auto s = R\"x(teh \"quoted\" )\" qzx)x\"; qzx();", {"teh", "quoted", "qzx"}},
    {"cpp_raw_strings_of_one_token_are_code",
     cpp,
     "auto a = R\"(qzx)\"; auto b = u8R\"x(qzx_key)x\"; auto c = R\"(teh text)\"; // teh\n",
     {"teh", "text", "teh"}},
    {"cpp_digit_separators", cpp, "int n = 1'000'000; // teh\n", {"teh"}},
    // C#, Java
    {"csharp_verbatim_and_interpolated",
     csharp,
     "var a = @\"teh \"\"x\"\" here\"; var b = $\"Teh {qzx} end\";",
     {"teh", "x", "here", "teh", "end"}},
    // The tags of a documentation comment are markup; the words between them are read.
    {"csharp_doc_comment", csharp, "/// <summary>Teh sum.</summary>\nint qzx;", {"teh", "sum"}},
    {"java_text_block", java, "String s = \"\"\"\n    Teh block\n    \"\"\"; char c = 'q';", {"teh", "block"}},
    {"java_javadoc", java, "/** Returns teh {@link Qzx}. @param qzx teh */", {"returns", "teh", "qzx", "qzx", "teh"}},
    // JavaScript, TypeScript
    {"js_template_with_interpolation", js, "const s = `Teh ${qzx + \"teh more\"} end`;", {"teh", "teh", "more", "end"}},
    {"js_single_and_double_strings", js, "a('teh one'); b(\"teh two\"); // teh\n", {"teh", "one", "teh", "two", "teh"}},
    {"js_pattern_is_code", js, "x = /qzx'\"[a-z]/g; // teh\n", {"teh"}},
    {"js_division_is_no_pattern", js, "x = a / b / c; // teh\n", {"teh"}},
    {"js_pattern_after_a_keyword", js, "return /qzx'[a-z]/.test(s); // teh\nqzx = 'teh two';", {"teh", "teh", "two"}},
    {"ts_unterminated_template", ts, "let s: string = `teh\nmore", {"teh", "more"}},
    // Go
    {"go_raw_string", go, "s := `teh \\n raw`\nr := 'q' // teh\n", {"teh", "raw", "teh"}},
    // Rust
    {"rust_nested_comments", rust, "/* teh /* inner */ still teh */ qzx", {"teh", "inner", "still", "teh"}},
    {"rust_raw_string", rust, "let s = r#\"teh \"quoted\"\"#; qzx", {"teh", "quoted"}},
    {"rust_raw_strings_of_one_token_are_code",
     rust,
     "let a = r\"qzx\"; let b = r#\"qzx!qzx\"#; let c = br\"qzx\"; let d = r\"teh text\"; // teh\n",
     {"teh", "text", "teh"}},
    {"rust_lifetimes_and_chars", rust, "fn f<'a>(x: &'a str) -> char { 'q' } // teh\n", {"teh"}},
    {"rust_doc_comment", rust, "/// Teh docs for `qzx`.\nfn qzx() {}", {"teh", "docs", "for", "qzx"}},
    // Swift, Kotlin
    {"swift_interpolation", swift, "let s = \"Teh \\(qzx) end\"", {"teh", "end"}},
    {"swift_raw_string", swift, "let s = #\"teh \\(raw)\"#", {"teh", "raw"}},
    {"swift_raw_string_of_one_token_is_code", swift, "let a = #\"qzx\"# // teh\n", {"teh"}},
    {"kotlin_templates", kotlin, "val s = \"Teh $qzx and ${qzx.size} end\"", {"teh", "and", "end"}},
    {"kotlin_nested_comments", kotlin, "/* teh /* x */ y */ qzx", {"teh", "x", "y"}},
    // Python
    {"python_comment", python, "qzx = 1  # a teh\nimport qzx\n", {"a", "teh"}},
    {"python_docstring", python, "def qzx():\n    \"\"\"Teh doc.\"\"\"\n    return qzx\n", {"teh", "doc"}},
    {"python_escapes_and_formats", python, "s = 'teh\\nnext %s {name} %(key)s'\n", {"teh", "next"}},
    {"python_f_string", python, "s = f\"Teh {qzx!r:>10} end\"\n", {"teh", "end"}},
    {"python_single_word_string_is_code", python, "d['qzxkey'] = \"qzx_name\"  # teh\n", {"teh"}},
    {"python_raw_string", python, "p = r'teh \\n more'\n", {"teh", "more"}},
    {"python_pattern_string_is_code", python, "p = r'^\\d+ qzx$'  # teh\n", {"teh"}},
    {"python_character_classes_are_a_pattern", python, "p = \"qzx |^[A-Za-z0-9_]+=\"  # teh\n", {"teh"}},
    {"python_unterminated_string_ends_at_the_line", python, "s = \"teh\nqzx = 1\n", {"teh"}},
    {"python_unterminated_docstring", python, "qzx = 1\n'''teh and more", {"teh", "and", "more"}},
    {"python_apostrophes_in_a_docstring", python, "'''Don't teh'''\nqzx", {"don't", "teh"}},
    // Shell
    {"shell_comment_and_strings",
     shell,
     "# Wrtie teh\nqzx -f \"alll done\" 'teh x' $qzx\n",
     {"wrtie", "teh", "alll", "done", "teh", "x"}},
    {"shell_hash_inside_a_word_is_code", shell, "echo qzx#qzx ${#qzx} $# # teh\n", {"teh"}},
    {"shell_variables_in_strings", shell, "echo \"teh $qzx ${qzx:-x} $(qzx) end\"\n", {"teh", "end"}},
    {"shell_heredoc", shell, "cat <<EOF\nUsage: teh $qzx\nEOF\nqzx\n", {"usage", "teh"}},
    {"shell_quoted_heredoc", shell, "cat <<'END'\nteh $qzx\nEND\nqzx", {"teh"}},
    {"shell_indented_heredoc", shell, "cat <<-EOF\n\tteh\n\tEOF\nqzx", {"teh"}},
    {"shell_unterminated_heredoc", shell, "cat <<EOF\nteh\n", {"teh"}},
    {"shell_hashbang", shell, "#!/bin/sh\nqzx # teh\n", {"teh"}},
    {"shell_arithmetic_shifts_open_no_heredoc", shell, "x=$((1<<qzx)); (( y = 2 << qzx ))\nqzx # teh\n", {"teh"}},
    // Ruby, Perl
    {"ruby_interpolation_and_begin_end",
     ruby,
     "s = \"Teh #{qzx} end\"\n=begin\nteh block\n=end\nqzx",
     {"teh", "end", "teh", "block"}},
    {"ruby_percent_strings", ruby, "a = %q(teh (nested) x); b = %w(qzx qzx)", {"teh", "nested", "x"}},
    {"ruby_heredoc", ruby, "s = <<~EOS\n  teh text\n  EOS\nqzx", {"teh", "text"}},
    {"ruby_pattern_after_a_keyword_holds_quotes",
     ruby,
     "if /^(.+?):(\\d+)(?::in `.*')?/ =~ qzx\n  qzx\nend\n# teh\nqzx :qzx_with",
     {"teh"}},
    {"perl_pod_and_comments",
     perl,
     "my $qzx = 1; # teh\n=head1 NAME\n\nteh - a tool\n\n=cut\nqzx();",
     {"teh", "head", "name", "teh", "a", "tool"}},
    {"perl_quote_operators",
     perl,
     "my $s = qq{teh $qzx}; $qzx =~ s/qzx/qzx/g; my @w = qw(qzx qzx); # teh\n",
     {"teh", "teh"}},
    {"perl_variables_are_no_comments", perl, "print $#qzx; # teh\n", {"teh"}},
    {"perl_pattern_after_split", perl, "my @f = split /'qzx/, $qzx; # teh\n", {"teh"}},
    // Lua, SQL
    {"lua_comments_and_long_strings",
     lua,
     "-- teh\nlocal s = [==[teh ]] long]==] --[[ block\nteh ]] qzx",
     {"teh", "teh", "long", "block", "teh"}},
    {"lua_strings", lua, "print('teh one', \"more teh\", 'qzx')", {"teh", "one", "more", "teh"}},
    {"sql_comments_and_strings",
     sql,
     "SELECT qzx FROM \"qzx\" -- teh\nWHERE qzx = 'it''s teh' /* done */",
     {"teh", "it", "s", "teh", "done"}},
    // CMake, Makefile
    {"cmake_documentation_in_a_long_bracket",
     cmake,
     "#[" + std::string(71, '=') + "[.rst:\nTeh module\n]=]\n#]" + std::string(71, '=') + "]\nqzx()",
     {"teh", "module"}},
    {"lua_long_bracket_too_long_to_close_in_the_look_is_code",
     lua,
     "x = [" + std::string(79, '=') + "[qzx]" + std::string(79, '=') + "] -- teh\n",
     {"teh"}},
    {"cmake_comments_and_quoted_arguments",
     cmake,
     "# teh\nmessage(STATUS \"Teh ${QZX} done\")\n#[[ block teh ]] qzx",
     {"teh", "teh", "done", "block", "teh"}},
    {"makefile_comments_and_recipes",
     make,
     "qzx: qzx.c # teh\n\t@echo \"Building teh $(QZX)\"\n",
     {"teh", "building", "teh"}},
    // YAML, TOML
    {"yaml_comments_and_quoted_scalars",
     yaml,
     "qzx: \"teh value\"  # teh\nqzx: don't qzx\nurl: http://qzx/#qzx\n",
     {"teh", "value", "teh"}},
    {"toml_strings",
     toml,
     "qzx = \"teh more\"\nqzx = '''\nteh lines'''  # teh\n",
     {"teh", "more", "teh", "lines", "teh"}},
    // Markup
    {"html_text_comments_and_entities",
     html,
     "<p class=\"qzx\">Teh &amp; more</p><!-- teh -->",
     {"teh", "more", "teh"}},
    {"html_script_and_style_are_code",
     html,
     "<script>var qzx = \"qzx qzx\";</script><style>.qzx{}</style><b>teh</b>",
     {"teh"}},
    {"xml_cdata_and_declarations",
     xml,
     "<?xml version=\"1.0\"?><!DOCTYPE qzx><a qzx='qzx'><![CDATA[teh x]]></a>",
     {"teh", "x"}},
    {"html_unterminated_comment", html, "<p>teh</p><!-- more", {"teh", "more"}},
    {"css_comments_and_strings", css, ".qzx { content: \"Teh more\"; } /* teh */", {"teh", "more", "teh"}},
};

// Each case brings the rules of its own language, so one instantiation covers them all.
INSTANTIATE_TEST_SUITE_P(Code, SkipRule, ::testing::ValuesIn(code_rule_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Each word of a token is judged as it would be alone: a name in mixed case
// after a "/" or a "-", or before a "&", is a name still; a word that a line
// end joins was two tokens.
const RuleCase prose_token_cases[] = {
    {"a_name_after_a_slash", plain, "Unix/macOS teh", {"unix", "teh"}},
    {"names_on_both_sides_of_a_slash", plain, "GCrypt/GnuTLS teh", {"gcrypt", "teh"}},
    {"a_name_after_a_hyphen", plain, "foo-BarBaz teh", {"foo", "teh"}},
    {"a_name_before_an_ampersand", plain, "InFile& teh", {"teh"}},
    {"a_path_of_names", plain, "Documentation/CodingGuidelines teh", {"documentation", "teh"}},
    {"a_slip_after_a_slash_is_checked", plain, "and/recIeve teh", {"and", "recieve", "teh"}},
    {"a_word_joined_over_a_line_end", plain, "Brillat-\nSavarin teh", {"brillatsavarin", "teh"}},
};

// These cases use the plain rules too; a separate table and prefix keep tokens made of several
// words together.
INSTANTIATE_TEST_SUITE_P(ProseTokens, SkipRule, ::testing::ValuesIn(prose_token_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A reading that goes on from a word's start in the state reported for it
// reads what the first reading read from there: the report reads a sought
// word again that way, and starts its stretches so.
TEST_F(SkipRule, AReadingResumedAtAWordGoesOnAsTheFirstOne) {
    // One text with quotes, a URL, a joined line end, a fence, a code span, a link and indented
    // code, so that a resumed reading starts beside each kind of skip. Under the Markdown rules it
    // gives just five words: "teh", "tehword", "see", "teh" and "end".
    const std::string text =
        "``Teh'' https://qzx.org teh-\nword\n\n```\nqzx teh\n```\nsee `qzx` [teh](x/y) utf8 end.\n\n    qzx\n";
    write_file("doc.txt", text);
    // The three rule sets find different words in the same bytes, so the starts and states are
    // gathered anew for each.
    for (SkipRules rules : {SkipRules::every_word, SkipRules::plain, SkipRules::markdown}) {
        InFile in;
        // Five bytes hold less than most of the constructs, so both the first reading and the
        // resumed ones depend on refills.
        ASSERT_TRUE(in_open(in, (dir / "doc.txt").string(), 5, ctrl_z));
        // The three vectors run in parallel: index i stands for the same word in each of them.
        std::vector<std::uint64_t> starts;
        std::vector<ScanState> states;
        std::vector<std::string> words;
        char buffer[max_word_length + 1];
        // at_start is only filled in by read_word, with the state as it was at the word's start,
        // while reading has already moved on past the word.
        ScanState reading{rules}, at_start;
        std::uint64_t start = 0;
        while (read_word(in, reading, buffer, nullptr, &start, &at_start) == WordScan::word) {
            starts.push_back(start);
            // Stored by value, since the next call writes the following word's state into the same
            // variable.
            states.push_back(at_start);
            words.emplace_back(buffer);
        }
        // Stops the test if hardly a word was found; with an empty list the loop below would
        // compare nothing and still pass.
        ASSERT_GE(words.size(), 5u);
        for (std::size_t i = 0; i < words.size(); ++i) {
            // Goes back in a stream that has already been read to its end, so this also checks
            // that in_seek makes such a stream readable again.
            in_seek(in, starts[i]);
            // The copy is what read_word moves forward. The offset and the state belong together:
            // from the offset alone the scanner could not know whether it stands in a list, a
            // paragraph or a string.
            ScanState again = states[i];
            std::vector<std::string> rest;
            while (read_word(in, again, buffer) == WordScan::word) rest.emplace_back(buffer);
            // Reading on from word i must give words i to the last, not just word i itself, so a
            // state that is wrong in a way that shows only later is caught as well.
            EXPECT_EQ(rest, std::vector<std::string>(words.begin() + static_cast<std::ptrdiff_t>(i), words.end()))
                << "from word " << i;
        }
        in_close(in);
    }
}

// The same for the code rules, in the texts of every language's cases: the
// state at a word's start says where in the program it stands.
TEST_F(SkipRule, AReadingOfAProgramResumedAtAWordGoesOnAsTheFirstOne) {
    // Loops over the table inside one test, so the case's name goes into the failure message
    // below. An ASSERT that fails here ends the whole test and not only its case.
    for (const RuleCase& c : code_rule_cases) {
        write_file("doc.txt", c.text);
        InFile in;
        ASSERT_TRUE(in_open(in, (dir / "doc.txt").string(), 5, ctrl_z));
        std::vector<std::uint64_t> starts;
        std::vector<ScanState> states;
        std::vector<std::string> words;
        char buffer[max_word_length + 1];
        // The rules come from the case, so the saved states are those of its language, for
        // instance inside a nested comment or an open string.
        ScanState reading{c.rules}, at_start;
        std::uint64_t start = 0;
        while (read_word(in, reading, buffer, nullptr, &start, &at_start) == WordScan::word) {
            starts.push_back(start);
            states.push_back(at_start);
            words.emplace_back(buffer);
        }
        for (std::size_t i = 0; i < words.size(); ++i) {
            // Such a start often lies in the middle of a string or comment, where the bytes from
            // there on don't show that they are text; the state has to tell it.
            in_seek(in, starts[i]);
            ScanState again = states[i];
            std::vector<std::string> rest;
            while (read_word(in, again, buffer) == WordScan::word) rest.emplace_back(buffer);
            EXPECT_EQ(rest, std::vector<std::string>(words.begin() + static_cast<std::ptrdiff_t>(i), words.end()))
                << c.name << " from word " << i;
        }
        in_close(in);
    }
}

// A program's text ends at its first Ctrl-Z as any text does, even where an
// escape or a mark would take the byte, and the buffer holds much after it.
TEST_F(SkipRule, AProgramEndsAtItsCtrlZWhereverItFalls) {
    // Adds 100 times 8 bytes, so 800 bytes of words follow the Ctrl-Z and lie in the same buffer
    // when it is large. One of them in the result means that the scanner read past the end.
    std::string after;
    for (int i = 0; i < 100; ++i) after += " qzx qzx";
    // In the first three texts the Ctrl-Z comes right after a backslash, a percent sign or an
    // opening brace, each of which makes the scanner take in the next byte; in the last it ends a
    // comment.
    for (std::string text : {std::string("s = \"teh \\\x1a"), std::string("s = \"teh %\x1a"),
                             std::string("s = f\"teh {\x1a"), std::string("# teh\x1a\n")}) {
        // The closing quote makes the words after the Ctrl-Z look like the rest of the string. A
        // scanner that passed over the byte would therefore read them as text instead of skipping
        // them as code.
        write_file("doc.txt", text + after + "\"\n");
        for (std::size_t capacity : {std::size_t{1}, std::size_t{7}, std::size_t{65536}})
            EXPECT_EQ(scan_all((dir / "doc.txt").string(), SkipRules::code(Language::python), capacity),
                      std::vector<std::string>{"teh"})
                << text << ", buffer of " << capacity;
    }
}

// A line held in memory, as the pipe protocol has it, reads as the same text
// in a file does.
TEST_F(SkipRule, TextHeldInMemoryReadsAsTheSameFile) {
    // The spans give arrays of different lengths one type, so that a single loop can go through
    // them. They only refer to the tables, which live as long as the program.
    for (const auto& table :
         {std::span<const RuleCase>(plain_rule_cases), std::span<const RuleCase>(markdown_rule_cases),
          std::span<const RuleCase>(code_rule_cases), std::span<const RuleCase>(prose_token_cases)})
        for (const RuleCase& c : table) {
            InFile in;
            // The stream reads from the text and has no file behind it; from here on read_word is
            // used just as for a file.
            in_adopt_text(in, c.text, "line");
            std::vector<std::string> words;
            char buffer[max_word_length + 1];
            ScanState reading{c.rules};
            std::uint64_t start = 0;
            while (read_word(in, reading, buffer, nullptr, &start) == WordScan::word) {
                // A word's start is an offset into the text. It may equal the size at most, since
                // anything larger would point outside the string.
                EXPECT_LE(start, c.text.size());
                words.emplace_back(buffer);
            }
            EXPECT_EQ(words, c.words) << c.name;
            // When read_word reports no further word the stream must stand at the very end, even
            // if the text closes with something skipped or left open. None of these four tables
            // holds a Ctrl-Z, so the end is the full size of the text.
            EXPECT_EQ(in_tell(in), c.text.size()) << c.name;
        }
}

// The code rules by the name's extension or whole name, or else by the
// "#!" line; a language asked for wins over the name, and every word over all.
TEST(SkipRulesFor, ALanguageByNameByHashBangOrAsked) {
    // The two flags ask for every word and for Markdown, in that order; with both false the name
    // alone decides.
    EXPECT_EQ(skip_rules_for("src/wrap.py", false, false), SkipRules::code(Language::python));
    EXPECT_EQ(skip_rules_for("Makefile", false, false), SkipRules::code(Language::makefile));
    // The whole name is looked up without its directory and goes before the extension, as .txt
    // alone would give the plain rules.
    EXPECT_EQ(skip_rules_for("a/CMakeLists.txt", false, false), SkipRules::code(Language::cmake));
    // The extension is compared without regard to case.
    EXPECT_EQ(skip_rules_for("x.TS", false, false), SkipRules::code(Language::typescript));
    // The first line is consulted because the name "rotate" says nothing about the language.
    EXPECT_EQ(skip_rules_for("rotate", RuleChoice{}, "#!/bin/sh\necho\n"), SkipRules::code(Language::shell));
    EXPECT_EQ(skip_rules_for("a.py", RuleChoice{}, "#!/bin/sh\n"), SkipRules::code(Language::python));
    // A first line that begins with "#" but not with "#!" names no interpreter, so the plain rules
    // remain.
    EXPECT_EQ(skip_rules_for("rotate", RuleChoice{}, "# not a script\n"), SkipRules::plain);
    // A name that selects Markdown also goes before the "#!" line, just as one that selects a
    // language does.
    EXPECT_EQ(skip_rules_for("README.md", RuleChoice{}, "#!/bin/sh\n"), SkipRules::markdown);
    EXPECT_EQ(skip_rules_for("-", RuleChoice{false, false, "python"}), SkipRules::code(Language::python));
    // Asking for a language works in both directions: "plaintext" takes the code rules away from a
    // name that would bring them.
    EXPECT_EQ(skip_rules_for("a.py", RuleChoice{false, false, "plaintext"}), SkipRules::plain);
    EXPECT_EQ(skip_rules_for("a.txt", RuleChoice{false, false, "markdown"}), SkipRules::markdown);
    EXPECT_EQ(skip_rules_for("a.py", RuleChoice{true, false, "python"}), SkipRules::every_word);
    EXPECT_EQ(skip_rules_for("notes.txt", false, false), SkipRules::plain);
}

// The choice without any language: the name's extension or the Markdown flag selects Markdown, and
// the every-word flag overrides them both.
TEST(SkipRulesFor, MarkdownByNameOrAskedAndNoneForEveryWord) {
    EXPECT_EQ(skip_rules_for("notes.txt", false, false), SkipRules::plain);
    EXPECT_EQ(skip_rules_for("README.md", false, false), SkipRules::markdown);
    EXPECT_EQ(skip_rules_for("docs/Guide.MARKDOWN", false, false), SkipRules::markdown);
    // The extension must match as a whole; beginning with "md" is not enough.
    EXPECT_EQ(skip_rules_for("notes.mdx", false, false), SkipRules::plain);
    EXPECT_EQ(skip_rules_for("-", false, true), SkipRules::markdown);
    EXPECT_EQ(skip_rules_for("README.md", true, true), SkipRules::every_word);
}

// Takes no parameters, unlike ReadWord, since its texts are built in the tests and each is read
// once.
class ReadWordLimit : public TempDirTest {};

// A cut doesn't push the letter in hand over to the next word. The 1100 letters therefore give
// 512, 512 and 74, with two lost between them: 512 + 1 + 512 + 1 + 74 = 1100.
TEST_F(ReadWordLimit, LongRunsAreCutAt512AndTheLetterInHandIsDropped) {
    write_file("doc.txt", std::string(1100, 'a'));
    auto words = scan_all((dir / "doc.txt").string());
    // Fatal, because the lines below index the vector and would read past its end if there were
    // fewer words.
    ASSERT_EQ(words.size(), 3u);
    EXPECT_EQ(words[0], std::string(512, 'a'));
    EXPECT_EQ(words[1], std::string(512, 'a'));
    EXPECT_EQ(words[2], std::string(74, 'a'));
}

// The limit counts the key's characters: ß is two of them, and a letter that
// does not fit is dropped whole.
TEST_F(ReadWordLimit, ALetterWhoseKeyDoesNotFitIsDropped) {
    write_file("doc.txt", std::string(511, 'a') + "\u00dfb " + std::string(510, 'a') + "\u00df\u00e9c");
    auto words = scan_all((dir / "doc.txt").string());
    EXPECT_EQ(words, (std::vector<std::string>{std::string(511, 'a'), "b", std::string(510, 'a') + "ss", "c"}));
}

} // namespace
