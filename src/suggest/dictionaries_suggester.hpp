// The suggester of a check's dictionaries, made at the start of a run that
// suggests. master.dic's index is mapped from the file the build made
// (suggest_index_file.hpp), found beside the master.dic in use or among the
// program's data, when that file was made from exactly this master.dic and
// the word frequencies this run would use; otherwise it is made now, which
// takes a tenth of a second, and the guesses are the same. The personal
// words get their small index now. The models of word pairs and of known
// words are mapped from the first word-pairs.dat and known-words.dat found
// where master.dic is looked for (word_pairs.hpp); without them the guesses
// are ranked by the word alone, and judged by it.
#pragma once

#include "dict/dictionaries.hpp"
#include "suggest/suggester.hpp"

#include <optional>
#include <string>
#include <vector>

Suggester make_suggester(const Dictionaries& dictionaries);

// The suggester of master.dic's words alone, as G offers them: no personal
// dictionary's word is ever offered there.
Suggester make_master_suggester(const MasterWords& master);

// Gives the suggester the models of word pairs and of known words of the
// first sound files found where master.dic is looked for, none for a model
// without one.
void add_word_models(Suggester& suggester);

// The suggester with master.dic's index mapped from the file, which starts
// at once; none when no file fits.
std::optional<Suggester> mapped_suggester(const Dictionaries& dictionaries);
// The suggester with master.dic's index made now, from its words and the
// word frequencies found where master.dic is looked for (without them every
// word counts alike), and the word lists' indexes made now too: it maps no
// file of an index.
Suggester built_suggester(const Dictionaries& dictionaries);

// The suggester without the files that changed under it: a changed model let
// go, a changed index made now from master.dic's words (as built_suggester
// makes it), and the models that did not change kept as they are, so that
// no file's new bytes ever make a guess. (Lines for the user:
// changed_files_lines in engine/messages.hpp, asked before this.)
void let_changed_files_go(Suggester& suggester, const Dictionaries& dictionaries, const ChangedFiles& changed);

// The directories where master.dic's index is looked for, first to last:
// the one of the master.dic in use, then the program's own data.
std::vector<std::string> suggest_index_search_order(const MasterWords& master);

// The index of the first file of the search order that fits the master.dic
// and the word frequencies of this run, mapped; none when no file does.
std::optional<SuggestIndex> mapped_master_index(const MasterWords& master);
