// Asking the sound library about its devices, for the device catalogue
// (signal/device_catalogue.h). GTK main thread (the catalogue is built once,
// at start-up).
#pragma once

#include <vector>

#include "capture/sound_api.h"
#include "signal/device_catalogue.h"

// Asks the library about every device number. PortAudio v19 tells neither a
// rate list nor the native formats, so for each input device it lists the
// standard rates that a float input stream (1 channel, or 2 as capture opens
// it) accepts, and reports as native format the single most precise format
// such a stream accepts (float, then 32-, 24-, 16-, 8-bit integer).
std::vector<DeviceDescription> describe_devices(const SoundApi& api);
