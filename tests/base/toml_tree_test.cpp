// A TOML document read into plain values: kinds, places, the order keys are
// written in, and every character of a string or key as the file has it,
// those the parser is handed in a form of their own included.
#include "base/toml_tree.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ParseToml, GivesEachValueItsKindAndPlaceAndKeysInTheirOrder) {
    TomlValue top = parse_toml("zeta = 'z'\nalpha = [1, true, 2.5]\n\n[[files]]\nmatch = \"x\"\nwhen = 1979-05-27\n");
    ASSERT_EQ(top.members.size(), 3u);
    EXPECT_EQ(top.members[0].key, "zeta");
    EXPECT_EQ(top.members[0].line, 1u);
    EXPECT_EQ(top.members[1].key, "alpha");
    const TomlValue& alpha = top.members[1].value;
    ASSERT_EQ(alpha.kind, TomlKind::array);
    ASSERT_EQ(alpha.items.size(), 3u);
    EXPECT_EQ(alpha.items[0].kind, TomlKind::integer);
    EXPECT_EQ(alpha.items[0].integer, 1);
    EXPECT_EQ(alpha.items[1].kind, TomlKind::boolean);
    EXPECT_EQ(alpha.items[2].kind, TomlKind::floating);
    EXPECT_EQ(alpha.items[2].column, 19u);
    const TomlValue& files = top.members[2].value;
    ASSERT_EQ(files.kind, TomlKind::array);
    ASSERT_EQ(files.items.size(), 1u);
    ASSERT_EQ(files.items[0].members.size(), 2u);
    EXPECT_EQ(files.items[0].members[0].key, "match");
    EXPECT_EQ(files.items[0].members[0].line, 5u);
    EXPECT_EQ(files.items[0].members[1].value.kind, TomlKind::date_time);
}

// Latin-1's letters and signs and the Arabic forms near the end of the
// basic plane, which the parser cannot meet where it looks for whitespace,
// and others: each comes back as written, in strings and keys, the one after
// a line-ending backslash's trimming too.
TEST(ParseToml, EveryCharacterOfAStringOrKeyComesBackAsWritten) {
    const std::string text = "\"caf\xc3\xa9 \xc2\xbf\" = 1\nwords = [\"\xef\xb9\xb0\", '\xf3\xb0\x80\x9e', \"\"\"a\\\n"
                             "   \xc2\xbf"
                             "b\"\"\"]\n";
    TomlValue top = parse_toml(text);
    ASSERT_EQ(top.members.size(), 2u);
    EXPECT_EQ(top.members[0].key, "caf\xc3\xa9 \xc2\xbf");
    const TomlValue& words = top.members[1].value;
    ASSERT_EQ(words.items.size(), 3u);
    EXPECT_EQ(words.items[0].text, "\xef\xb9\xb0");
    EXPECT_EQ(words.items[1].text, "\xf3\xb0\x80\x9e");
    EXPECT_EQ(words.items[2].text, "a\xc2\xbf"
                                   "b");
}

// Escapes of a basic string give their characters, whichever they are; a
// literal string has no escapes; CJK ideographs come back as written too.
TEST(ParseToml, EscapesAndIdeographsComeBackAsWritten) {
    TomlValue top =
        parse_toml("a = \"\\u00e9\\U000000BF\\u4e48\\u3000\"\nb = '\\u00e9'\nc = \"\xe4\xb9\x88\xe3\x80\x81\"\n"
                   "d = \"\"\"\\u00e9\"\"\\u00e9\"\"\"\"\n");
    ASSERT_EQ(top.members.size(), 4u);
    EXPECT_EQ(top.members[0].value.text, "\xc3\xa9\xc2\xbf\xe4\xb9\x88\xe3\x80\x80");
    EXPECT_EQ(top.members[1].value.text, "\\u00e9");
    EXPECT_EQ(top.members[2].value.text, "\xe4\xb9\x88\xe3\x80\x81");
    EXPECT_EQ(top.members[3].value.text, "\xc3\xa9\"\"\xc3\xa9\"");
}

