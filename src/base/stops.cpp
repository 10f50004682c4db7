/*
 * Turns each way the run can end into one thrown ProgramEnd. Each named function fixes the ending
 * and its status and decides which argument becomes the subject and which the detail; end then
 * builds the value and throws it. None of them returns, so control leaves through the caller's
 * destructors up to whatever catches ProgramEnd.
 */
#include "base/stops.hpp"

#include <cstring>

namespace {
// The strings are taken by value and moved into the thrown object, which therefore owns its text
// after the caller's locals are unwound.
[[noreturn]] void end(Ending ending, int status, std::string subject = {}, std::string detail = {}) {
    throw ProgramEnd{ending, status, std::move(subject), std::move(detail)};
}
} // namespace

void end_session() { end(Ending::session, status_ok); }
// The empty braces leave the subject empty, so that the note lands in detail; an empty note gives
// the same end as end_session.
void end_session_noting(const std::string& note) { end(Ending::session, status_ok, {}, note); }
void end_all_clear() { end(Ending::all_clear, status_ok); }
void end_with_information() { end(Ending::information, status_ok); }
void stop_usage(const std::string& complaint) { end(Ending::usage, status_fatal, {}, complaint); }
// strerror's text is copied into a std::string at once, since a later call may overwrite its
// buffer.
void stop_output_lost(int error) { end(Ending::output_lost, status_output_lost, {}, std::strerror(error)); }
void stop_out_of_memory() { end(Ending::out_of_memory, status_fatal); }
void stop_disk_full() { end(Ending::disk_full, status_write_failed); }
void stop_read_error(const std::string& path, int error) {
    end(Ending::read_failed, status_write_failed, path, std::strerror(error));
}
void stop_work_file_refused(const std::string& path, const std::string& reason) {
    end(Ending::work_file_refused, status_fatal, path, reason);
}
void stop_document_refused(const std::string& path, const std::string& reason) {
    end(Ending::document_refused, status_fatal, path, reason);
}
// Status 1 here, where a refused work file or document gives 255.
void stop_list_file_refused(const std::string& path, const std::string& reason) {
    end(Ending::list_file_refused, status_write_failed, path, reason);
}
void stop_rename_failed(const std::string& original_at, const std::string& corrected_at) {
    end(Ending::rename_failed, status_write_failed, original_at, corrected_at);
}
void stop_sync_failed(const std::string& document, int error) {
    end(Ending::sync_failed, status_write_failed, document, std::strerror(error));
}
void stop_document_changed(const std::string& document, const std::string& corrected_at) {
    end(Ending::document_changed, status_write_failed, document, corrected_at);
}
void stop_master_damaged(const std::string& path, const std::string& what) {
    end(Ending::master_damaged, status_fatal, path, what);
}
void stop_dictionary_failed(const std::string& dic_path, const std::string& asc_path) {
    end(Ending::dictionary_failed, status_write_failed, dic_path, asc_path);
}
void stop_dictionary_unopened(const std::string& path, int error) {
    end(Ending::dictionary_unopened, status_write_failed, path, std::strerror(error));
}
void stop_dictionary_unopened(const std::string& path, const std::string& why) {
    end(Ending::dictionary_unopened, status_write_failed, path, why);
}
// The .asc is the subject here, while stop_dictionary_failed carries it as the detail.
void stop_new_dictionary_failed(const std::string& asc_path) {
    end(Ending::new_dictionary_failed, status_write_failed, asc_path);
}
void stop_dictionary_add_failed(const std::string& asc_path) {
    end(Ending::dictionary_add_failed, status_write_failed, asc_path);
}
void stop_dictionary_unconfirmed(const std::string& dic_path, int error) {
    end(Ending::dictionary_unconfirmed, status_write_failed, dic_path, std::strerror(error));
}
void stop_dictionary_refused() { end(Ending::dictionary_refused, status_fatal); }
void stop_personal_unopened(const std::string& path) { end(Ending::personal_unopened, status_fatal, path); }
void end_from_picker() { end(Ending::picker_left, status_ok); }
// The shell's convention for a death by signal: SIGINT (2) gives 130, SIGTERM (15) gives 143.
void stop_on_signal(int signal) { end(Ending::signal, 128 + signal); }
// The status equals stop_on_signal's, so only the ending and the subject tell the two apart.
void stop_on_signal_after_correction(int signal, const std::string& document) {
    end(Ending::signal_after_correction, 128 + signal, document);
}
void stop_without_terminal(const std::string& message) { end(Ending::no_terminal, status_fatal, {}, message); }
