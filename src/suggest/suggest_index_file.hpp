// The index of master.dic's words as a file, made at build time
// (tools/make_suggest_index) and mapped by the program, so that a run which
// suggests starts at once instead of building the index first. The file is
// the index's tables as they lie in memory, behind a header that names what
// it was made from: the fingerprints of the master.dic and of the word
// frequencies. A file is used only when it is sound in its header and its
// sizes and was made from exactly the files the run uses; any other is
// passed over, and the index is made at run time instead.
#pragma once

#include "files/mapped_file.hpp"
#include "suggest/suggest_index.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

constexpr std::string_view suggest_index_name = "suggest-index.dat";
// The file's header, its first bytes: what the file holds and where, and
// what it was made from, under a fingerprint of its own.
constexpr std::size_t suggest_index_header_bytes = 264;

// The fingerprints (base/fingerprint.hpp) of the files an index is made
// from; 0 for none.
struct IndexSources {
    std::uint64_t master = 0;      // master.dic's bytes
    std::uint64_t frequencies = 0; // word-frequencies.dat's bytes
};

// The file's bytes for an index and the files it was made from.
std::string encode_suggest_index(const SuggestIndex& index, IndexSources sources);

// The index that a mapped file holds, its views looking into the mapping,
// which it keeps; none when the file is not such a file whole (its header
// in every byte, its layout, its sizes), or was made by another version of
// the program or from other files than sources names. The tables' bytes are
// not read until a search reads them (reading them all would cost more than
// a short run takes), and no byte of them can make a search read outside
// the file; a file changed after it was mapped (files/mapped_file.hpp) is
// no longer intact (index_intact), and what a search found in it is not to
// be given.
std::optional<SuggestIndex> mapped_suggest_index(MappedFile file, IndexSources sources);
