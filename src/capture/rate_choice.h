// The "Sample rate" choice on the Settings page (CBornekhizi): the rates the
// selected device offers, highest first, so that a fresh start captures at
// the device's highest rate as before, except through a sound server, where
// it captures at the server's own rate (anything else the server resamples). The choice takes effect at the
// next Start; capture reads it when it opens the stream.
//
// GTK main thread only.
#pragma once

#include <optional>
#include <vector>

#include "signal/device_record.h"

// Keeps the offered rates of each catalogue entry (DeviceCatalogue::rates),
// for the choice to list when an entry is selected.
void keep_offered_rates(std::vector<std::vector<double>> rates);

// Fills CBornekhizi with the rates of the active CBAygitlar entry and selects
// the highest, or for a device that reaches a sound server the server's own
// rate, marking the others "(resampled)" (rate_choice_text); empties it when
// no entry is active.
void list_rates_of_selected_device();

// The rate of the sound server that `dev` reaches ("default", "pulse"), as
// the server answered at start-up; none for a card, or when no server
// answered.
std::optional<int> server_rate_of(const InputDev& dev);

// The rate the next stream on `dev` opens at: the chosen entry of
// CBornekhizi, or the device's highest rate when none is chosen.
double chosen_capture_rate(const InputDev& dev);
