// The sound library's device scan leaves ALSA's play-only plugins unloaded,
// and the input devices it lists stay the same.
#include "capture/alsa_devices.h"

#include <gtest/gtest.h>
#include <portaudio.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "capture/sound_api.h"

namespace {

// Parses ALSA configuration text into a tree of its own, apart from the global snd_config. The
// caller deletes the tree; nullptr means that nothing is left to free.
snd_config_t* config_from(const char* text) {
  snd_config_t* top = nullptr;
  snd_input_t* in = nullptr;
  if (snd_config_top(&top) < 0) return nullptr;
  if (snd_input_buffer_open(&in, text, static_cast<ssize_t>(std::strlen(text))) < 0 ||
      snd_config_load(top, in) < 0) {
    // `in` is still null when opening the buffer was what failed.
    if (in) snd_input_close(in);
    snd_config_delete(top);
    return nullptr;
  }
  snd_input_close(in);
  return top;
}

// A tree without a "pcm" section gives an empty set, and the set's sorting makes the file's order
// irrelevant.
std::set<std::string> pcm_names(snd_config_t* top) {
  std::set<std::string> names;
  snd_config_t* pcms = nullptr;
  if (snd_config_search(top, "pcm", &pcms) < 0) return names;
  snd_config_iterator_t i, next;
  snd_config_for_each(i, next, pcms) {
    const char* id = nullptr;
    if (snd_config_get_id(snd_config_iterator_entry(i), &id) == 0) names.insert(id);
  }
  return names;
}

TEST(OutputOnlyAlsaDevices, OnlyPlayOnlyPluginTypesAreDropped) {
  snd_config_t* top = config_from(R"(
    pcm.a52 { @args [ CARD ] @args.CARD { type integer default 0 } type a52 card $CARD }
    pcm.upmix { type upmix slave.pcm "plug:hw" }
    pcm.surround_encoder { type vdownmix slave.pcm "plug:hw" }
    pcm.pulse { type pulse }
    pcm.jack { type jack capture_ports { 0 system:capture_1 } }
    pcm.mic { type dsnoop ipc_key 1024 slave.pcm "hw:0" }
    pcm.alias "a52"
    pcm.untyped { hint.description "no type" }
    ctl.a52 { type a52 }
  )");
  ASSERT_NE(top, nullptr);
  // Eight PCMs go in and three go: a52, upmix and surround_encoder, the last by its type vdownmix,
  // as its name says nothing of it. The alias to a52 is a plain string without a type and stays,
  // like the entry with no type.
  EXPECT_EQ(drop_output_only_pcms(top), 3);
  EXPECT_EQ(pcm_names(top), (std::set<std::string>{"alias", "jack", "mic", "pulse", "untyped"}));
  snd_config_t* ctl = nullptr;
  EXPECT_EQ(snd_config_search(top, "ctl.a52", &ctl), 0) << "only PCM devices are dropped";
  // A second pass over the same tree finds nothing more to drop.
  EXPECT_EQ(drop_output_only_pcms(top), 0);
  snd_config_delete(top);

  snd_config_t* no_pcms = config_from("ctl.a52 { type a52 }");
  ASSERT_NE(no_pcms, nullptr);
  EXPECT_EQ(drop_output_only_pcms(no_pcms), 0);
  snd_config_delete(no_pcms);
  EXPECT_EQ(drop_output_only_pcms(nullptr), 0);
}

// Looks for `part` in the paths of the files mapped into this process, which is where a plugin
// opened at run time shows up.
bool module_loaded(const char* part) {
  FILE* maps = std::fopen("/proc/self/maps", "r");
  if (maps == nullptr) return false;
  char line[4096];
  bool found = false;
  while (!found && std::fgets(line, sizeof line, maps)) found = std::strstr(line, part) != nullptr;
  std::fclose(maps);
  return found;
}

// The channel count is part of each entry, such as "Mic/2", so a device that keeps its name but
// loses channels still makes the sets differ. A negative device count, PortAudio's error, gives an
// empty set.
std::set<std::string> input_devices() {
  std::set<std::string> names;
  for (PaDeviceIndex d = 0; d < Pa_GetDeviceCount(); ++d) {
    const PaDeviceInfo* info = Pa_GetDeviceInfo(d);
    if (info && info->maxInputChannels > 0)
      names.insert(std::string(info->name) + "/" + std::to_string(info->maxInputChannels));
  }
  return names;
}

// The test process is fresh: nothing has loaded ALSA's plugins yet.
TEST(OutputOnlyAlsaDevices, TheDeviceScanLeavesTheirPluginsUnloaded) {
  silence_sound_library_messages();
  ASSERT_EQ(snd_config_update(), 1);  // loaded for the first time
  snd_config_t* a52 = nullptr;
  // Without this device in the configuration the checks below would pass without proving anything.
  ASSERT_EQ(snd_config_search(snd_config, "pcm.a52", &a52), 0)
      << "the check needs ALSA's AC3 encoder device (libasound2-plugins)";
  // Has to come before Pa_Initialize, which does the device scan.
  leave_out_output_only_alsa_devices();
  ASSERT_EQ(Pa_Initialize(), paNoError);
  EXPECT_FALSE(module_loaded("libasound_module_pcm_a52")) << "the AC3 encoder was loaded";
  EXPECT_FALSE(module_loaded("libavcodec")) << "a codec library was loaded";
  EXPECT_FALSE(module_loaded("libasound_module_pcm_upmix"));
  Pa_Terminate();
}

TEST(OutputOnlyAlsaDevices, TheInputDevicesStayTheSame) {
  silence_sound_library_messages();
  ASSERT_EQ(Pa_Initialize(), paNoError);
  // The names are copied into strings because PortAudio's device records end with Pa_Terminate.
  const std::set<std::string> before = input_devices();
  // Initialisation is counted, so without this the next Pa_Initialize would keep the old device
  // list instead of scanning again.
  Pa_Terminate();
  leave_out_output_only_alsa_devices();
  ASSERT_EQ(Pa_Initialize(), paNoError);
  EXPECT_EQ(input_devices(), before);
  Pa_Terminate();
}

}  // namespace
