// Texts written into files and reports one line per value: a device name
// (or any other text that comes from outside) may hold a line break or other
// control characters, which would otherwise start a line of its own.
//
// Pure: no GTK, no PortAudio. Any thread.
#pragma once

#include <string>

// `text` (UTF-8) with every control character written out so that the result
// is one line and reads back unchanged: "\n", "\r" and "\t"; "\xHH" for the
// other C0 controls and DEL; "\u0085" style for the C1 controls and the
// line and paragraph separators U+2028 and U+2029; a backslash as "\\".
// Everything else is left as it is.
std::string one_line(const std::string& text);

// A CSV field as RFC 4180 writes it: `field` unchanged, or between double
// quotes with each double quote doubled when it holds a comma, a double quote
// or a line break.
std::string csv_field(const std::string& field);
