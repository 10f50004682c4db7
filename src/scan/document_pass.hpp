// The reading pass: every word of the document once, counted, compared with
// the word before it, and collected in the word tree.
#pragma once

// Fills total_words, unique_words, tree_root and double_words; a document
// without words ends the run through end_session.
void read_document();
