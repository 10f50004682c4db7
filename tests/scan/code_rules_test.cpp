// The lexer of the code rules on its own: the words of identifiers, and
// readings of code that give the same answers however the text is cut.
#include "scan/code_rules.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> words_of(std::string_view name) {
    std::vector<std::string> words;
    identifier_words(name, [&](const char* key, std::size_t length) { words.emplace_back(key, length); });
    return words;
}

TEST(IdentifierWords, ArePartsOfTwoLettersAndMoreAndTheWholeCamelName) {
    using W = std::vector<std::string>;
    EXPECT_EQ(words_of("getElementById"), (W{"get", "element", "by", "id", "getelementbyid"}));
    EXPECT_EQ(words_of("HTTPServer"), (W{"http", "server", "httpserver"}));
    EXPECT_EQ(words_of("parseURL2"), (W{"parse", "url"}));
    EXPECT_EQ(words_of("max_line_length"), (W{"max", "line", "length"}));
    EXPECT_EQ(words_of("tabsize"), (W{"tabsize"}));
    EXPECT_EQ(words_of("x86_64"), (W{}));
    EXPECT_EQ(words_of("IOError"), (W{"io", "error", "ioerror"}));
    EXPECT_EQ(words_of("tHE"), (W{"the"}));
    EXPECT_EQ(words_of("__init__"), (W{"init"}));
    // The plural's s of an abbreviation ends it, as the scanner reads it in a comment.
    EXPECT_EQ(words_of("allUUIDs"), (W{"all", "uuid", "alluuids"}));
    EXPECT_EQ(words_of("IDs"), (W{"id", "ids"}));
}

// All the code of a text read as read_code is fed it: one call on the whole
// text, or calls on views of any length of at least code_window bytes; the
// places where texts begin and the states there.
struct Begun {
    std::size_t at;
    CodeState state;
    bool operator==(const Begun&) const = default;
};

std::vector<Begun> texts_begun(std::string_view text, Language language, std::size_t view_size) {
    std::vector<Begun> begun;
    CodeState state = code_start(language);
    std::size_t at = 0;
    while (at < text.size()) {
        if (state.context != CodeContext::code) {
            // A text: past it, a mark at a time.
            TextMark mark = read_text_mark(text.substr(at, mark_lookahead), state);
            at += mark.bytes ? mark.bytes : mark.step == MarkStep::text ? 1 : 0;
            continue;
        }
        std::string_view view = text.substr(at, view_size);
        bool at_end = at + view.size() == text.size();
        CodeRead read = read_code(view, at_end, state, nullptr);
        at += read.bytes;
        if (read.text_begins)
            begun.push_back({at, state});
        else if (read.bytes == 0 && at_end)
            break;
    }
    return begun;
}

TEST(ReadCode, FindsTheSameTextsHoweverTheTextIsCut) {
    std::string program;
    for (int i = 0; i < 40; ++i)
        program += "def f" + std::to_string(i) +
                   "(x):  # a comment 'with' \"quotes\"\n"
                   "    \"\"\"A docstring, don't\"\"\"\n    s = f'{x} and {{x}}' + \"two words\" + r'\\d'\n";
    for (Language language : {Language::python, Language::cpp, Language::shell, Language::ruby, Language::lua}) {
        std::vector<Begun> whole = texts_begun(program, language, program.size());
        ASSERT_FALSE(whole.empty()) << language_name(language);
        for (std::size_t size : {code_window, code_window + 1, code_window * 2 + 7})
            EXPECT_EQ(texts_begun(program, language, size), whole) << language_name(language) << " " << size;
    }
}

TEST(ReadCode, NeverTakesMoreThanItsViewAndEndsAtTheEnd) {
    const std::string bytes = "\"\\\n'''\x80\xff/*--[[<<EOF\n#{${$(\\(" + std::string(3, '\0');
    for (std::size_t i = 0; i < language_table_size; ++i) {
        Language language = language_table[i].language;
        for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
            CodeState state = code_start(language);
            std::string_view view(bytes.data(), cut);
            CodeRead read = read_code(view, true, state, nullptr);
            EXPECT_LE(read.bytes, view.size());
            if (!read.text_begins) {
                EXPECT_EQ(read.bytes, view.size()) << language_name(language) << " " << cut;
            }
        }
    }
}

} // namespace
