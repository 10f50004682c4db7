#include "pipe/pipe_mode.hpp"

#include "base/heap_blocks.hpp"
#include "base/stops.hpp"
#include "base/utf8.hpp"
#include "cli/output.hpp"
#include "dict/checking_pass.hpp"
#include "dict/master_dictionary.hpp"
#include "dict/pair_save.hpp"
#include "dict/personal_choice.hpp"
#include "dict/personal_words.hpp"
#include "engine/checker.hpp"
#include "engine/messages.hpp"
#include "engine/project_config.hpp"
#include "engine/text_words.hpp"
#include "engine/vocabulary.hpp"
#include "files/byte_file.hpp"
#include "files/end_signals.hpp"
#include "files/path_compose.hpp"
#include "scan/languages.hpp"
#include "scan/word_scanner.hpp"
#include "suggest/dictionaries_suggester.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <optional>
#include <unistd.h>
#include <utility>

namespace {

bool let_changes_go(PipeSession& session);

constexpr int pipe_status_ok = 0;
constexpr int pipe_status_failed = 2;

// The shortest part of a run-together word that counts as a word of it:
// with shorter ones nearly any misspelling would split into two.
constexpr std::size_t shortest_compound_part = 3;

bool is_compound(const PipeSession& session, std::string_view key) {
    auto holds_part = [&](std::string_view part) {
        return is_known(session.dictionaries, part) || session.session_words.contains(std::string(part));
    };
    for (std::size_t cut = shortest_compound_part; cut + shortest_compound_part <= key.size(); ++cut)
        if (holds_part(key.substr(0, cut)) && holds_part(key.substr(cut))) return true;
    return false;
}

// Whether an answer line is one of a known word, which terse mode leaves out.
std::string known_answer(char mark, const PipeSession& session, const LineWord& word) {
    if (session.terse) return {};
    return session.verbose ? std::string(1, mark) + " " + word.written : std::string(1, mark);
}

std::string offered(const std::vector<std::string>& guesses) {
    std::string list;
    for (const std::string& guess : guesses) list += (list.empty() ? "" : ", ") + guess;
    return list;
}

// The keys of the words of a command's argument ("*word", "@word"): every
// run of letters, for a word that the client names is never skipped.
std::vector<std::string> keys_of(std::string_view line, std::size_t from) {
    std::vector<std::string> keys;
    for (LineWord& word : words_of_line(line, from, SkipRules::every_word)) keys.push_back(std::move(word.key));
    return keys;
}

// Whether the master dictionary or the session's own pair holds the key: a
// word that only a dictionary named with -d or a bundled word list holds is
// still kept in the pair, which the next session may read without them
// (--words none). A list is never written.
bool in_own_dictionaries(const PipeSession& session, std::string_view key) {
    if (holds(session.dictionaries.master.words, key)) return true;
    for (const PersonalWords& pair : session.dictionaries.personal)
        if (pair.path == session.personal_path && holds(pair.words, key)) return true;
    return false;
}

// "*word" and "&word": known from now on, and kept in the personal pair at
// the next save. The dictionaries hold keys, which have no case, so both
// keep the same word.
void keep_words(PipeSession& session, std::string_view line, std::size_t from, PipeAnswer& answer) {
    for (std::string& key : keys_of(line, from)) {
        if (key.size() > static_cast<std::size_t>(max_dict_word)) {
            answer.err += "lextron: " + shown(key) + " is longer than a personal dictionary's words (at most " +
                          std::to_string(max_dict_word) + " letters); it is accepted for this session only\n";
        } else if (!in_own_dictionaries(session, key) &&
                   std::find(session.unsaved.begin(), session.unsaved.end(), key) == session.unsaved.end()) {
            session.unsaved.push_back(key);
        }
        session.session_words.insert(std::move(key));
    }
}

void accept_words(PipeSession& session, std::string_view line, std::size_t from) {
    for (std::string& key : keys_of(line, from)) session.session_words.insert(std::move(key));
}

// Whether a save that failed was made nonetheless (its .asc holds the words,
// which every reader takes): the words stay waiting, and the next save
// finishes it.
bool save_made(const ProgramEnd& end) {
    return end.ending == Ending::dictionary_failed || end.ending == Ending::dictionary_unconfirmed;
}

// "#": the words kept since the last save, merged into the pair. A failure
// says what the disk holds and leaves the words waiting for the next save.
void save_words(PipeSession& session, PipeAnswer& answer) {
    if (session.unsaved.empty()) return;
    if (session.personal_path.empty()) {
        answer.err += "lextron: no personal dictionary to keep the words in (-p FILE names one); they are "
                      "accepted for this session\n";
        return;
    }
    try {
        try {
            write_words_into_pair(session.personal_path, session.unsaved);
        } catch (const std::bad_alloc&) {
            stop_out_of_memory();
        }
    } catch (const ProgramEnd& end) {
        std::string message = end_message(end, "the dictionary could not be written");
        answer.err += save_made(end) ? "lextron: " + message + "; the next save writes the words again\n"
                                     : "lextron: the personal dictionary was not saved: " + message +
                                           "; the words wait for the next save\n";
        return;
    }
    session.unsaved.clear();
}

// The line with what the session's ignore patterns match in its text (from
// from on) blanked; the line as it is when there are none. A pattern that
// cannot be matched is said in err, and the line is read as it is.
std::string_view without_ignored(const PipeSession& session, std::string_view line, std::size_t from,
                                 std::string& blanked, std::string& err) {
    if (!has_patterns(session.ignore) || from >= line.size()) return line;
    try {
        ByteRanges ranges = ignored_ranges(session.ignore, line.substr(from));
        if (ranges.empty()) return line;
        blanked.assign(line.substr(from));
        blank_text(blanked, ranges);
        blanked.insert(0, line.substr(0, from));
        return blanked;
    } catch (const IgnoreMatchFailure& failure) {
        err += "lextron: " + std::string(failure.what()) + "\n";
        return line;
    }
}

// The bytes of a piece's end kept for the next piece's first words: twice
// the reach of the words around, so that a word cut at the kept bytes' start
// is never taken for the word before.
constexpr std::size_t kept_piece_bytes = 2 * words_around_reach;

// Whether the word after one whose text after it is blanks to the end of a
// piece may stand in the next piece: the blanks run to the piece's end
// within the reach of the words around.
bool after_word_in_next_piece(std::string_view after) {
    return after.size() < words_around_reach && blanks_between_words(after);
}

// The key of the word that begins the next piece, beside a word that ended
// the last one with blanks after it: as words_around finds it in the whole
// line.
std::string key_after_blanks(std::string_view blanks, std::string_view piece) {
    std::string text = "x" + std::string(blanks) + std::string(piece.substr(0, words_around_reach + 1));
    return words_around(text, 0, 1).after;
}

// The answers of the words of a line, or of a piece of one: their offsets
// count the characters of the line's pieces before it too. The blank line
// ends the line's answers once its last piece is answered. An unrecognized
// word's guesses are ranked by the words beside it, across the pieces of a
// long line too: the piece begins after the bytes kept from the one before,
// and a word that ends a piece with only blanks after it is answered with
// the next piece, once the word after it is known.
PipeAnswer answer_text(PipeSession& session, std::string_view line, std::size_t from, bool line_ends,
                       const EarlyAnswers& early) {
    PipeAnswer answer;
    bool written = true;
    std::string blanked;
    line = without_ignored(session, line, from, blanked, answer.err);
    // The words answered since answers were last written: when a file of the
    // suggester changed while they were answered, they are answered again
    // without it before any is written.
    std::vector<LineWord> unwritten;
    auto trusted = [&] {
        if (!session.suggester || !let_changes_go(session)) return;
        answer.out.clear();
        for (const LineWord& word : unwritten)
            if (std::string text = answer_word(session, word); !text.empty()) (answer.out += text) += '\n';
    };
    auto give = [&](LineWord word) {
        if (!written) return;
        if (std::string text = answer_word(session, word); !text.empty()) (answer.out += text) += '\n';
        unwritten.push_back(std::move(word));
        if (early && answer.out.size() >= answers_written_early) {
            trusted();
            written = early(answer.out);
            answer.out.clear();
            unwritten.clear();
        }
    };
    if (session.waiting) {
        LineWord waiting = std::move(*session.waiting);
        session.waiting.reset();
        waiting.around.after = key_after_blanks(session.waiting_blanks, line.substr(from));
        give(std::move(waiting));
    }
    // The piece after the bytes kept from the line's pieces before it.
    std::string joined;
    std::string_view text = line;
    std::size_t kept = session.piece_tail.size();
    if (kept > 0) text = joined = session.piece_tail + std::string(line);
    for_each_line_word(line, from, session.rules, [&](LineWord& word) {
        if (!written) return;
        word.offset += session.line_characters;
        if (!pipe_knows(session, word.key)) {
            if (!session.suggester) ready_suggester(session);
            word.around = words_around(text, kept + word.byte_offset, word.bytes);
            std::string_view after = text.substr(kept + word.byte_offset + word.bytes);
            if (!line_ends && word.around.after.empty() && after_word_in_next_piece(after)) {
                session.waiting_blanks = std::string(after);
                session.waiting = std::move(word);
                return;
            }
        }
        give(std::move(word));
    });
    if (written) trusted();
    if (written && line_ends) answer.out += "\n";
    if (!line_ends) {
        session.line_characters += characters_in(line);
        session.piece_tail = std::string(text.substr(text.size() - std::min(text.size(), kept_piece_bytes)));
    } else {
        session.piece_tail.clear();
    }
    answer.lost = !written;
    answer.err += std::exchange(session.notices, {});
    return answer;
}

// The personal pair read into the session; the line for standard error when
// it is there but cannot be used, else "". A pair that is not there yet is
// made at the first save.
std::string read_personal_pair_of(PipeSession& session) {
    if (session.personal_path.empty()) return {};
    PersonalReading reading = read_personal_pair(session.personal_path);
    switch (reading.state) {
    case PairState::absent: return {};
    case PairState::lextron:
        session.dictionaries.personal.push_back(PersonalWords{session.personal_path, std::move(reading.words)});
        return {};
    case PairState::unreadable:
        return "lextron: the personal dictionary " + shown(session.personal_path) +
               " cannot be read: " + shown(reading.problem);
    case PairState::foreign: break;
    }
    return "lextron: " + shown(reading.problem) + "; it is not used (-p names another)";
}

// A dictionary that -d names is used when it is a LEXTRON pair; a client's
// language name (en_US, english) or another program's dictionary is not
// LEXTRON's, and the master dictionary serves.
void read_named_pair(PipeSession& session, const std::string& named) {
    if (named.empty()) return;
    std::string path;
    PersonalReading reading = read_named_dictionary(named, path);
    if (reading.state == PairState::lextron)
        session.dictionaries.personal.push_back(PersonalWords{path, std::move(reading.words)});
}

// The session's dictionaries; the line for standard error when they cannot
// be had, else "".
// The current directory's settings file, if any, and the command line's.
std::string open_session(PipeSession& session, const CommandLine& line) {
    RunSettings run = run_settings_of(line);
    std::shared_ptr<const CheckSettings> settings;
    try {
        settings = settings_for(run, configured_path(run, "-"));
    } catch (const ConfigError& error) {
        return "lextron: " + std::string(error.what());
    }
    // The settings file's dictionaries come first and must be had; a name
    // that a client passes with -d may be its own language's.
    std::size_t from_file = settings->dictionaries.size() - line.settings.dictionaries.size();
    try {
        session.dictionaries.master = open_settings_master(*settings);
        add_settings_word_lists(session.dictionaries, *settings);
        for (std::size_t i = 0; i < from_file; ++i)
            add_personal_dictionary(session.dictionaries, settings->dictionaries[i]);
        add_plain_lists(session.dictionaries, *settings);
    } catch (const CheckerUnavailable& unavailable) {
        return "lextron: " + std::string(unavailable.what());
    }
    for (std::size_t i = from_file; i < settings->dictionaries.size(); ++i)
        read_named_pair(session, settings->dictionaries[i]);
    if (!line.personal_pair.empty() && !names_a_dictionary_file(line.personal_pair))
        return "lextron: -p " + shown(line.personal_pair) + " names no dictionary file (it names a directory)";
    session.personal_path =
        !line.personal_pair.empty() ? compose_path(".dic", line.personal_pair) : default_personal_path();
    session.run_together = line.run_together;
    session.rules = rules_for(*settings, "-");
    session.ignore = settings->ignore;
    if (session.rules.language != Language::none)
        add_language_list(session.dictionaries, *settings, language_name(session.rules.language));
    return read_personal_pair_of(session);
}

bool write_out(std::string_view text) {
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
}

void write_err(std::string_view text) {
    if (!text.empty()) std::fwrite(text.data(), 1, text.size(), stderr);
}

// Writes what a line or a piece of one made the program say; false when
// its answers could not be written.
bool write_answer(const PipeAnswer& answer) {
    write_err(answer.err);
    return !answer.lost && write_out(answer.out);
}

// Reads standard input to its end, handing take each line without its line
// end (ends true). A line is held until its end comes, up to
// longest_line_held bytes of it: beyond that it is handed a piece at a time
// (ends false), so that a line without end (a file of zeros, a stream that
// never sends a line end) costs no more. A last line without its line end
// is still a line, handed when it holds bytes or line_open says a line is
// under way. pipe_status_failed when the input cannot be read or take says
// to stop.
int take_input_lines(const std::function<bool(std::string_view text, bool ends)>& take,
                     const std::function<bool()>& line_open) {
    std::string pending;
    char bytes[1 << 16];
    for (;;) {
        ssize_t got = ::read(STDIN_FILENO, bytes, sizeof bytes);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            complain("lextron: standard input cannot be read: " + std::string(std::strerror(errno)));
            return pipe_status_failed;
        }
        if (got == 0) break;
        // Only the bytes just read can hold a line end: a long line that comes
        // in many reads is not searched again from its start.
        std::size_t searched = pending.size();
        pending.append(bytes, static_cast<std::size_t>(got));
        std::size_t start = 0;
        for (std::size_t end; (end = pending.find('\n', searched)) != std::string::npos; start = searched = end + 1)
            if (!take(std::string_view(pending).substr(start, end - start), true)) return pipe_status_failed;
        while (pending.size() - start > longest_line_held) {
            std::string_view piece = line_piece(std::string_view(pending).substr(start, longest_line_held));
            if (!take(piece, false)) return pipe_status_failed;
            start += piece.size();
        }
        pending.erase(0, start);
    }
    if ((!pending.empty() || line_open()) && !take(pending, true)) return pipe_status_failed;
    return pipe_status_ok;
}

