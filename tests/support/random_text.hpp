// Random documents for the tests that must hold on any text, weighted
// towards the bytes whose handling differs.
#pragma once

#include <cstddef>
#include <string>

// Bytes: letters, apostrophes, hyphens, CR and LF, blanks, control bytes,
// bytes from 128 up and NUL.
std::string random_document(unsigned seed, std::size_t size);

// The same with UTF-8 letters, apostrophes and other characters, and the
// bytes of cut and broken sequences, in the mix.
std::string random_utf8_document(unsigned seed, std::size_t size);
