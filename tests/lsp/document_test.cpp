#include "lsp/document.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// A key is known when it has an even number of letters: enough words of
// each kind on both sides.
bool even_known(std::string_view key) { return key.size() % 2 == 0; }

// Pieces of text whose reading carries from byte to byte or line to line:
// joined words, Markdown's fences, spans and comments, skipped tokens,
// CR LF, a Unicode hyphen, an occasional Ctrl-Z.
const char* const fragments[] = {
    "word ",
    "teh ",
    "Wrold ",
    "re-\n",
    "cieve ",
    "\n",
    "\r\n",
    "\n\n",
    "```\n",
    "~~~\n",
    "`code` ",
    "`",
    "<!-- ",
    " -->",
    "<b>",
    "</b> ",
    "[link](http://x.org/y) ",
    "https://exmaple.com/a ",
    "x86_64 ",
    "    indented\n",
    "- item ",
    "caf\xC3\xA9 ",
    "\xE2\x80\x90\n",
    "''quote'' ",
    "don't ",
    "a-b ",
    "\x1a",
    "#heading\n",
    "> quote ",
    "*emph* ",
    "0xdeadbeef ",
    "qzx ",
    "'tis ",
    "teh/",
    "wrold",
    ".md ",
    "/x",
    "user@",
    "example.org ",
    "]",
    "(",
    ")",
    "getElementById ",
};

// The same for a program: comments and strings that open and close, over
// lines or cut short, escapes, names in the code and in the comments.
const char* const code_fragments[] = {
    "// teh wrold\n",
    "/* ",
    " */",
    "\"",
    "'",
    "\\n",
    "%s",
    "\n",
    "\r\n",
    "int qzxname = ",
    "maxQzxlen",
    "qzxname ",
    "teh ",
    "Wrold ",
    "re-\n",
    "cieve ",
    "R\"(",
    ")\"",
    "#include <x.h>\n",
    "#error teh\n",
    "getElementById ",
    "x86_64 ",
    "{",
    "}",
    ";",
    "0xdeadbeef ",
    "caf\xC3\xA9 ",
    "\x1a",
};

std::string random_text(std::mt19937& random, std::size_t size, bool with_stop, bool code = false) {
    std::string text;
    std::uniform_int_distribution<std::size_t> pick(0, (code ? std::size(code_fragments) : std::size(fragments)) - 1);
    while (text.size() < size) {
        std::string_view piece = code ? code_fragments[pick(random)] : fragments[pick(random)];
        if (piece == "\x1a" && (!with_stop || random() % 8 != 0)) continue;
        text += piece;
    }
    return text;
}

void expect_same_reading(const OpenDocument& doc, SkipRules rules, const std::string& what) {
    DocumentReading whole = whole_reading(doc.text, rules, even_known);
    ASSERT_EQ(doc.reading.words.size(), whole.words.size()) << what;
    for (std::size_t i = 0; i < whole.words.size(); ++i) {
        const UnknownWord& a = doc.reading.words[i];
        const UnknownWord& b = whole.words[i];
        ASSERT_TRUE(a.offset == b.offset && a.length == b.length && a.key == b.key && a.written == b.written)
            << what << ": word " << i << " is " << a.key << " at " << a.offset << ", a whole reading has " << b.key
            << " at " << b.offset;
    }
    // Every point kept stands where a reading from the start stands, in its state.
    ASSERT_FALSE(doc.reading.points.empty());
    for (std::size_t i = 1; i < doc.reading.points.size(); ++i)
        ASSERT_LT(doc.reading.points[i - 1].offset, doc.reading.points[i].offset) << what;
    // The names of the code: a reading of a change only adds to them, so
    // it holds every name a whole reading finds, and a point's state puts
    // them nowhere once its reading is over.
    for (const std::string& name : whole.names) ASSERT_TRUE(doc.reading.names.contains(name)) << what << ": " << name;
    for (const ReadingPoint& point : doc.reading.points) ASSERT_EQ(point.state.identifiers, nullptr) << what;
}

struct EditCase {
    const char* name;
    SkipRules rules;
    std::size_t size;
    bool with_stop;
};

class DocumentChanges : public testing::TestWithParam<EditCase> {};