// Answers each line before the next is read, flushed, since a client waits
// for each answer.
int pipe_loop(PipeSession& session) {
    if (!write_out(std::string(pipe_version_line) + "\n")) return pipe_status_failed;
    return take_input_lines([&](std::string_view text,
                                bool ends) { return write_answer(answer_line_piece(session, text, ends, write_out)); },
                            [&] { return session.line_in_progress; });
}

int pipe_mode(const CommandLine& line) {
    hand_large_blocks_back();
    PipeSession session;
    if (std::string failure = open_session(session, line); !failure.empty()) {
        complain(failure);
        return pipe_status_failed;
    }
    const SlipCheck slips = slip_check_of(session.dictionaries);
    session.rules.slips = &slips;
    // The index that the build made is mapped at once. Without one that
    // fits, it is made in a thread while this one answers: nothing changes
    // the dictionaries from here on, so the thread may read them, and the
    // session outlives it, since the future's end waits for the thread.
    session.suggester = mapped_suggester(session.dictionaries);
    if (!session.suggester) {
        // The thread starts with the end signals held and keeps them so: an
        // end signal comes to this thread, which holds it back while it saves.
        EndSignalsHeld held;
        session.suggester_being_made = std::async(std::launch::async, built_suggester, std::cref(session.dictionaries));
    }
    int status = pipe_loop(session);
    if (status != pipe_status_ok && std::ferror(stdout))
        complain("lextron: standard output cannot be written: " + std::string(std::strerror(errno)));
    // A session that ends before its index is made (a script that asks
    // about a word or two) does not wait for it: every answer is written
    // and every save done, so nothing is left to finish or remove.
    if (session.suggester_being_made.valid() &&
        session.suggester_being_made.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        std::fflush(stdout);
        std::_Exit(status);
    }
    return status;
}

