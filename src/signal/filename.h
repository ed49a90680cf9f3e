// Picture file names and where they go: the pure part of saving the screen.
//
// No GTK here: the save handler reads the controls and hands their values in,
// so the naming rule can be checked without a window. Callable from any
// thread (it touches no shared state).
#pragma once

#include <functional>
#include <string>

// The range of the counter SBdsayac.
constexpr int kFirstCounter = 1;
constexpr int kLastCounter = 999;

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

// The first counter value from `from` up to kLastCounter for which
// `is_free(value)` holds, asked in that order; 0 when none does (a `from`
// above kLastCounter included). A numbered save takes it, so it never
// replaces a file of an earlier save or of another program.
int first_free_counter(int from, const std::function<bool(int)>& is_free);

// The folder pictures go into at start-up: the first of `started_in` (the
// folder the program was started in; null when it was removed since),
// `pictures` (the user's Pictures folder, null when none is set) and `home`
// that `usable` says is a folder the user may write to; "" when none is
// (the file chooser then keeps its own folder).
std::string start_folder(const char* started_in, const char* pictures, const char* home,
                         const std::function<bool(const char*)>& usable);
