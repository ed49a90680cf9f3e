// Picture file names: the pure part of saving the screen.
//
// No GTK here: the save handler reads the controls and hands their values in,
// so the naming rule can be checked without a window. Callable from any
// thread (it touches no shared state).
#pragma once

#include <string>

// Entry index of CBarayakoy for each separator. Any other index, and -1 (no
// active entry), gives no separator.
enum SeparatorChoice : int {
  kSeparatorHyphen = 0,
  kSeparatorUnderscore = 1,
  kSeparatorNothing = 2,
};

// The separator text for a CBarayakoy entry index: "-", "_" or "".
const char* separator_for_choice(int separator_index);

// The file name of a saved picture, from the values of the save controls:
//   base             text of Edosya, used unchanged (it may be empty)
//   numbered         CHBsayieki is on
//   separator_index  active entry index of CBarayakoy (-1 when none)
//   counter          value of SBdsayac, written with at least three digits
//   format           active text of CBbicim ("png", "jpeg", "bmp"), also
//                    the extension
// Result: base [separator counter] "." format; separator and counter appear
// only when `numbered`. With the start-up values: "OND-001.png".
std::string picture_file_name(const std::string& base, bool numbered, int separator_index, int counter,
                              const std::string& format);
