// The forms that the report writes: each line as a program reads it, names
// of any bytes written safely in each, and what begins and ends the output.
#include "batch/report_formats.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Sets the end columns one past the last byte, so "Teh" at column 7 ends at column 10. The unit
// columns simply copy the byte columns, which is right only for ASCII words on ASCII lines. A test
// with other text, or with a word that ends on a later line, overwrites those fields afterwards.
Occurrence found(std::uint64_t line, std::uint64_t column, std::string word) {
    Occurrence o;
    o.line = o.end_line = line;
    o.column = column;
    o.end_column = column + word.size();
    o.column_units = column;
    o.end_column_units = column + word.size();
    // The move comes last because both end columns above read the word's size.
    o.word = std::move(word);
    return o;
}

// Encodes the name for the form before it is passed on, as append_report_line takes a name that is
// already encoded. The first flag matters to the SARIF form, where it chooses what separates one
// result from the one before.
std::string line_of(ReportFormat format, std::string_view name, const Occurrence& o, std::vector<std::string> guesses,
                    bool first = true) {
    std::string out;
    append_report_line(out, format, encoded_file_name(format, name), o, guesses, first);
    return out;
}

TEST(ReportFormats, EachFormWritesAnOccurrenceAsItsReadersTakeIt) {
    Occurrence teh = found(3, 7, "Teh");
    // The arrow stands only before guesses; without them the line ends at the word.
    EXPECT_EQ(line_of(ReportFormat::text, "a.txt", teh, {"The", "Tea"}), "a.txt:3:7: Teh -> The, Tea\n");
    EXPECT_EQ(line_of(ReportFormat::text, "a.txt", teh, {}), "a.txt:3:7: Teh\n");
    EXPECT_EQ(line_of(ReportFormat::json, "a.txt", teh, {"The"}),
              "{\"type\":\"word\",\"file\":\"a.txt\",\"line\":3,\"column\":7,\"end_line\":3,\"end_column\":10,"
              "\"word\":\"Teh\",\"guesses\":[\"The\"]}\n");
    EXPECT_EQ(line_of(ReportFormat::github, "a.txt", teh, {"The", "Tea"}),
              "::warning file=a.txt,line=3,col=7,endColumn=10::Unknown word \"Teh\" (The, Tea?)\n");
    EXPECT_EQ(line_of(ReportFormat::github, "a.txt", teh, {}),
              "::warning file=a.txt,line=3,col=7,endColumn=10::Unknown word \"Teh\"\n");
    // A SARIF result carries its separator in front and no newline behind, so the array never ends
    // in a stray comma. The quotes around the word are escaped because the message is itself a
    // JSON string.
    EXPECT_EQ(line_of(ReportFormat::sarif, "docs/a.txt", teh, {"The"}),
              "\n{\"ruleId\":\"unknown-word\",\"ruleIndex\":0,\"message\":{\"text\":\"Unknown word \\\"Teh\\\" "
              "(The?)\"},\"locations\":[{\"physicalLocation\":{\"artifactLocation\":{\"uri\":\"docs/a.txt\"},"
              "\"region\":{\"startLine\":3,\"startColumn\":7,\"endColumn\":10}}}]}");
    EXPECT_EQ(line_of(ReportFormat::sarif, "a", teh, {}, false).substr(0, 2), ",\n");
}

// The machines' forms count columns in UTF-16 units where the text's count
// bytes, and a word that a hyphen joins across lines ends on the next.
TEST(ReportFormats, ColumnsInTheUnitsOfEachFormAndAWordAcrossLines) {
    // The accented letter takes two bytes but one UTF-16 unit, so the word is 6 bytes and 5 units
    // long: bytes run from 9 to 15, units from 7 to 12. The JSON form gives the byte columns, as
    // the text form does; the github and SARIF forms give the units.
    Occurrence cafe = found(1, 9, "caf\xc3\xa9s");
    cafe.column_units = 7;
    cafe.end_column_units = 12;
    EXPECT_EQ(line_of(ReportFormat::text, "a", cafe, {}), "a:1:9: caf\xc3\xa9s\n");
    EXPECT_NE(line_of(ReportFormat::json, "a", cafe, {}).find("\"column\":9,\"end_line\":1,\"end_column\":15"),
              std::string::npos);
    EXPECT_NE(line_of(ReportFormat::github, "a", cafe, {}).find(",col=7,endColumn=12::"), std::string::npos);
    EXPECT_NE(line_of(ReportFormat::sarif, "a", cafe, {}).find("\"startColumn\":7,\"endColumn\":12"),
              std::string::npos);
    Occurrence joined = found(4, 10, "command");
    // Moves the end to the next line. The github and SARIF forms then add an endLine, which they
    // leave out for a word on one line, while the JSON form writes end_line in both cases.
    joined.end_line = 5;
    joined.end_column = joined.end_column_units = 5;
    EXPECT_NE(line_of(ReportFormat::sarif, "a", joined, {})
                  .find("\"startLine\":4,\"startColumn\":10,\"endLine\":5,"
                        "\"endColumn\":5"),
              std::string::npos);
    EXPECT_NE(line_of(ReportFormat::github, "a", joined, {}).find("line=4,endLine=5,col=10,endColumn=5::"),
              std::string::npos);
    EXPECT_NE(line_of(ReportFormat::json, "a", joined, {}).find("\"end_line\":5,\"end_column\":5"), std::string::npos);
}

