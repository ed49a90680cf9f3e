/*
 * Builds a picture's file name by appending to the base, in order, the separator and counter when
 * numbered, then a dot and the format.
 */
#include "export/filename.h"

#include <cstdio>

const char* separator_for_choice(int separator_index) {
  switch (separator_index) {
    case kSeparatorHyphen:
      return "-";
    case kSeparatorUnderscore:
      return "_";
    default:
      return "";
  }
}

std::string picture_file_name(const std::string& base, bool numbered, int separator_index, int counter,
                              const std::string& format) {
  std::string name = base;
  if (numbered) {
    // The counter never leaves 1..999, so twelve bytes are plenty for any int.
    char digits[16];
    // Pads but does not cut: 7 gives "007", 1000 gives "1000".
    std::snprintf(digits, sizeof digits, "%03d", counter);
    name += separator_for_choice(separator_index);
    name += digits;
  }
  name += '.';
  name += format;
  return name;
}
