// The sound library seam: the back ends' diagnostics stay off the terminal.
#include "capture/sound_api.h"

#include <alsa/asoundlib.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

// What ALSA prints on standard error while trying to open a PCM that does
// not exist.
std::string alsa_stderr_for_unknown_pcm() {
  char path[] = "/tmp/ondulo-alsa-XXXXXX";
  int file = mkstemp(path);
  fflush(stderr);
  int saved = dup(2);
  dup2(file, 2);
  snd_pcm_t* pcm = nullptr;
  if (snd_pcm_open(&pcm, "ondulo_no_such_pcm", SND_PCM_STREAM_CAPTURE, 0) == 0) snd_pcm_close(pcm);
  fflush(stderr);
  dup2(saved, 2);
  close(saved);
  std::string text;
  lseek(file, 0, SEEK_SET);
  char buffer[4096];
  ssize_t n;
  while ((n = read(file, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
  close(file);
  unlink(path);
  return text;
}

TEST(SoundLibraryMessages, AlsaDiagnosticsStayOffTheTerminal) {
  snd_lib_error_set_handler(nullptr);  // ALSA's own handler prints
  ASSERT_NE(alsa_stderr_for_unknown_pcm().find("ALSA lib"), std::string::npos)
      << "the check cannot see ALSA's messages";
  silence_sound_library_messages();
  EXPECT_EQ(alsa_stderr_for_unknown_pcm(), "");
}

}  // namespace
