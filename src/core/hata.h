// Error reporter: the one place that tells the user an operation failed, and
// the out-of-memory exit of start-up.
//
// GTK main thread only, and only once MainWin exists. Shows a modal error box
// over MainWin titled "HATA - Ondulo" and returns after the user closed it.
// The nested main loop keeps dispatching timers meanwhile, so a running
// refresh keeps drawing behind the box.
#pragma once

#include <glib.h>

#include <cstdint>

// Codes the program raises.
enum : int32_t {
  kErrOpenStream = -27,          // the sound library refuses to open the stream
  kErrStartStream = -28,         // the opened stream cannot be started
  kErrStopStream = -29,          // the running stream cannot be stopped
  kErrCloseStream = -30,         // the open stream cannot be closed (device change)
  kErrSavePicture = -32,         // the picture library could not write the file
  kErrNoInputDevice = -33,       // Start: the sound library lists no usable input device
  kErrNoDeviceChosen = -34,      // Start: input devices exist but none is selected
  kErrSamplesNotSaved = -35,     // Save: the picture was written, its samples file was not
  kErrXYNeedsTwoChannels = -40,  // X-Y view chosen with a one-channel device
  kErrOpenSetup = -41,           // a setup (or picture) that cannot be opened or is not a setup
  kErrSaveSetup = -42,           // a setup that cannot be written
};

struct HataTexts {
  const char* primary;    // untranslated catalogue key
  const char* secondary;  // untranslated catalogue key
};

// The message table; any code not in it gets the fallback texts.
HataTexts hata_texts(int32_t code);

void hata(int32_t code);
// As hata, but with `detail` (shown literally, not translated) as the
// secondary text when it is not null: for failures whose cause only the
// failing library can name.
void hata_detail(int32_t code, const gchar* detail);

// Prints "Hafızada yeterli boş alan yok." (in the locale's character set, no
// line end) on standard output and ends the process with status 1. For
// start-up's allocations, before there is a window to report in. Any thread
// of start-up; GTK need not be initialised.
[[noreturn]] void exit_out_of_memory();