// -l: the words of standard input that the check does not know, one a line
// as written, in the order they come, each time it comes.
// -l with ignore patterns: they are matched a line at a time (a line too
// long to hold a piece at a time, as -a reads one), so that an input
// without end is read in bounded memory; a word that a hyphen joins across
// two lines is then read as its two halves. The unknown words go to out.
bool list_line_words(PipeSession& session, std::string_view text, std::string& out) {
    std::string blanked, err;
    text = without_ignored(session, text, 0, blanked, err);
    if (!err.empty()) {
        std::fwrite(err.data(), 1, err.size(), stderr);
        return false;
    }
    for_each_line_word(text, 0, session.rules, [&](LineWord& word) {
        if (!word.key.empty() && !passes_check(session.dictionaries, word.key)) (out += word.written) += '\n';
    });
    return std::fwrite(out.data(), 1, out.size(), stdout) == out.size() && (out.clear(), true);
}

int list_lines(PipeSession& session) {
    std::string out;
    return take_input_lines([&](std::string_view text, bool) { return list_line_words(session, text, out); },
                            [] { return false; });
}

int list_words_mode(const CommandLine& line) {
    PipeSession session;
    if (std::string failure = open_session(session, line); !failure.empty()) {
        complain(failure);
        return pipe_status_failed;
    }
    const SlipCheck slips = slip_check_of(session.dictionaries);
    session.rules.slips = &slips;
    buffer_standard_output();
    int status = pipe_status_ok;
    if (has_patterns(session.ignore)) {
        status = list_lines(session);
    } else {
        InFile doc;
        in_adopt(doc, STDIN_FILENO, "-", 1 << 16, ctrl_z);
        Piece piece;
        ScanState reading{session.rules};
        while (next_piece(doc, reading, piece, max_word_length)) {
            std::string key(without_possessive(piece.key_word));
            if (key.empty() || passes_check(session.dictionaries, key)) continue;
            std::string written = split_piece(piece.piece_text, key).shown_word + "\n";
            std::fwrite(written.data(), 1, written.size(), stdout);
        }
        in_close(doc);
    }
    if (std::string failure = standard_output_failure(); !failure.empty()) {
        complain(failure);
        return pipe_status_failed;
    }
    return status;
}

} // namespace

