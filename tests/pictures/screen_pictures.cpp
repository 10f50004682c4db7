// The README's pictures of the main screens, drawn from the program's own
// screen model: the real program runs on the scripted console in a private
// directory, and at a chosen key wait its 25 x 80 cells (CP437 byte and CGA
// attribute) are written as an SVG image.
//
//   screen_pictures DIR          writes DIR/NAME.svg for every picture
//   screen_pictures --check DIR  fails when a picture in DIR is not what the
//                                program draws now
#include "console/cp437.hpp"
#include "console/keyboard.hpp"
#include "console/screen.hpp"
#include "support/console_script.hpp"
#include "support/flow.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The CGA colours as a VGA shows them.
constexpr const char* palette[16] = {"#000000", "#0000aa", "#00aa00", "#00aaaa", "#aa0000", "#aa00aa",
                                     "#aa5500", "#aaaaaa", "#555555", "#5555ff", "#55ff55", "#55ffff",
                                     "#ff5555", "#ff55ff", "#ffff55", "#ffffff"};
constexpr int cell_w = 10;
constexpr int cell_h = 20;
constexpr double font_size = 16.6; // a 10-pixel advance in DejaVu Sans Mono: box lines join
constexpr int baseline = 15;

std::string escaped(char32_t glyph) {
    switch (glyph) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    default: {
        std::string text;
        append_utf8(text, glyph);
        return text;
    }
    }
}

const Cell& cell_at(const ScreenModel& model, int row, int col) { return model.cells[row * screen_cols + col]; }

void write_backgrounds(std::ostringstream& svg, const ScreenModel& model) {
    for (int row = 0; row < screen_rows; ++row) {
        for (int col = 0; col < screen_cols;) {
            int bg = (cell_at(model, row, col).attr >> 4) & 7;
            int end = col + 1;
            while (end < screen_cols && ((cell_at(model, row, end).attr >> 4) & 7) == bg) ++end;
            if (bg != 0)
                svg << "<rect x=\"" << col * cell_w << "\" y=\"" << row * cell_h << "\" width=\""
                    << (end - col) * cell_w << "\" height=\"" << cell_h << "\" fill=\"" << palette[bg] << "\"/>\n";
            col = end;
        }
    }
}

// Each run of cells with the same foreground and blink is one group, and
// every glyph is placed on its own cell, so that the columns line up in any
// font and any renderer.
void write_texts(std::ostringstream& svg, const ScreenModel& model) {
    for (int row = 0; row < screen_rows; ++row) {
        for (int col = 0; col < screen_cols;) {
            int style = cell_at(model, row, col).attr & 0x8F;
            int end = col + 1;
            while (end < screen_cols && (cell_at(model, row, end).attr & 0x8F) == style) ++end;
            std::string glyphs;
            for (int c = col; c < end; ++c) {
                char32_t glyph = cp437_glyph(cell_at(model, row, c).ch);
                if (glyph == U' ' || glyph == 0 || glyph == 0xA0) continue;
                glyphs += "<text x=\"" + std::to_string(c * cell_w) + "\">" + escaped(glyph) + "</text>";
            }
            if (!glyphs.empty()) {
                svg << "<g fill=\"" << palette[style & 15] << "\" transform=\"translate(0 " << row * cell_h + baseline
                    << ")\">";
                if (style & 0x80)
                    svg << "<animate attributeName=\"opacity\" values=\"1;0\" dur=\"1s\" calcMode=\"discrete\" "
                           "repeatCount=\"indefinite\"/>";
                svg << glyphs << "</g>\n";
            }
            col = end;
        }
    }
}

std::string svg_of(const ScreenModel& model, const std::string& title) {
    std::ostringstream svg;
    int width = screen_cols * cell_w, height = screen_rows * cell_h;
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
        << "\" viewBox=\"0 0 " << width << " " << height << "\" font-family=\"DejaVu Sans Mono, Consolas, "
        << "Menlo, monospace\" font-size=\"" << font_size << "\">\n"
        << "<title>" << title << "</title>\n"
        << "<rect width=\"" << width << "\" height=\"" << height << "\" fill=\"" << palette[0] << "\"/>\n";
    write_backgrounds(svg, model);
    write_texts(svg, model);
    if (model.cursor_row >= 0 && model.cursor_row < screen_rows && model.cursor_col >= 0 &&
        model.cursor_col < screen_cols)
        svg << "<rect x=\"" << model.cursor_col * cell_w << "\" y=\"" << model.cursor_row * cell_h + cell_h - 3
            << "\" width=\"" << cell_w << "\" height=\"2\" fill=\"" << palette[7] << "\"/>\n";
    svg << "</svg>\n";
    return svg.str();
}

