// The sound library seam: the back ends' diagnostics stay off the terminal.
#include "capture/sound_api.h"

#include <alsa/asoundlib.h>
#include <gtest/gtest.h>

#include <string>

#include "support/gtk_support.h"

namespace {

// What ALSA prints on standard error while trying to open a PCM that does
// not exist.
std::string alsa_stderr_for_unknown_pcm() {
  test::StderrCapture err;
  snd_pcm_t* pcm = nullptr;
  if (snd_pcm_open(&pcm, "ondulo_no_such_pcm", SND_PCM_STREAM_CAPTURE, 0) == 0) snd_pcm_close(pcm);
  return err.text();
}

TEST(SoundLibraryMessages, AlsaDiagnosticsStayOffTheTerminal) {
  snd_lib_error_set_handler(nullptr);  // ALSA's own handler prints
  ASSERT_NE(alsa_stderr_for_unknown_pcm().find("ALSA lib"), std::string::npos)
      << "the check cannot see ALSA's messages";
  silence_sound_library_messages();
  EXPECT_EQ(alsa_stderr_for_unknown_pcm(), "");
}

}  // namespace
