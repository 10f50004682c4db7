// lextron --lsp: the language server on standard input and output. Reads
// the messages as they come, handles them in order, and writes the answers
// and notifications, each flushed; what goes wrong on the way is told on
// standard error, and the server goes on unless the stream itself cannot
// be read or written.
#pragma once

#include "engine/check_settings.hpp"

// Runs the server until exit, or the end of the input, and returns the
// status: 0 after shutdown and exit, 1 otherwise. base holds what the
// command line said of the text to read (--every-word, --markdown); the
// client's settings come on top of it.
int run_language_server(const CheckSettings& base);