// The screen at the chosen key wait has been taken; the run goes no further.
struct Taken {};

struct Picture {
    const char* name;
    const char* title;
    std::vector<std::pair<std::string, std::string>> files; // name, text
    std::vector<std::string> args;
    std::vector<int> keys; // delivered before the picture is taken, one a wait
};

std::string read_all(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

const std::string letter = read_all(fs::path(LEXTRON_TEST_SOURCE_DIR) / "examples" / "letter.txt");

const std::string notes = "Release notes for the build farm.\n\n"
                          "The nightly job now runs the Kubernetes cluster tests before the Grafana\n"
                          "dashboards are rebuilt, and the nginx proxy caches the Postgres backups.\n"
                          "Ansible and Terraform scripts were merged; Jenkins keeps the old webhooks\n"
                          "until the Prometheus alerts move to the new Slack channel. Thanks to Ingrid,\n"
                          "Tomasz and Priya for the refactoring of the YAML parser.\n";

std::vector<int> accept_each_for_the_file(int words) {
    std::vector<int> keys;
    for (int i = 0; i < words; ++i) keys.insert(keys.end(), {'A', 'F'});
    return keys;
}

std::vector<Picture> pictures() {
    std::vector<int> review = {'E'};
    std::vector<int> accepted = accept_each_for_the_file(10);
    review.insert(review.end(), accepted.begin(), accepted.end());
    review.insert(review.end(), {'R', key_down, key_down, ' ', key_right});
    return {
        {"results-menu", "LEXTRON: the results menu", {{"letter.txt", letter}}, {"letter.txt"}, {' '}},
        {"context-guess",
         "LEXTRON: correcting a word in its context, with a guess",
         {{"letter.txt", letter}},
         {"letter.txt"},
         {' ', 'E', 'G'}},
        {"file-picker",
         "LEXTRON: the menu of files",
         {{"letter.txt", letter},
          {"notes.txt", notes},
          {"chapter1.txt", "One.\n"},
          {"chapter2.txt", "Two.\n"},
          {"minutes.txt", "Minutes.\n"},
          {"readme.txt", "Read me.\n"},
          {"report.txt", "Report.\n"},
          {"todo.txt", "To do.\n"}},
         {},
         {key_down, key_down, key_right}},
        // Without the words of computing, which know most of the notes' names.
        {"review",
         "LEXTRON: the review of accepted words",
         {{"notes.txt", notes}},
         {"--words", "none", "notes.txt"},
         review},
    };
}

// Runs the program in a fresh directory up to the picture's key wait and
// returns the screen there.
ScreenModel take(const Picture& picture) {
    fs::path dir = fs::temp_directory_path() / ("lextron-pictures-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::path old = fs::current_path();
    fs::current_path(dir);
    for (const auto& [name, text] : picture.files) std::ofstream(dir / name, std::ios::binary) << text;
    ::unsetenv("LEXTRON");
    script_reset();
    for (int key : picture.keys) script_keys({key});
    ScreenModel taken{};
    bool took = false;
    std::size_t wait = picture.keys.size();
    script.at_key_wait = [&](int keys_read) {
        if (static_cast<std::size_t>(keys_read) != wait) return;
        taken = screen;
        took = true;
        throw Taken{};
    };
    try {
        run_flow(picture.args);
    } catch (const Taken&) {
    }
    fs::current_path(old);
    fs::remove_all(dir);
    if (!took) throw std::runtime_error(std::string("the run for ") + picture.name + " ended before its key wait");
    return taken;
}

} // namespace

int main(int argc, char** argv) {
    bool check = argc == 3 && std::string(argv[1]) == "--check";
    if (argc != 2 && !check) {
        std::cerr << "usage: screen_pictures [--check] DIR\n";
        return 2;
    }
    fs::path dir = argv[argc - 1];
    int stale = 0;
    for (const Picture& picture : pictures()) {
        std::string svg = svg_of(take(picture), picture.title);
        fs::path path = dir / (std::string(picture.name) + ".svg");
        if (!check) {
            fs::create_directories(dir);
            std::ofstream(path, std::ios::binary) << svg;
            std::cout << "wrote " << path.string() << "\n";
        } else if (read_all(path) != svg) {
            std::cerr << path.string() << " is not what the program draws now; "
                      << "cmake --build build --target pictures draws it again\n";
            ++stale;
        }
    }
    return stale == 0 ? 0 : 1;
}