// Columns count characters, whatever their bytes.
TEST(ParseToml, AFaultsColumnCountsCharacters) {
    try {
        parse_toml("x = \"\xc3\xa9\xe4\xb9\x88\" y\n");
        FAIL() << "taken";
    } catch (const TomlSyntaxError& error) {
        EXPECT_EQ(error.line, 1u);
        EXPECT_EQ(error.column, 10u) << error.what();
    }
}

TEST(ParseToml, AFileThatIsNoTomlSaysWhereAndWhat) {
    const std::pair<std::string, std::size_t> cases[] = {
        {"\xc2\xbf", 1},
        {"a = 1\nb = \n", 2},
        {"a = \"open\n", 1},
        {"[[[[files]fil]\nmes]]a", 1},
        {"x = 1\xef\xb9\xb0\n", 1},
    };
    for (const auto& [text, line] : cases) {
        SCOPED_TRACE(text);
        try {
            parse_toml(text);
            ADD_FAILURE() << text << " taken";
        } catch (const TomlSyntaxError& error) {
            EXPECT_EQ(error.line, line) << text;
            EXPECT_FALSE(std::string(error.what()).empty()) << text;
        }
    }
}

// A character that the parser cannot test for whitespace, wherever it
// stands: outside strings, after a backslash, after a quote inside a bare
// token, in a quoted key after a dot. Each file is no TOML and is refused at
// the place where the parser finds it out, in the text's own columns, its
// message quoting the text's own characters and none of the marks the parser
// is handed.
TEST(ParseToml, ACharacterTheParserCannotTestIsRefusedAsTheTextHasIt) {
    struct Case {
        std::string text;
        std::size_t line, column;
        std::string quoted; // what the message quotes
    };
    const Case cases[] = {
        {"\xc2\xbf", 1, 1, "'\xc2\xbf'"},
        {"a = 1\nb = 2 \xc3\xa9\n", 2, 7, "'\xc3\xa9'"},
        {"a = \"caf\xc3\xa9\" # caf\xc3\xa9\nb = \xef\xb9\xb0\n", 2, 5, ""},
        {"a = \"x\\\xc2\xbf\"\n", 1, 8, "\xc2\xbf"},
        {"a = \"\"\"x\\  \xc2\xbf\n\"\"\"\n", 1, 12, ""},
        {"\"k\xc3\xa9y\" = 1 \xe4\xb9\x88\n", 1, 11, "'\xe4\xb9\x88'"},
        {"x = 19'9 \xd1\xbc'\n", 1, 7, ""},
        {"x = true\"\xd1\xbc\"\n", 1, 9, ""},
        {"b.c=+[\"\"\"\xc3\xa9\"\"\"]\n", 1, 5, ""},
        {"a.'.c;b = '\xc2\xbf'l'\"\"'aw'b", 1, 12, "'\xc2\xbf'"},
    };
    for (const Case& c : cases) {
        try {
            parse_toml(c.text);
            ADD_FAILURE() << c.text << " taken";
        } catch (const TomlSyntaxError& error) {
            std::string what = error.what();
            EXPECT_EQ(error.line, c.line) << c.text << ": " << what;
            EXPECT_EQ(error.column, c.column) << c.text << ": " << what;
            EXPECT_NE(what.find(c.quoted), std::string::npos) << c.text << ": " << what;
            EXPECT_EQ(what.find("\xf3\xb0"), std::string::npos) << what;
            EXPECT_EQ(what.find("\xf4\x8f\xbf\xbd"), std::string::npos) << what;
        }
    }
    // The parser's own marks, written in a string, come back as they are.
    TomlValue top = parse_toml("a = '\xf4\x8f\xbf\xbd\xf3\xb0\x80\x80 \xc3\xa9'\n");
    EXPECT_EQ(top.members[0].value.text, "\xf4\x8f\xbf\xbd\xf3\xb0\x80\x80 \xc3\xa9");
}

} // namespace
