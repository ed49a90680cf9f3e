// The sound server's sources as device catalogue entries, as plain
// computation: which sources can be captured, by which name the device list
// shows each, and at which rate and channel count it opens. No call to the
// server here (capture/server_sound.h asks it), so every rule is checked
// without one. Any thread.
#pragma once

#include <string>
#include <vector>

// What the server tells about one of its sources.
struct ServerSource {
  std::string name;         // the server's own name, by which a stream is connected to it
  std::string description;  // what the desktop's sound settings show ("Monitor of Built-in Audio", ...)
  bool monitor = false;     // the monitor of a sink: what that sink plays
  std::string sink;         // a monitor's sink, by its description (or name)
  int rate = 0;             // the source's own rate, samples per second
  int channels = 0;
};

// A source that can be captured, as the catalogue lists it.
struct ServerSourceEntry {
  std::string name;   // the server's name of the source
  std::string entry;  // the device list's text: one line, valid UTF-8, unique among the entries
  int channels = 0;   // the source's channels (capture opens 1, or 2 of more)
  double rate = 0;    // the source's own rate, at most kHighestCaptureRate
};

// The sources that can be captured (a rate and at least one channel), in the
// server's order. Each is shown by its description; a source without one by
// its monitor's sink ("Monitor of %s") or by its name; a text that another
// entry shows already gets " (2)", " (3)", ... so that no two entries look
// alike. A rate above the catalogue's highest is opened at the highest (the
// server converts it).
std::vector<ServerSourceEntry> server_source_entries(const std::vector<ServerSource>& sources);
