// lextron -a: the pipe protocol that editors and mail programs speak to a
// spelling checker. The program prints a version line, then reads lines:
// each line of text gets one answer for each of its words and a blank line
// after them; a line that begins with a command character asks for
// something else (a word kept in the personal dictionary or accepted for the
// session, a save, terse or verbose answers). lextron -l prints the
// unrecognized words of standard input, as written, in the order they come,
// which is how the same clients check a long text at once.
//
// The line handling is free functions over a PipeSession, so that tests can
// drive a whole session with strings; run_pipe_mode only reads, writes and
// flushes.
#pragma once

#include "cli/command_line.hpp"
#include "dict/dictionaries.hpp"
#include "engine/text_words.hpp"
#include "scan/ignore_patterns.hpp"
#include "scan/skip_rules.hpp"
#include "suggest/suggester.hpp"

#include <cstddef>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// The first line of a session and what -v prints: clients read the version
// of the protocol from it, and the program's own name after it.
constexpr std::string_view pipe_version_line = "@(#) International Ispell Version 3.1.20 (but really LEXTRON 5.01)";

// A word of a line, found by the scanner's rule as every other mode finds it.
struct LineWord {
    std::string key;             // what the check looks up: the word's key, without a possessive's 's
    std::string written;         // the word's bytes in the line, case and accents kept, without that 's
    std::size_t offset;          // the characters of the line before it, a UTF-8 character counting one
    std::size_t byte_offset = 0; // its first letter's byte in the line
    std::size_t bytes = 0;       // its bytes in the line
    WordsAround around = {};     // the words beside it, which rank its guesses (an unrecognized word's)
};

// The state of one client's session.
struct PipeSession {
    Dictionaries dictionaries;                     // master.dic and the pairs read at the start
    std::string personal_path;                     // the .dic of the pair that "#" saves into; "" for none
    std::unordered_set<std::string> session_words; // keys accepted with "@", or kept with "*" or "&"
    std::vector<std::string> unsaved;              // keys kept with "*" or "&" since the last save
    bool terse = false;                            // "!": known words get no answer
    bool verbose = false;                          // "`": the answer of a known word names it
    bool run_together = false;                     // -C: two known words run together are a word
    SkipRules rules = SkipRules::plain;            // which text of a line is no words
    IgnorePatterns ignore;                         // text of a line that holds no words, whatever it is
    // The suggester of the dictionaries, for the guesses. Its index of
    // master.dic is mapped from the file the build made; when no such file
    // fits, making the index takes far longer than starting does, so a
    // session starts making it in a thread of its own and answers known
    // words meanwhile, and the first unrecognized word waits for it.
    std::optional<Suggester> suggester;
    std::future<Suggester> suggester_being_made; // valid until suggester is taken from it
    // The candidates found so far, by key, each ranked again by the words
    // around each time its word comes: a text sent whole repeats its
    // misspellings, and finding a word's candidates costs a tenth of a
    // millisecond and more, where the answers of known words cost next to
    // nothing. Nothing a session does changes them: the suggester is made
    // once (and made again without a file of its that changes under the
    // session; the candidates held were found in the file as it was). At
    // most most_remembered_guesses keys are held.
    std::unordered_map<std::string, WordCandidates> guessed;
    // Lines for standard error, each ended, that the session has yet to
    // write: what the making of the suggester passed over.
    std::string notices;
    // A line too long to be held, answered a piece at a time: whether one
    // is under way, its command character, and the characters of it
    // answered so far, which the offsets of its later words count.
    bool line_in_progress = false;
    char line_command = '\0';
    std::size_t line_characters = 0;
    // The last bytes of the line's pieces so far, where the word before the
    // next piece's first word stands; and the unrecognized word that ended
    // the last piece with only blanks after it, whose answer waits for the
    // word after it in the next piece.
    std::string piece_tail;
    std::optional<LineWord> waiting;
    std::string waiting_blanks; // the blanks after the waiting word in its piece
};

constexpr std::size_t most_remembered_guesses = std::size_t{1} << 14;

// The words of line from byte from on (after a command character), read by
// the rules (each line on its own); offsets count from the line's first byte.
std::vector<LineWord> words_of_line(std::string_view line, std::size_t from, SkipRules rules);

// The same words given to visit one at a time, none held: a line of
// millions of words costs no record of each.
void for_each_line_word(std::string_view line, std::size_t from, SkipRules rules,
                        const std::function<void(LineWord&)>& visit);

// Whether the session counts the key as a word: the check's rule, or a word
// accepted or kept in this session.
bool pipe_knows(const PipeSession& session, std::string_view key);

// An unrecognized word is offered at most this many guesses, best first,
// each written in the case of the word (`Teh` gives `The`, `TEH` `THE`).
constexpr std::size_t most_pipe_guesses = 10;

// The session's suggester once it is made: taken from the thread that makes
// it, or made now from the dictionaries when none does. What its making
// passed over is added to the notices.
const Suggester& ready_suggester(PipeSession& session);

// The guesses of the session's suggester for the key, best first in the
// words around, its candidates remembered for it. When a file of the
// suggester (its index or a model) changed while the candidates were found,
// they are found again by a suggester without it, which serves from then
// on, and the notices say so; a line's answers are asked the same before
// they are written, since the model of pairs ranks them.
std::vector<std::string> session_guesses(PipeSession& session, std::string_view key, std::string_view written,
                                         const WordContext& context = {});

// The answer line of one word, without its line end; "" when terse mode
// leaves a known word without one. An unrecognized word needs the session's
// suggester ready.
std::string answer_word(PipeSession& session, const LineWord& word);

// What one line of input makes the program write: to standard output (the
// answers, each line ended) and to standard error (a save that failed, a
// word that cannot be kept).
struct PipeAnswer {
    std::string out;
    std::string err;
    bool lost = false; // answers written early could not be written
};

// Where the answers of a long line go while the line is answered, a
// piece of at least answers_written_early bytes at a time: false when they
// could not be written. Without one, every answer waits in PipeAnswer::out.
using EarlyAnswers = std::function<bool(std::string_view)>;
constexpr std::size_t answers_written_early = std::size_t{1} << 16;

// Answers one line (without its line end), carrying out its command. A line
// of many words has its answers handed to early as they come, so that they
// are never held whole; false from it ends the line's answers, lost.
PipeAnswer answer_line(PipeSession& session, std::string_view line, const EarlyAnswers& early = {});

// A line longer than this is not held whole: it is answered a piece at a
// time as it comes.
constexpr std::size_t longest_line_held = std::size_t{1} << 20;

// The piece of a line to answer now, of the bytes of it held: up to the
// last byte that ends a token, so that no word and no token that the rules
// judge is cut in two; the bytes held, less a UTF-8 character cut short,
// when all of them are one token.
std::string_view line_piece(std::string_view held);

// Answers a piece of a line as answer_line answers the line: its command is
// the line's first byte, its words' offsets count from the line's first
// byte, and the blank line follows the answers of the piece that ends the
// line (line_ends). A line answered in pieces gets the answers that it
// would get whole.
PipeAnswer answer_line_piece(PipeSession& session, std::string_view piece, bool line_ends,
                             const EarlyAnswers& early = {});

// The pair that the session keeps words in when no -p names one: personal in
// the LEXTRON directory, else .lextron in the home directory; "" when
// neither is set.
std::string default_personal_path();

// Runs -a, -l, -v or -vv and returns the exit status: 0 at the end of the
// input (-l: whether or not a word is unrecognized, as its clients expect),
// 2 when master.dic or the personal pair cannot be had or the output cannot
// be written.
int run_pipe_mode(const CommandLine& line);
