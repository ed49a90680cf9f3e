#include "capture/alsa_devices.h"

#include <cstring>

bool is_output_only_pcm_type(const char* type) {
  static const char* const kPlayOnly[] = {"a52", "upmix", "vdownmix"};
  if (type == nullptr) return false;
  for (const char* t : kPlayOnly)
    if (std::strcmp(type, t) == 0) return true;
  return false;
}

int drop_output_only_pcms(snd_config_t* top) {
  snd_config_t* pcms = nullptr;
  if (top == nullptr || snd_config_search(top, "pcm", &pcms) < 0 ||
      snd_config_get_type(pcms) != SND_CONFIG_TYPE_COMPOUND)
    return 0;
  int dropped = 0;
  snd_config_iterator_t i, next;
  // The loop keeps the next entry before the body runs, so deleting the
  // current one is safe.
  snd_config_for_each(i, next, pcms) {
    snd_config_t* pcm = snd_config_iterator_entry(i);
    snd_config_t* type = nullptr;
    const char* name = nullptr;
    if (snd_config_search(pcm, "type", &type) < 0 || snd_config_get_string(type, &name) < 0) continue;
    if (!is_output_only_pcm_type(name)) continue;
    if (snd_config_delete(pcm) == 0) ++dropped;
  }
  return dropped;
}

void leave_out_output_only_alsa_devices() {
  // Loads the configuration the library would load; it keeps this tree as
  // long as the files do not change.
  if (snd_config_update() < 0) return;
  drop_output_only_pcms(snd_config);
}
