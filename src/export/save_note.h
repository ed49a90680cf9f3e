// The word after a save: for a few seconds the status bar's state label
// (Ldurum) names the files a save wrote, then shows the state again.
//
// saved_note_text is plain computation (thread-agnostic); show_saved_note and
// its timeout run on the GTK main thread.
#pragma once

#include <string>

// How long the note stays, in milliseconds.
constexpr int kSavedNoteMs = 4000;

// "Saved OND-003.png", or "Saved OND-003.png and OND-003.csv" when `samples`
// names a samples file written beside the picture; translated.
std::string saved_note_text(const std::string& picture, const std::string& samples);

// Shows `text` in Ldurum for kSavedNoteMs, then puts back the text Ldurum
// showed before the note (before the first of several notes in a row). A
// state change meanwhile (Start, Stop) writes Ldurum itself: the note ends
// there and the state text stays.
void show_saved_note(const std::string& text);
