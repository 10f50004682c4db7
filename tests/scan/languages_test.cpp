// The table of languages: names, file names and "#!" lines.
#include "scan/languages.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Looks up a Language in three ways, by file name, by a script's first line and by a name or
// alias, and expects Language::none where nothing fits. The first tests go through chosen inputs
// and their near misses. The last one walks language_table itself and feeds its names, aliases and
// extensions back into the lookups, so that the table and the functions have to agree.
struct FileCase {
    const char* path;
    Language language;
};

TEST(LanguageForFile, ByExtensionInAnyCaseOrByWholeName) {
    // A whole name counts as well as an extension: CMakeLists.txt is cmake, while notes.txt is
    // none. A final ".in" is passed over and the rest decides, so config.h.in is judged as
    // config.h and gives c; ".bak" gets no such treatment. An extension needs a name before its
    // dot, which is why "py" and ".py" are both none.
    for (FileCase c : {FileCase{"wrap.py", Language::python},
                       FileCase{"src/a/b.cpp", Language::cpp},
                       FileCase{"x.H", Language::c},
                       FileCase{"lib.rs", Language::rust},
                       FileCase{"a.tsx", Language::typescript},
                       FileCase{"Makefile", Language::makefile},
                       FileCase{"sub/GNUmakefile", Language::makefile},
                       FileCase{"CMakeLists.txt", Language::cmake},
                       FileCase{"build.CMAKE", Language::cmake},
                       FileCase{"/home/u/.bashrc", Language::shell},
                       FileCase{"Gemfile", Language::ruby},
                       FileCase{"Makefile.in", Language::makefile},
                       FileCase{"config.h.in", Language::c},
                       FileCase{"page.xhtml", Language::html},
                       FileCase{"icon.svg", Language::xml},
                       FileCase{"ci.yml", Language::yaml},
                       FileCase{"Cargo.toml", Language::toml},
                       FileCase{"notes.txt", Language::none},
                       FileCase{"README", Language::none},
                       FileCase{"makefile.bak", Language::none},
                       FileCase{"py", Language::none},
                       FileCase{".py", Language::none},
                       FileCase{"a.", Language::none},
                       FileCase{"", Language::none}})
        EXPECT_EQ(language_for_file(c.path), c.language) << c.path;
}

struct LineCase {
    const char* text;
    Language language;
};

TEST(LanguageForFirstLine, NamesTheInterpreterOfAScript) {
    // The directory and the version digits fall away, so /usr/bin/python3.11 is python. After env,
    // options and settings are passed over until a program's name comes: "-S perl" gives perl and
    // "LC_ALL=C ruby" gives ruby. A blank may follow "#!" but may not stand before it or inside
    // it. An env with nothing after it names no language.
    for (LineCase c :
         {LineCase{"#!/bin/sh\necho", Language::shell}, LineCase{"#!/bin/bash -e\n", Language::shell},
          LineCase{"#! /usr/bin/zsh", Language::shell}, LineCase{"#!/usr/bin/env python3\n", Language::python},
          LineCase{"#!/usr/bin/python3.11 -u\n", Language::python},
          LineCase{"#!/usr/bin/env -S perl -w\n", Language::perl},
          LineCase{"#!/usr/bin/env LC_ALL=C ruby\n", Language::ruby},
          LineCase{"#!/usr/bin/make -f\n", Language::makefile}, LineCase{"#!/usr/bin/env node\n", Language::javascript},
          LineCase{"#!/usr/bin/lua5.4\n", Language::lua}, LineCase{"#!/bin/false\n", Language::none},
          LineCase{"#!\n", Language::none}, LineCase{"#!/usr/bin/env\n", Language::none},
          LineCase{" #!/bin/sh\n", Language::none}, LineCase{"# !/bin/sh\n", Language::none},
          LineCase{"", Language::none}})
        EXPECT_EQ(language_for_first_line(c.text), c.language) << c.text;
}

TEST(LanguageNamed, TakesTheLanguageServersIdsAndAliasesInAnyCase) {
    EXPECT_EQ(language_named("cpp"), Language::cpp);
    EXPECT_EQ(language_named("C++"), Language::cpp);
    EXPECT_EQ(language_named("shellscript"), Language::shell);
    EXPECT_EQ(language_named("bash"), Language::shell);
    EXPECT_EQ(language_named("PY"), Language::python);
    EXPECT_EQ(language_named("typescriptreact"), Language::typescript);
    EXPECT_EQ(language_named("javascriptreact"), Language::javascript);
    EXPECT_EQ(language_named("csharp"), Language::csharp);
    EXPECT_EQ(language_named("xml"), Language::xml);
    // A known name for plain text, an unknown name and an empty one all give none, so a caller
    // cannot tell them apart by the result.
    EXPECT_EQ(language_named("plaintext"), Language::none);
    EXPECT_EQ(language_named("klingon"), Language::none);
    EXPECT_EQ(language_named(""), Language::none);
}

// Every language has a row in the order of Language, and its name, aliases
// and extensions stand for it alone.
TEST(LanguageTable, IsInTheOrderOfLanguageAndNoNameStandsForTwo) {
    // Shared by all rows, so that a word met a second time, in the same row or another, makes
    // insert report false. Names and extensions have a set each, because a language's name may
    // well be its extension too.
    std::set<std::string> names, extensions;
    for (std::size_t i = 0; i < language_table_size; ++i) {
        const LanguageEntry& entry = language_table[i];
        // A language's number is its row in the table. The check is fatal since the ones after it
        // would say little about a table out of order.
        ASSERT_EQ(static_cast<std::size_t>(entry.language), i);
        EXPECT_EQ(language_name(entry.language), entry.name);
        // Row 0 is held to its place and its name only; the lookups, the syntax and the sets are
        // for the rows after it.
        if (i == 0) continue;
        EXPECT_EQ(language_named(entry.name), entry.language) << entry.name;
        EXPECT_NE(entry.syntax, 0u) << entry.name;
        // Both lists are words with one blank between them. For "sh bash" the first word ends at
        // 2, the next starts at 3 and ends at 7, the size that min puts in place of npos; from
        // then becomes 8 and the loop stops. Two blanks in a row would give an empty word, which
        // language_named answers with none, and the test would fail.
        for (std::string_view list : {entry.name, entry.aliases})
            for (std::size_t from = 0; from < list.size();) {
                std::size_t end = std::min(list.find(' ', from), list.size());
                EXPECT_TRUE(names.insert(std::string(list.substr(from, end - from))).second) << list;
                EXPECT_EQ(language_named(list.substr(from, end - from)), entry.language);
                from = end + 1;
            }
        // Extensions are kept without their dot, hence the "a." put before them for the lookup.
        for (std::size_t from = 0; from < entry.extensions.size();) {
            std::size_t end = std::min(entry.extensions.find(' ', from), entry.extensions.size());
            std::string extension(entry.extensions.substr(from, end - from));
            EXPECT_TRUE(extensions.insert(extension).second) << extension;
            EXPECT_EQ(language_for_file("a." + extension), entry.language) << extension;
            from = end + 1;
        }
    }
    // Together with the check of the order this shows that no language lacks a row. A language
    // added after css has to take its place here.
    EXPECT_EQ(language_table_size, static_cast<std::size_t>(Language::css) + 1);
}

} // namespace
