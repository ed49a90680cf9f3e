// ALSA devices that PortAudio's device scan need not see.
//
// When the sound library starts, its ALSA host opens every PCM device that
// ALSA's configuration defines, to learn its channels and rates, and ALSA
// loads each device's plugin module for that. Some of those devices can only
// play: the AC3 encoder ("a52") and the channel up- and down-mixers. They can
// never be an input, yet loading the AC3 encoder alone brings in a video codec
// library with dozens of codec libraries behind it, about 10 MiB of resident
// memory and half of the library's start-up time.
#pragma once

#include <alsa/asoundlib.h>

// True for the ALSA plugin types that only play ("a52", "upmix", "vdownmix").
bool is_output_only_pcm_type(const char* type);

// Deletes from the "pcm" node of `top` every device whose "type" is an
// output-only plugin type; aliases and devices of other types stay. Returns
// how many were deleted.
int drop_output_only_pcms(snd_config_t* top);

// Drops the output-only devices from ALSA's configuration as this process
// holds it (the files are not touched), so that the sound library's device
// scan leaves their plugins unloaded. Before the sound library starts. GTK
// main thread.
void leave_out_output_only_alsa_devices();
