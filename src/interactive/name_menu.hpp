// A menu of names: pages of up to 55 names, 5 columns of 11 from row 12,
// under a page header, and the highlight that the cursor keys move over them.
// The document picker and the personal dictionary menu are both made of it.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

constexpr std::size_t names_per_page = 55;
constexpr std::size_t names_per_column = 11;
constexpr int name_grid_row = 12;
constexpr int name_column_width = 16;

// Draws a page header: the title banner on rows 0 and 1, the instructions,
// and the double line on row 10.
using PageHeader = void (*)();
void document_picker_header();
void dictionary_picker_header();

// What a name's place on the page shows: the file's own name, a UTF-8 one a
// cell a character, behind the mark "•" when the name is a path into another
// directory (the page then says which). It may take 15 cells, so that a blank
// always parts it from the next column; a longer one gives way at its
// beginning to "«", so that names that differ at their ends stay apart.
std::string name_cell_text(const std::string& name);

// Where the highlight stands.
struct NamePage {
    std::size_t start = 0; // index in the list of the page's first name, a multiple of 55
    std::size_t count = 0; // names on the page
    std::size_t index = 0; // the highlighted name, counted from the page's first
};

// Clears the screen and draws the header and the page of names that begins
// at start, with "MORE" when names follow it.
void show_name_page(std::span<const std::string> names, std::size_t start, PageHeader header);
// Draws the highlighted name of the page in attr_bright, or in attr_normal
// again when lit is false.
void show_highlight(std::span<const std::string> names, const NamePage& page, bool lit);

// Moves the highlight with the cursor keys over the page that is shown, and
// over the other pages, until Enter or ESC. Enter gives the index in names of
// the highlighted name, ESC gives none.
std::optional<std::size_t> choose_name(std::span<const std::string> names, NamePage& page, PageHeader header);

// The whole menu over names (at least one): sorts them with "SORTING" shown
// meanwhile, shows the first page with its first name highlighted, and lets
// the user choose. The index is in the sorted names.
std::optional<std::size_t> choose_from_list(std::vector<std::string>& names, PageHeader header);