// Edits of every size anywhere in documents long enough to hold many
// points: the reading kept up to date is always the reading of the whole
// text.
TEST_P(DocumentChanges, LeaveTheReadingOfTheWholeText) {
    const EditCase& c = GetParam();
    for (unsigned seed = 1; seed <= 6; ++seed) {
        std::mt19937 random(seed);
        OpenDocument doc;
        bool code = c.rules.kind == RuleKind::code;
        doc.text = random_text(random, c.size, c.with_stop, code);
        doc.lines = line_starts_of(doc.text);
        doc.rules = c.rules;
        read_document(doc, even_known);
        for (int edit = 0; edit < 60; ++edit) {
            // Half the edits fall just after a point, where the reading
            // before the point may have looked at the bytes they change.
            std::uint64_t from = random() % (doc.text.size() + 1);
            const std::vector<ReadingPoint>& points = doc.reading.points;
            if (random() % 2 == 0 && !points.empty())
                from =
                    std::min<std::uint64_t>(doc.text.size(), points[random() % points.size()].offset + random() % 64);
            std::uint64_t removed =
                std::min<std::uint64_t>(doc.text.size() - from, random() % 3 == 0 ? random() % 9000 : random() % 12);
            std::string inserted =
                random() % 4 == 0 ? std::string() : random_text(random, random() % 40, c.with_stop, code);
            if (random() % 5 == 0) inserted = inserted.substr(0, 1);
            change_document(doc, from, removed, inserted, even_known);
            std::string what = std::string(c.name) + " seed " + std::to_string(seed) + " edit " + std::to_string(edit);
            expect_same_reading(doc, c.rules, what);
            ASSERT_EQ(doc.lines.starts, line_starts_of(doc.text).starts) << what;
            if (testing::Test::HasFatalFailure()) return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rules, DocumentChanges,
                         testing::Values(EditCase{"plain", SkipRules::plain, 60000, false},
                                         EditCase{"markdown", SkipRules::markdown, 60000, false},
                                         EditCase{"every_word", SkipRules::every_word, 30000, false},
                                         EditCase{"markdown with a Ctrl-Z", SkipRules::markdown, 40000, true},
                                         EditCase{"short plain", SkipRules::plain, 300, true},
                                         EditCase{"cpp", SkipRules::code(Language::cpp), 60000, true},
                                         EditCase{"python", SkipRules::code(Language::python), 30000, false}),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

OpenDocument plain_document(std::string text, SkipRules rules = SkipRules::plain) {
    OpenDocument doc;
    doc.text = std::move(text);
    doc.lines = line_starts_of(doc.text);
    doc.rules = rules;
    read_document(doc, even_known);
    return doc;
}

TEST(DocumentChanges, AFenceOpenedAtTheTopHidesEveryWordAfterIt) {
    std::string body;
    for (int i = 0; i < 3000; ++i) body += "teh wrold\n";
    OpenDocument doc = plain_document(body, SkipRules::markdown);
    ASSERT_EQ(doc.reading.words.size(), 6000u);
    change_document(doc, 0, 0, "```\n", even_known);
    EXPECT_TRUE(doc.reading.words.empty());
    change_document(doc, 0, 4, "", even_known);
    EXPECT_EQ(doc.reading.words.size(), 6000u);
}

// A point inside a token: the rules judged the token at its first byte,
// before the point, by bytes after it. A change there is read from a point
// before the token.
TEST(DocumentChanges, AChangeThatMakesATokenAPathIsReadFromBeforeTheToken) {
    std::string text;
    while (text.size() < point_spacing - 4) text += "ab ";
    text.resize(point_spacing - 4, ' ');
    text += "teh/wrold tail";
    OpenDocument doc = plain_document(text);
    ASSERT_GE(doc.reading.points.size(), 2u);
    ASSERT_EQ(doc.reading.points[1].offset, point_spacing); // at "wrold"
    change_document(doc, point_spacing + 5, 0, ".md", even_known);
    expect_same_reading(doc, SkipRules::plain, "teh/wrold.md");
    for (const UnknownWord& word : doc.reading.words) EXPECT_NE(word.key, "wrold");
}

TEST(DocumentChanges, AJoinedWordIsReadWholeWhenItsHyphenComesOrGoes) {
    OpenDocument doc = plain_document("one re\ncieve two");
    change_document(doc, 6, 0, "-", even_known);
    ASSERT_EQ(doc.reading.words.size(), 3u); // one, recieve and two have odd lengths
    EXPECT_EQ(doc.reading.words[1].key, "recieve");
    EXPECT_EQ(doc.reading.words[1].written, "recieve");
    EXPECT_EQ(doc.text.substr(doc.reading.words[1].offset, doc.reading.words[1].length), "re-\ncieve");
}

TEST(DocumentChanges, AWordThatBecomesKnownOrUnknownFollowsTheText) {
    OpenDocument doc = plain_document("teh cat");
    ASSERT_EQ(doc.reading.words.size(), 2u);
    change_document(doc, 0, 3, "th", even_known); // "th": two letters, known
    ASSERT_EQ(doc.reading.words.size(), 1u);
    EXPECT_EQ(doc.reading.words[0].key, "cat");
    EXPECT_EQ(doc.reading.words[0].offset, 3u);
}

TEST(DocumentChanges, ADocumentWithoutRulesIsNotRead) {
    OpenDocument doc;
    doc.text = "int teh = 0;";
    doc.lines = line_starts_of(doc.text);
    read_document(doc, even_known);
    change_document(doc, 0, 0, "qzx ", even_known);
    EXPECT_TRUE(doc.reading.words.empty());
    EXPECT_EQ(doc.text, "qzx int teh = 0;");
}

TEST(DocumentChanges, KnownWordsAreDroppedWithoutAReading) {
    OpenDocument doc = plain_document("teh qzx teh");
    drop_known_words(doc, [](std::string_view key) { return key == "teh"; });
    ASSERT_EQ(doc.reading.words.size(), 1u);
    EXPECT_EQ(doc.reading.words[0].key, "qzx");
}

} // namespace
