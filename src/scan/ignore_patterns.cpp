#include "scan/ignore_patterns.hpp"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <dlfcn.h>
#include <mutex>

namespace {

// PCRE2 is loaded when patterns are first compiled: a run without them, as
// nearly every run is, neither maps nor relocates it (linked, it cost every
// run 150 to 300 KB of memory). The library's name is its Debian
// package's soname, which the package depends on.
constexpr const char* pcre2_library = "libpcre2-8.so.0";

struct Pcre2 {
    decltype(&pcre2_compile) compile = nullptr;
    decltype(&pcre2_code_free) code_free = nullptr;
    decltype(&pcre2_code_copy) code_copy = nullptr;
    decltype(&pcre2_get_error_message) get_error_message = nullptr;
    decltype(&pcre2_jit_compile) jit_compile = nullptr;
    decltype(&pcre2_match_data_create_from_pattern) match_data_create_from_pattern = nullptr;
    decltype(&pcre2_match_data_free) match_data_free = nullptr;
    decltype(&pcre2_match_context_create) match_context_create = nullptr;
    decltype(&pcre2_match_context_free) match_context_free = nullptr;
    decltype(&pcre2_set_match_limit) set_match_limit = nullptr;
    decltype(&pcre2_jit_stack_create) jit_stack_create = nullptr;
    decltype(&pcre2_jit_stack_assign) jit_stack_assign = nullptr;
    decltype(&pcre2_jit_stack_free) jit_stack_free = nullptr;
    decltype(&pcre2_match) match = nullptr;
    decltype(&pcre2_get_ovector_pointer) get_ovector_pointer = nullptr;
    std::string failure; // why it could not be loaded, or ""
};

template <typename Function> void load(void* library, Function& function, const char* name, std::string& failure) {
    if (!failure.empty()) return;
    function = reinterpret_cast<Function>(::dlsym(library, name));
    if (!function) failure = std::string(pcre2_library) + " has no " + name;
}

Pcre2 loaded_pcre2() {
    Pcre2 api;
    void* library = ::dlopen(pcre2_library, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = ::dlerror();
        api.failure = why ? why : std::string(pcre2_library) + " cannot be loaded";
        return api;
    }
    load(library, api.compile, "pcre2_compile_8", api.failure);
    load(library, api.code_free, "pcre2_code_free_8", api.failure);
    load(library, api.code_copy, "pcre2_code_copy_8", api.failure);
    load(library, api.get_error_message, "pcre2_get_error_message_8", api.failure);
    load(library, api.jit_compile, "pcre2_jit_compile_8", api.failure);
    load(library, api.match_data_create_from_pattern, "pcre2_match_data_create_from_pattern_8", api.failure);
    load(library, api.match_data_free, "pcre2_match_data_free_8", api.failure);
    load(library, api.match_context_create, "pcre2_match_context_create_8", api.failure);
    load(library, api.match_context_free, "pcre2_match_context_free_8", api.failure);
    load(library, api.set_match_limit, "pcre2_set_match_limit_8", api.failure);
    load(library, api.jit_stack_create, "pcre2_jit_stack_create_8", api.failure);
    load(library, api.jit_stack_assign, "pcre2_jit_stack_assign_8", api.failure);
    load(library, api.jit_stack_free, "pcre2_jit_stack_free_8", api.failure);
    load(library, api.match, "pcre2_match_8", api.failure);
    load(library, api.get_ovector_pointer, "pcre2_get_ovector_pointer_8", api.failure);
    return api;
}

// The library, loaded once for the run; throws PatternsUnavailable when it
// cannot be.
const Pcre2& pcre2() {
    static const Pcre2 api = loaded_pcre2();
    if (!api.failure.empty()) throw PatternsUnavailable("the regular expressions cannot be read: " + api.failure);
    return api;
}

// Every line's start and end for "^" and "$"; Unicode letters and digits for
// \w, \b and \d; a document that is no well-formed UTF-8 matched all the
// same, its stray bytes matching no character class.
constexpr std::uint32_t compile_options = PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF | PCRE2_MULTILINE;

// A match that backtracks more than this is given up with a message: a
// pattern that nests repetitions can otherwise take years on one line.
constexpr std::uint32_t match_limit = 10'000'000;
constexpr std::size_t jit_stack_bytes = std::size_t{1} << 20;
// A text shorter than this is matched by PCRE2's interpreter: compiling a
// pattern to machine code takes longer (some microseconds a pattern, a
// third of a millisecond for fifty) than matching it over a short text.
constexpr std::size_t jit_text_bytes = 64 * 1024;

using Code = std::shared_ptr<pcre2_code>;

Code compile(std::string_view pattern, int& error, PCRE2_SIZE& offset) {
    pcre2_code* code = pcre2().compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), compile_options,
                                       &error, &offset, nullptr);
    return code ? Code(code, pcre2().code_free) : nullptr;
}

std::string error_words(int error) {
    PCRE2_UCHAR words[256];
    int length = pcre2().get_error_message(error, words, sizeof words);
    return length < 0 ? "error " + std::to_string(error) : std::string(reinterpret_cast<const char*>(words));
}

} // namespace

// Each pattern compiled on its own and matched on its own, the text that
// any of them matches blanked: a match of one may overlap a match of
// another, which one pattern of them all joined as alternatives would not
// find (and a text is read faster once for each pattern that begins with a
// known character than once for all of them joined).
struct CompiledPattern {
    Code code;          // for the interpreter; never changed, so any thread may match with it
    std::string source; // as written, for a message
    // Its machine code, compiled into a copy of its own when a long text
    // is first matched.
    std::once_flag jit_once;
    Code jitted;
};

struct CompiledPatterns {
    std::vector<std::shared_ptr<CompiledPattern>> patterns; // each shared by every set that holds it
};

