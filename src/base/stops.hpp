// Every way the program ends by itself. Wherever a run must end, the code
// that finds out throws one ProgramEnd saying which end it is; run_program
// catches it, shows that end's closing screen, tidies the files as the end
// requires and returns the status. So no layer below the run sequence draws a
// closing screen or knows which files are open, and tests can run whole flows
// in-process.
#pragma once

#include <string>

constexpr int status_ok = 0;
constexpr int status_write_failed = 1;
constexpr int status_output_lost = 2; // what the run printed to standard output was lost
constexpr int status_fatal = 255;
// A project's settings file that cannot be used, in every form: the run ends
// before it starts, with the same status as the forms without a screen.
constexpr int status_unusable_settings = 2;

enum class Ending {
    session,                 // "Thanks for using LEXTRON!" (detail: a line to add, or empty)
    all_clear,               // no unrecognized word: "Your file seems to be fine..."
    information,             // --help or --version printed; no screen
    usage,                   // the usage text (detail: a line that says what was wrong, or empty)
    out_of_memory,           // nothing is closed or deleted
    disk_full,               // a write to the output file failed: it is deleted
    read_failed,             // a read or seek failed: subject is the file, detail the error
    work_file_refused,       // the work file (subject) cannot be created
    document_refused,        // the document (subject) is no text to check: detail says why
    list_file_refused,       // the list file (subject) cannot be created (detail: why, or empty)
    rename_failed,           // subject: where the original is; detail: where the corrected text is
    sync_failed,             // the files were renamed but the disk did not confirm it
    document_changed,        // the document (subject) is not the file that was read; detail: the corrected text
    master_damaged,          // master.dic (subject) does not decode; detail: where and how
    dictionary_failed,       // a .dic (subject) could not be written; detail: the .asc that holds its words
    dictionary_refused,      // the user gave up at a dictionary prompt
    dictionary_unopened,     // a personal dictionary file (subject) cannot be opened; detail: why
    new_dictionary_failed,   // the .asc of a new personal dictionary (subject) could not be written
    dictionary_add_failed,   // the merged .asc (subject) could not be written; the dictionary is unchanged
    dictionary_unconfirmed,  // a pair (subject: its .dic) holds the words, but the disk did not confirm it (detail)
    personal_unopened,       // the personal dictionary (subject) chosen from the menu cannot be opened
    picker_left,             // ESC on the document picker's template entry: a blank screen
    signal,                  // an end signal: the output being written is removed; no screen
    signal_after_correction, // an end signal came once the document (subject) had been corrected
    output_lost,             // standard output did not take what was printed (detail: the system's reason)
    no_terminal,             // a key was needed without a terminal (detail: the message)
};

struct ProgramEnd {
    Ending ending;
    int status;
    std::string subject; // the file the end is about, when there is one
    std::string detail;  // a second name or the system's reason
};

[[noreturn]] void end_session();
// As end_session, with one more line on the closing screen when note is not empty.
[[noreturn]] void end_session_noting(const std::string& note);
[[noreturn]] void end_all_clear();
[[noreturn]] void end_with_information();
[[noreturn]] void stop_usage(const std::string& complaint = {});
// error is the errno of the write or flush that failed.
[[noreturn]] void stop_output_lost(int error);
[[noreturn]] void stop_out_of_memory();
[[noreturn]] void stop_disk_full();
// error is the errno of the failed call.
[[noreturn]] void stop_read_error(const std::string& path, int error);
// reason: a line that says why, or empty.
[[noreturn]] void stop_work_file_refused(const std::string& path, const std::string& reason = {});
// reason: a line that says why.
[[noreturn]] void stop_document_refused(const std::string& path, const std::string& reason);
// reason: a line that says why, or empty.
[[noreturn]] void stop_list_file_refused(const std::string& path, const std::string& reason = {});
[[noreturn]] void stop_rename_failed(const std::string& original_at, const std::string& corrected_at);
[[noreturn]] void stop_sync_failed(const std::string& document, int error);
[[noreturn]] void stop_document_changed(const std::string& document, const std::string& corrected_at);
[[noreturn]] void stop_master_damaged(const std::string& path, const std::string& what);
// The old .dic is as it was; the complete .asc stands beside it.
[[noreturn]] void stop_dictionary_failed(const std::string& dic_path, const std::string& asc_path);
// error is the errno of the failed open.
[[noreturn]] void stop_dictionary_unopened(const std::string& path, int error);
// why: what is wrong with it, in words.
[[noreturn]] void stop_dictionary_unopened(const std::string& path, const std::string& why);
// The old files are as they were; the accepted words are still the
// document's unrecognized words.
[[noreturn]] void stop_new_dictionary_failed(const std::string& asc_path);
[[noreturn]] void stop_dictionary_add_failed(const std::string& asc_path);
// Both files of the pair hold the words, but the directory's sync failed
// (error is its errno).
[[noreturn]] void stop_dictionary_unconfirmed(const std::string& dic_path, int error);
[[noreturn]] void stop_dictionary_refused();
[[noreturn]] void stop_personal_unopened(const std::string& path);
[[noreturn]] void end_from_picker();
// The run ends as the signal asks, with status 128 + signal.
[[noreturn]] void stop_on_signal(int signal);
[[noreturn]] void stop_on_signal_after_correction(int signal, const std::string& document);
// The message goes to standard error as it is; status 255.
[[noreturn]] void stop_without_terminal(const std::string& message);
