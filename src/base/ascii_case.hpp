// Case changes for the system's letters, which are the ASCII letters only:
// bytes from 128 up are never letters, whatever the locale says.
#pragma once

inline char to_lower_ascii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
inline char to_upper_ascii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
