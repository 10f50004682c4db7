// master.dic's words as decoding makes them, in a file made at build time
// (tools/make_master_image) beside the suggester's index. Decoding master.dic
// strictly is most of what a short run does (a list of a small file, an
// editor's first answer); copying the words from this file takes a tenth of
// that. The file is used only when it was made from exactly the bytes of the
// master.dic the run read, and only when it is whole: its header and its
// tables under fingerprints of their own. Any other file is passed over and
// master.dic is decoded as always, so a run never answers from words that
// are not the master.dic's.
#pragma once

#include "dict/word_set.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

constexpr std::string_view master_image_name = "master-words.dat";

// The file's bytes for the words decoded from a master.dic whose bytes have
// the fingerprint (base/fingerprint.hpp) and size given.
std::string encode_master_image(const WordSet& words, std::uint64_t master_fingerprint, std::uint64_t master_size);

// The words an image holds, when it is whole and was made from the
// master.dic of that fingerprint and size; none otherwise.
std::optional<WordSet> master_image_words(std::string_view image, std::uint64_t master_fingerprint,
                                          std::uint64_t master_size);
