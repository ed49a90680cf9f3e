// The sound server's sources as catalogue entries.
#include "signal/server_sources.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

namespace {

// Gives a source that can be opened unless a test says otherwise: 48000/s and two channels are the
// defaults, and monitor and sink keep what ServerSource starts with.
ServerSource source(const std::string& name, const std::string& description, int rate = 48000,
                    int channels = 2) {
  ServerSource s;
  s.name = name;
  s.description = description;
  s.rate = rate;
  s.channels = channels;
  return s;
}

// Goes through source(), so a monitor has the same rate and channels by default. The sink's name
// matters when the description is empty: it then makes the shown text.
ServerSource monitor(const std::string& name, const std::string& description, const std::string& sink) {
  ServerSource s = source(name, description);
  s.monitor = true;
  s.sink = sink;
  return s;
}

// Keeps the texts in the order the entries come, so one comparison of the result checks wording,
// order and number together.
std::vector<std::string> entries_of(const std::vector<ServerSource>& sources) {
  std::vector<std::string> texts;
  for (const ServerSourceEntry& e : server_source_entries(sources)) texts.push_back(e.entry);
  return texts;
}

struct ServerSources : ::testing::Test {
  // The locale belongs to the whole process, so it is set before each test. The U+FFFD expected
  // for a bad byte must therefore come out without a UTF-8 locale.
  void SetUp() override { std::setlocale(LC_ALL, "C"); }
};

TEST_F(ServerSources, EachIsShownAsTheDesktopShowsItAndTheMonitorsAsMonitors) {
  struct Case {
    const char* what;
    std::vector<ServerSource> sources;
    std::vector<std::string> shown;
  };
  // Equal texts are numbered from the second on, so three times "USB Audio" ends in (2) and (3).
  // The fourth card's own text is then already taken and gets a further (2). A rate of 0, 0
  // channels or an empty name drops a source.
  const Case cases[] = {
      {"descriptions, in the server's order",
       {monitor("alsa_output.pci.analog-stereo.monitor", "Monitor of Built-in Audio", "Built-in Audio"),
        source("alsa_input.pci.analog-stereo", "Built-in Audio Analog Stereo")},
       {"Monitor of Built-in Audio", "Built-in Audio Analog Stereo"}},
      {"no description: a monitor by its sink, another source by its name",
       {monitor("scope.monitor", "", "Null Output"), monitor("bare.monitor", "", ""), source("usb_in", "")},
       {"Monitor of Null Output", "Monitor of bare.monitor", "usb_in"}},
      {"two cards alike are told apart",
       {source("usb-1", "USB Audio"), source("usb-2", "USB Audio"), source("usb-3", "USB Audio"),
        source("usb-4", "USB Audio (2)")},
       {"USB Audio", "USB Audio (2)", "USB Audio (3)", "USB Audio (2) (2)"}},
      {"a line break and bytes that are not UTF-8 stay out of the list",
       {source("odd", "Line\nIn \xff")},
       {"Line\\nIn \xEF\xBF\xBD"}},
      {"nothing that cannot be opened",
       {source("no-rate", "No rate", 0), source("no-channels", "No channels", 48000, 0),
        source("", "Unnamed"), source("ok", "Line In")},
       {"Line In"}},
  };
  for (const Case& c : cases) EXPECT_EQ(entries_of(c.sources), c.shown) << c.what;
}

TEST_F(ServerSources, OpenAtTheSourcesOwnRateAndChannelsWithinTheRingsLimit) {
  const std::vector<ServerSourceEntry> e = server_source_entries(
      {source("a", "Mono mic", 44100, 1), source("b", "Surround", 96000, 6), source("c", "Fast", 384000, 2)});
  // A wrong count ends the test here, since the lines below index all three entries.
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(e[0].name, "a");
  EXPECT_EQ(e[0].rate, 44100);
  EXPECT_EQ(e[0].channels, 1);
  EXPECT_EQ(e[1].rate, 96000);
  EXPECT_EQ(e[1].channels, 6);
  EXPECT_EQ(e[2].rate, 192000) << "above the ring's limit the server converts";
}

}  // namespace