TEST(JsonString, EscapesWhatJsonMustAndWritesNoUtf8AsTheReplacementCharacter) {
    // The row with a NUL gives its length, 13, because a string built from the bare literal would
    // stop at the NUL. Each byte that is not part of valid UTF-8 gives its own replacement
    // character, so the three bytes of an encoded surrogate give three. U+2028 and U+2029 are
    // valid but still written as escapes.
    const std::pair<std::string, std::string> cases[] = {
        {"plain.txt", "\"plain.txt\""},
        {"a \"quoted\" \\ name", "\"a \\\"quoted\\\" \\\\ name\""},
        {"line\nend\r\ttab", "\"line\\nend\\r\\ttab\""},
        {std::string("nul\0esc\x1b del\x7f", 13), "\"nul\\u0000esc\\u001B del\\u007F\""},
        {"caf\xc3\xa9 \xf0\x9f\x98\x80", "\"caf\xc3\xa9 \xf0\x9f\x98\x80\""},
        {"bad\xff\xfe byte \xc3", "\"bad\\ufffd\\ufffd byte \\ufffd\""},
        {"\xe2\x80\xa8 and \xe2\x80\xa9", "\"\\u2028 and \\u2029\""},
        {"\xed\xa0\x80 surrogate", "\"\\ufffd\\ufffd\\ufffd surrogate\""},
    };
    for (const auto& [text, json] : cases) {
        std::string out;
        append_json_text(out, text);
        EXPECT_EQ(out, json) << text;
    }
}

TEST(UriOfPath, PercentEncodesEveryByteButTheUnreservedAndSlashes) {
    const std::pair<std::string, std::string> cases[] = {
        {"docs/a.md", "docs/a.md"},
        {"./docs/a.md", "docs/a.md"},
        {"/abs/x y.txt", "file:///abs/x%20y.txt"},
        {"caf\xc3\xa9.md", "caf%C3%A9.md"},
        {"a:b#c?d%e.txt", "a%3Ab%23c%3Fd%25e.txt"},
        {"bad\xff\n.txt", "bad%FF%0A.txt"},
        {"~user/-_.~", "~user/-_.~"},
    };
    for (const auto& [path, uri] : cases) EXPECT_EQ(uri_of_path(path), uri) << path;
}

TEST(AnnotationName, EscapesWhatEndsACommandAndEveryControlOrStrayByte) {
    // Comma and colon separate the parts of a workflow command, so a name must not hold them raw.
    // Valid UTF-8 stays as it is, and of the colour sequence only the escape byte changes.
    EXPECT_EQ(encoded_file_name(ReportFormat::github, "a,b:c%d\r\n\x1b[31m\xff caf\xc3\xa9"),
              "a%2Cb%3Ac%25d%0D%0A%1B[31m%FF caf\xc3\xa9");
    Occurrence o = found(1, 1, "x");
    // A percent sign in a guess is encoded too, or the reader could take it for the start of an
    // escape.
    std::string line = line_of(ReportFormat::github, "a", o, {"100%"});
    EXPECT_NE(line.find("(100%25?)"), std::string::npos) << line;
}

TEST(TextName, ShowsControlBytesAsEscapes) {
    std::string line = line_of(ReportFormat::text, "a\x1b]0;x\x07\n.txt", found(1, 1, "teh"), {});
    EXPECT_EQ(line.find('\x1b'), std::string::npos) << line;
    EXPECT_EQ(line.find('\x07'), std::string::npos) << line;
    // The one newline left is the end of the line itself, so the name's own cannot split the
    // report.
    EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
}

TEST(ReportFormats, TheHeadAndTheTailOfEachForm) {
    // In order: words, distinct words, files, binary files. Each noun agrees with its own count,
    // and the binary files are mentioned only when there are some.
    ReportCounts counts{3, 2, 1, 4};
    EXPECT_EQ(summary_text(counts), "3 unrecognized words, 2 distinct, in 1 file (4 binary files left out)");
    EXPECT_EQ(summary_text({1, 1, 2, 0}), "1 unrecognized word, 1 distinct, in 2 files");
    EXPECT_EQ(report_head(ReportFormat::text), "");
    EXPECT_EQ(report_tail(ReportFormat::text, counts, true, false), "");
    EXPECT_EQ(report_tail(ReportFormat::text, counts, true, true), summary_text(counts) + "\n");
    // The JSON summary is written even with the last flag false, where the text and github forms
    // write nothing.
    EXPECT_EQ(report_tail(ReportFormat::json, counts, true, false),
              "{\"type\":\"summary\",\"unrecognized\":3,\"distinct\":2,\"files\":1,\"binary_files\":4}\n");
    EXPECT_EQ(report_tail(ReportFormat::github, counts, true, false), "");
    EXPECT_EQ(report_tail(ReportFormat::github, counts, true, true),
              "::notice::3 unrecognized words, 2 distinct, in 1 file (4 binary files left out)\n");
    // Head and tail with no result between them must already make a whole log.
    std::string sarif = report_head(ReportFormat::sarif) + report_tail(ReportFormat::sarif, counts, false, false);
    EXPECT_EQ(sarif.rfind("{\"version\":\"2.1.0\",", 0), 0u);
    EXPECT_NE(sarif.find("\"executionSuccessful\":false"), std::string::npos);
    EXPECT_EQ(sarif.back(), '\n');
}

TEST(ReportFormats, TheListsWordsAndItsTail) {
    std::string out;
    append_list_word(out, ReportFormat::text, "teh");
    append_list_word(out, ReportFormat::json, "wrold");
    EXPECT_EQ(out, "teh\n{\"type\":\"word\",\"word\":\"wrold\"}\n");
    EXPECT_EQ(list_tail(ReportFormat::text, 2, false), "");
    EXPECT_EQ(list_tail(ReportFormat::text, 2, true), "2\n");
    EXPECT_EQ(list_tail(ReportFormat::json, 2, true), "{\"type\":\"summary\",\"unrecognized\":2}\n");
}

} // namespace
