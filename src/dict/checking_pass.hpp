// The checking pass: the distinct words of the document, in ascending order,
// merged against master.dic and the personal dictionary, giving the
// unrecognized-word list.
#pragma once

struct WordTreeNode;

// Fills run.unrec_list from run.tree_root.
void check_words();
