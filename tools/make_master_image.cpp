// Makes the file of master.dic's decoded words, which the program copies
// instead of decoding master.dic at each start (src/dict/master_image.hpp).
// The build runs it into the build tree's data/, and the install puts the
// file beside master.dic.
//
// Usage: make_master_image MASTER_DIC OUTPUT

#include "base/fingerprint.hpp"
#include "dict/master_image.hpp"
#include "dict/master_words.hpp"
#include "tool_files.hpp"

#include <cstdio>
#include <stdexcept>
#include <string>

int main(int argc, char** argv) try {
    if (argc != 3) throw std::runtime_error("usage: make_master_image MASTER_DIC OUTPUT");
    std::string master = bytes_of_file(argv[1]);
    WordSet words = strictly_decoded_master(argv[1], master);
    write_file(argv[2], encode_master_image(words, fingerprint_of(master), master.size()));
    return 0;
} catch (const std::exception& e) {
    std::fprintf(stderr, "make_master_image: %s\n", e.what());
    return 1;
}
