#include "scan/languages.hpp"

namespace {

constexpr std::uint64_t c_family = slash_comments | block_comments | double_strings | char_literals | prefixed_strings |
                                   digit_separators | preprocessor_messages;
constexpr std::uint64_t script_family = slash_comments | block_comments | double_strings | single_strings |
                                        backtick_templates | regex_literals | dollar_identifiers;

} // namespace

// clang-format off
const LanguageEntry language_table[] = {
    {Language::none, "plaintext", "text txt", "", "", "", 0},
    {Language::c, "c", "h", "c h", "", "", c_family},
    {Language::cpp, "cpp", "c++ cxx cc hpp", "cc cpp cxx c++ hh hpp hxx h++ ipp tpp inl", "", "", c_family},
    {Language::csharp, "csharp", "c# cs", "cs", "", "",
     slash_comments | block_comments | double_strings | char_literals | verbatim_strings | triple_quotes |
         preprocessor_messages},
    {Language::java, "java", "", "java", "", "",
     slash_comments | block_comments | double_strings | char_literals | triple_quotes},
    {Language::javascript, "javascript", "js javascriptreact jsx node nodejs", "js mjs cjs jsx", "", "node nodejs",
     script_family},
    {Language::typescript, "typescript", "ts typescriptreact tsx", "ts mts cts tsx", "", "deno ts-node",
     script_family},
    {Language::go, "go", "golang", "go", "", "",
     slash_comments | block_comments | double_strings | char_literals | backtick_raw},
    {Language::rust, "rust", "rs", "rs", "", "",
     slash_comments | block_comments | nested_comments | double_strings | multiline_strings | char_literals |
         lifetimes | prefixed_strings | raw_hash_strings},
    {Language::swift, "swift", "", "swift", "", "",
     slash_comments | block_comments | nested_comments | double_strings | triple_quotes | paren_interpolation |
         raw_hash_strings},
    {Language::kotlin, "kotlin", "kt kts", "kt kts", "", "",
     slash_comments | block_comments | nested_comments | double_strings | char_literals | triple_quotes |
         raw_triple_quotes | dollar_interpolation | backtick_code},
    {Language::python, "python", "py python2 python3 pyw", "py pyw pyi", "SConstruct SConscript",
     "python python2 python3 pypy pypy3",
     hash_comments | double_strings | single_strings | triple_quotes | prefixed_strings | brace_interpolation},
    {Language::shell, "shellscript", "shell sh bash zsh ksh dash", "sh bash zsh ksh",
     ".bashrc .bash_profile .bash_login .bash_logout .bash_aliases .profile .zshrc .zprofile .zshenv .zlogin "
     ".zlogout .kshrc",
     "sh bash zsh ksh dash ash mksh",
     hash_comments | hash_at_word_start | double_strings | raw_single_strings | multiline_strings | backtick_code |
         dollar_interpolation | heredocs},
    {Language::ruby, "ruby", "rb", "rb rake gemspec ru", "Rakefile Gemfile Guardfile Vagrantfile Podfile", "ruby",
     hash_comments | double_strings | single_strings | multiline_strings | hash_interpolation | heredocs |
         regex_literals | quote_operators | line_start_blocks | backtick_code},
    {Language::perl, "perl", "pl pm", "pl pm t pod psgi", "", "perl",
     hash_comments | double_strings | single_strings | multiline_strings | dollar_interpolation | heredocs |
         regex_literals | quote_operators | line_start_blocks | backtick_code},
    {Language::lua, "lua", "", "lua", "", "lua luajit",
     dash_comments | double_strings | single_strings | long_brackets},
    {Language::sql, "sql", "mysql postgresql pgsql plsql", "sql", "", "",
     dash_comments | block_comments | raw_single_strings | doubled_quotes | multiline_strings | quoted_names |
         backtick_code},
    {Language::cmake, "cmake", "", "cmake", "CMakeLists.txt", "",
     hash_comments | double_strings | multiline_strings | dollar_interpolation | long_brackets},
    {Language::makefile, "makefile", "make mk", "mk mak make", "Makefile makefile GNUmakefile", "make",
     hash_comments | double_strings | raw_single_strings | dollar_interpolation},
    {Language::yaml, "yaml", "yml", "yaml yml", "", "",
     hash_comments | hash_at_word_start | double_strings | raw_single_strings | doubled_quotes | multiline_strings},
    {Language::toml, "toml", "", "toml", "Cargo.lock Pipfile", "",
     hash_comments | double_strings | raw_single_strings | triple_quotes},
    {Language::html, "html", "htm xhtml", "html htm xhtml shtml", "", "", markup},
    {Language::xml, "xml", "xsl xslt svg", "xml xsd xsl xslt svg plist xaml rss atom wsdl", "", "", markup},
    {Language::css, "css", "scss less", "css scss less", "", "",
     block_comments | double_strings | single_strings},
};
// clang-format on

