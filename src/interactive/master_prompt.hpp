// The interactive run's master.dic: found as the screenless forms find it,
// or asked for on the disk prompt until it is there.
#pragma once

#include "dict/master_words.hpp"

// master.dic's words, read whole from the first directory of the search
// order that holds it; until one does, the disk prompt, where Q ends the
// program (status 255). A file that does not decode ends the run through
// stop_master_damaged, naming where it goes wrong.
MasterWords open_master_dictionary();
