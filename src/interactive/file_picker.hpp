// The document picker: a menu of the current directory's files, and a
// template entry on which the user types another directory or wildcard.
#pragma once

#include <string>

// Returns the path of the chosen document: the name itself, or the typed
// template's directory followed by the name. ESC on the template entry ends
// the run with a blank screen (status 0).
std::string file_picker();