std::vector<LineWord> words_of_line(std::string_view line, std::size_t from, SkipRules rules) {
    std::vector<LineWord> words;
    for_each_line_word(line, from, rules, [&](LineWord& word) { words.push_back(std::move(word)); });
    return words;
}

void for_each_line_word(std::string_view line, std::size_t from, SkipRules rules,
                        const std::function<void(LineWord&)>& visit) {
    if (from >= line.size()) return;
    ScanState reading{rules};
    // A long line's characters are counted once, from one word to the next.
    std::size_t counted_to = 0, characters = 0;
    for_each_text_word(
        line.substr(from), reading,
        [&](TextWord& found) {
            characters += characters_in(line.substr(counted_to, found.offset - counted_to));
            counted_to = found.offset;
            LineWord word{std::move(found.key), std::move(found.written), characters};
            word.byte_offset = static_cast<std::size_t>(found.offset);
            word.bytes = static_cast<std::size_t>(found.length);
            visit(word);
        },
        from);
}

bool pipe_knows(const PipeSession& session, std::string_view key) {
    if (passes_check(session.dictionaries, key)) return true;
    return !session.session_words.empty() && session.session_words.contains(std::string(key));
}

namespace {

void note_passed_over(PipeSession& session) {
    for (const std::string& line : passed_over_lines(*session.suggester)) session.notices += line + "\n";
}

// The files of the suggester that changed while it was in use are let go,
// and the notices say so; whether any had.
bool let_changes_go(PipeSession& session) {
    ChangedFiles changed = changed_files(*session.suggester);
    if (!changed.any()) return false;
    for (const std::string& line : changed_files_lines(*session.suggester, changed)) session.notices += line + "\n";
    let_changed_files_go(*session.suggester, session.dictionaries, changed);
    if (changed.index) note_passed_over(session);
    return true;
}

// The candidates of the key, from the files as they were when the suggester
// was made.
WordCandidates trusted_candidates(PipeSession& session, std::string_view key) {
    WordCandidates candidates = key_candidates(ready_suggester(session), key, most_pipe_guesses);
    if (!let_changes_go(session)) return candidates;
    return key_candidates(*session.suggester, key, most_pipe_guesses);
}

} // namespace

