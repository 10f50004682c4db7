// A 64-bit fingerprint of bytes, to tell whether two files hold the same
// bytes without keeping either: the suggester's index made at build time
// keeps those of the master.dic and the word frequencies it was made from.
// It is no defence against bytes chosen to collide, only against a file
// that is another or has changed.
#pragma once

#include <cstdint>
#include <string_view>

// Never 0, so that 0 can stand for "no file".
std::uint64_t fingerprint_of(std::string_view bytes);
