// What the screen shows: the triggered time trace (the view at start-up),
// the X-Y figure of the two channels, or the spectrum of every trace that is
// on. The view choice offers the views of kViewChoices, in that order, in the
// View menu's radio group and in CBView.
//
// Pure: no GTK; any thread.
#pragma once

#include <cstddef>

#include "signal/i18n.h"

enum class View { Time, XY, Spectrum };

struct ViewChoice {
  View view;
  const char* text;       // as the menu and CBView show it (translated there)
  const char* menu_item;  // name of its radio item in the View menu
};

// The views a user can choose, in the order they are offered.
inline constexpr ViewChoice kViewChoices[] = {
    {View::Time, N_("Time"), "MViewTime"},
    {View::XY, N_("X-Y"), "MViewXY"},
    {View::Spectrum, N_("Spectrum"), "MViewSpectrum"},
};
inline constexpr size_t kViewChoiceCount = sizeof kViewChoices / sizeof kViewChoices[0];

// Position of `view` in kViewChoices; -1 when it is not offered.
constexpr int view_choice_index(View view) {
  for (size_t i = 0; i < kViewChoiceCount; ++i)
    if (kViewChoices[i].view == view) return static_cast<int>(i);
  return -1;
}

// How a saved file names the view ("Time", "X-Y", "Spectrum"): a symbol,
// the same in every language.
constexpr const char* view_name(View view) {
  return view == View::XY ? "X-Y" : view == View::Spectrum ? "Spectrum" : "Time";
}