const Suggester& ready_suggester(PipeSession& session) {
    if (!session.suggester) {
        session.suggester = session.suggester_being_made.valid() ? session.suggester_being_made.get()
                                                                 : make_suggester(session.dictionaries);
        note_passed_over(session);
    }
    return *session.suggester;
}

std::vector<std::string> session_guesses(PipeSession& session, std::string_view key, std::string_view written,
                                         const WordContext& context) {
    std::string held(key);
    auto found = session.guessed.find(held);
    if (found == session.guessed.end()) {
        if (session.guessed.size() >= most_remembered_guesses) session.guessed.clear();
        found = session.guessed.emplace(std::move(held), trusted_candidates(session, key)).first;
    }
    // The line's answers are asked whether the model of pairs that ranked
    // them changed meanwhile before they are written (answer_text).
    return guesses_in_context(ready_suggester(session), found->second, written, most_pipe_guesses, context);
}

std::string answer_word(PipeSession& session, const LineWord& word) {
    if (pipe_knows(session, word.key)) return known_answer('*', session, word);
    if (session.run_together && is_compound(session, word.key)) return known_answer('-', session, word);
    std::vector<std::string> guesses =
        session_guesses(session, word.key, word.written, {word.around.before, word.around.after});
    std::string offset = std::to_string(word.offset);
    if (guesses.empty()) return "# " + word.written + " " + offset;
    return "& " + word.written + " " + std::to_string(guesses.size()) + " " + offset + ": " + offered(guesses);
}

