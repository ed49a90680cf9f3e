/*
 * Composes the name of a saved picture, searches for an unused counter value and picks a starting
 * folder, leaving the checks on files and folders to the callbacks passed in.
 */
#include "signal/filename.h"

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
    std::snprintf(digits, sizeof digits, "%03d", counter);
    name += separator_for_choice(separator_index);
    name += digits;
  }
  name += '.';
  name += format;
  return name;
}

int first_free_counter(int from, const std::function<bool(int)>& is_free) {
  // A start below the range is raised to 1, so a result of 0 can't be a counter value; from 1000
  // is_free is never asked.
  for (int value = from < kFirstCounter ? kFirstCounter : from; value <= kLastCounter; ++value)
    if (is_free(value)) return value;
  return 0;
}

std::string start_folder(const char* started_in, const char* pictures, const char* home,
                         const std::function<bool(const char*)>& usable) {
  // The null and empty tests run first, so usable never receives either.
  for (const char* candidate : {started_in, pictures, home})
    if (candidate && *candidate && usable(candidate)) return candidate;
  return "";
}
