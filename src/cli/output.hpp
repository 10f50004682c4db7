// The standard streams of the forms without a screen: what they write for
// scripts and editors goes to standard output in large pieces and is checked
// once, at the end, as every output file is; what goes wrong goes to standard
// error a line at a time.
#pragma once

#include <string>

// Writes the line, and a line end, to standard error.
void complain(const std::string& line);

// Standard output written in pieces of 64 KiB, not a line at a time.
void buffer_standard_output();

// Flushes standard output: "" when everything written reached it, else the
// line that says it could not be written.
std::string standard_output_failure();