PipeAnswer answer_line(PipeSession& session, std::string_view line, const EarlyAnswers& early) {
    return answer_line_piece(session, line, true, early);
}

std::string_view line_piece(std::string_view held) {
    if (held.empty()) return held;
    std::size_t cut = held.size();
    while (cut > 0 && !is_token_delimiter(static_cast<unsigned char>(held[cut - 1]))) --cut;
    if (cut > 0) return held.substr(0, cut);
    // One token longer than the piece: cut before its last character when
    // the piece holds only a part of it.
    auto byte = [&](std::size_t at) { return static_cast<unsigned char>(held[at]); };
    std::size_t last = held.size() - 1;
    while (last > 0 && held.size() - last < 4 && (byte(last) & 0xC0) == 0x80) --last;
    bool cut_short = last > 0 && byte(last) >= 0xC0 && decode_utf8(held.substr(last)).length == 0;
    return held.substr(0, cut_short ? last : held.size());
}

PipeAnswer answer_line_piece(PipeSession& session, std::string_view piece, bool line_ends, const EarlyAnswers& early) {
    // The command is the line's first byte; the pieces after the first are
    // read as it says, from their first byte.
    bool first = !session.line_in_progress;
    if (first) session.line_command = piece.empty() ? '\0' : piece[0];
    session.line_in_progress = !line_ends;
    std::size_t from = first ? 1 : 0;
    PipeAnswer answer;
    switch (session.line_command) {
    case '*':
    case '&': keep_words(session, piece, from, answer); break;
    case '@': accept_words(session, piece, from); break;
    case '#':
        if (first) save_words(session, answer);
        break;
    case '!': session.terse = true; break;
    case '%':
        session.terse = false;
        session.verbose = false;
        break;
    case '`': session.verbose = true; break;
    // The formatter and the character set: the words are read by the one
    // rule of every mode, whatever the text's format.
    case '+':
    case '-':
    case '~': break;
    case '^': answer = answer_text(session, piece, from, line_ends, early); break;
    default: answer = answer_text(session, piece, 0, line_ends, early);
    }
    if (line_ends) session.line_characters = 0;
    return answer;
}

std::string default_personal_path() { return default_personal_pair(); }

int run_pipe_mode(const CommandLine& line) {
    if (line.form == CommandForm::pipe_banner) {
        std::string text = std::string(pipe_version_line) + "\n";
        if (write_out(text)) return pipe_status_ok;
        complain("lextron: standard output cannot be written: " + std::string(std::strerror(errno)));
        return pipe_status_failed;
    }
    SearchOnlyWhenNamed search;
    try {
        try {
            return line.form == CommandForm::pipe ? pipe_mode(line) : list_words_mode(line);
        } catch (const std::bad_alloc&) {
            stop_out_of_memory();
        }
    } catch (const ProgramEnd& end) {
        std::fflush(stdout);
        complain("lextron: " + end_message(end, "the session could not go on"));
        return pipe_status_failed;
    }
}