const std::size_t language_table_size = sizeof language_table / sizeof language_table[0];

namespace {

char small(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (small(a[i]) != small(b[i])) return false;
    return true;
}

// Whether the blank-separated list holds the word, in any case or exactly.
bool listed(std::string_view list, std::string_view word, bool any_case) {
    while (!list.empty()) {
        std::size_t end = list.find(' ');
        std::string_view item = list.substr(0, end);
        if (any_case ? same_ignoring_case(item, word) : item == word) return true;
        if (end == std::string_view::npos) break;
        list.remove_prefix(end + 1);
    }
    return false;
}

// The last part of a path, after its last "/".
std::string_view base_name(std::string_view path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

Language language_by_name_alone(std::string_view name) {
    for (std::size_t i = 1; i < language_table_size; ++i)
        if (listed(language_table[i].file_names, name, false)) return language_table[i].language;
    std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size()) return Language::none;
    std::string_view extension = name.substr(dot + 1);
    for (std::size_t i = 1; i < language_table_size; ++i)
        if (listed(language_table[i].extensions, extension, true)) return language_table[i].language;
    return Language::none;
}

} // namespace

const LanguageEntry& language_entry(Language language) {
    auto i = static_cast<std::size_t>(language);
    return language_table[i < language_table_size ? i : 0];
}

std::string_view language_name(Language language) { return language_entry(language).name; }

Language language_named(std::string_view name) {
    if (name.empty()) return Language::none;
    for (std::size_t i = 1; i < language_table_size; ++i)
        if (same_ignoring_case(language_table[i].name, name) || listed(language_table[i].aliases, name, true))
            return language_table[i].language;
    return Language::none;
}

Language language_for_file(std::string_view path) {
    std::string_view name = base_name(path);
    if (Language language = language_by_name_alone(name); language != Language::none) return language;
    // A template that a build fills in has the name of what it makes and .in after it.
    if (name.size() > 3 && same_ignoring_case(name.substr(name.size() - 3), ".in"))
        return language_by_name_alone(name.substr(0, name.size() - 3));
    return Language::none;
}

Language language_for_first_line(std::string_view text) {
    if (!text.starts_with("#!")) return Language::none;
    std::string_view line =
        text.substr(2, text.find('\n') == std::string_view::npos ? text.size() - 2 : text.find('\n') - 2);
    auto next_word = [&line]() {
        std::size_t from = line.find_first_not_of(" \t\r");
        if (from == std::string_view::npos) return std::string_view();
        line.remove_prefix(from);
        std::size_t end = line.find_first_of(" \t\r");
        std::string_view word = line.substr(0, end);
        line.remove_prefix(word.size());
        return word;
    };
    std::string_view program = base_name(next_word());
    if (program == "env") {
        // env's options and settings come before the program: -S, -i, NAME=value.
        do program = next_word();
        while (!program.empty() && (program.front() == '-' || program.find('=') != std::string_view::npos));
        program = base_name(program);
    }
    // python3.11, perl5.36: the version is no part of the name.
    while (!program.empty() && ((program.back() >= '0' && program.back() <= '9') || program.back() == '.'))
        program.remove_suffix(1);
    if (program.empty()) return Language::none;
    for (std::size_t i = 1; i < language_table_size; ++i)
        if (listed(language_table[i].interpreters, program, false)) return language_table[i].language;
    return Language::none;
}
