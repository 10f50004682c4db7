// The checking pass: the distinct words of the document, in ascending order,
// merged against master.dic and the personal dictionary, giving the
// unrecognized-word list.
#pragma once

#include "dict/unrec_list.hpp"
#include "scan/word_tree.hpp"

// The unrecognized words of the tree, ascending. master_reader must be open,
// and personal_reader too when personal_in_use.
UnrecList check_words(WordTreeNode* tree_root, bool personal_in_use);