std::optional<PatternProblem> pattern_problem(std::string_view pattern) {
    int error = 0;
    PCRE2_SIZE offset = 0;
    if (compile(pattern, error, offset)) return std::nullopt;
    return PatternProblem{static_cast<std::size_t>(offset), error_words(error)};
}

namespace {

std::shared_ptr<const CompiledPatterns> compiled_of(const std::vector<std::string>& patterns) {
    auto compiled = std::make_shared<CompiledPatterns>();
    for (const std::string& source : patterns) {
        int error = 0;
        PCRE2_SIZE offset = 0;
        auto pattern = std::make_shared<CompiledPattern>();
        pattern->code = compile(source, error, offset);
        if (!pattern->code)
            throw std::invalid_argument("the pattern " + source + " cannot be compiled: " + error_words(error));
        pattern->source = source;
        compiled->patterns.push_back(std::move(pattern));
    }
    return compiled;
}

// The code to match a text with: the machine code for a long text (made
// now, once, when there is none yet; the interpreter's where that cannot
// be had).
const pcre2_code* code_for(CompiledPattern& pattern, std::size_t text_bytes) {
    if (text_bytes < jit_text_bytes) return pattern.code.get();
    std::call_once(pattern.jit_once, [&] {
        Code copy(pcre2().code_copy(pattern.code.get()), pcre2().code_free);
        if (copy && pcre2().jit_compile(copy.get(), PCRE2_JIT_COMPLETE) == 0) pattern.jitted = std::move(copy);
    });
    return pattern.jitted ? pattern.jitted.get() : pattern.code.get();
}

struct MatchData {
    pcre2_match_data* data = nullptr;
    pcre2_match_context* context = nullptr;
    pcre2_jit_stack* stack = nullptr;
    MatchData(const MatchData&) = delete;
    MatchData& operator=(const MatchData&) = delete;
    explicit MatchData(const pcre2_code* code)
        : data(pcre2().match_data_create_from_pattern(code, nullptr)), context(pcre2().match_context_create(nullptr)),
          stack(pcre2().jit_stack_create(32 * 1024, jit_stack_bytes, nullptr)) {
        if (!data || !context) throw std::bad_alloc();
        pcre2().set_match_limit(context, match_limit);
        if (stack) pcre2().jit_stack_assign(context, nullptr, stack);
    }
    ~MatchData() {
        pcre2().jit_stack_free(stack);
        pcre2().match_context_free(context);
        pcre2().match_data_free(data);
    }
};

bool continues_character(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Every match of one code, in order, added to ranges.
void add_matches(const pcre2_code* code, const std::string& source, std::string_view text, ByteRanges& ranges) {
    MatchData match(code);
    PCRE2_SPTR subject = reinterpret_cast<PCRE2_SPTR>(text.data());
    std::size_t at = 0;
    while (at <= text.size()) {
        std::size_t start = at;
        int got = pcre2().match(code, subject, text.size(), start, 0, match.data, match.context);
        if (got == PCRE2_ERROR_NOMATCH) return;
        if (got == PCRE2_ERROR_NOMEMORY) throw std::bad_alloc();
        if (got < 0)
            throw IgnoreMatchFailure("the ignore pattern " + source + " cannot be matched here: " + error_words(got));
        PCRE2_SIZE* found = pcre2().get_ovector_pointer(match.data);
        // \K can put a match's start after its end.
        std::size_t from = std::min<std::size_t>(found[0], found[1]), to = found[1];
        add_range(ranges, {from, to});
        at = to;
        if (to <= start) {
            // A match of nothing where the search began: the next one is
            // looked for a character on.
            at = start + 1;
            while (at < text.size() && continues_character(text[at])) ++at;
        }
    }
}

ByteRanges joined_ranges(const ByteRanges& a, const ByteRanges& b) {
    ByteRanges all(a.size() + b.size()), joined;
    std::merge(a.begin(), a.end(), b.begin(), b.end(), all.begin(),
               [](const ByteRange& x, const ByteRange& y) { return x.from < y.from; });
    for (const ByteRange& range : all) add_range(joined, range);
    return joined;
}

} // namespace

IgnorePatterns compile_ignore_patterns(std::vector<std::string> patterns) {
    IgnorePatterns compiled;
    if (!patterns.empty()) compiled.compiled = compiled_of(patterns);
    compiled.sources = std::move(patterns);
    return compiled;
}

IgnorePatterns joined_patterns(const IgnorePatterns& a, const IgnorePatterns& b) {
    if (!has_patterns(b)) return a;
    if (!has_patterns(a)) return b;
    IgnorePatterns both;
    both.sources = a.sources;
    both.sources.insert(both.sources.end(), b.sources.begin(), b.sources.end());
    auto compiled = std::make_shared<CompiledPatterns>(*a.compiled);
    compiled->patterns.insert(compiled->patterns.end(), b.compiled->patterns.begin(), b.compiled->patterns.end());
    both.compiled = std::move(compiled);
    return both;
}

ByteRanges ignored_ranges(const IgnorePatterns& patterns, std::string_view text) {
    ByteRanges ranges;
    if (!patterns.compiled) return ranges;
    const std::vector<std::shared_ptr<CompiledPattern>>& all = patterns.compiled->patterns;
    for (std::size_t i = 0; i < all.size(); ++i) {
        ByteRanges these;
        add_matches(code_for(*all[i], text.size()), all[i]->source, text, i == 0 ? ranges : these);
        if (i > 0) ranges = joined_ranges(ranges, these);
    }
    return ranges;
}

void blank_text(std::string& text, const ByteRanges& ranges) {
    blank_ranges(ranges, reinterpret_cast<unsigned char*>(text.data()), text.size(), 0);
}
