// Device catalogue rules, from plain device descriptions.
#include "signal/device_catalogue.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Describes made-up devices as plain values and checks what the catalogue functions make of them,
// so no sound hardware is needed. The helpers build a device with a rate list, one with a rate
// range and one without information; the tests pass these to the catalogue as a whole or to the
// functions that pick rates. In the resulting catalogue the records, the entries and the offered
// rates run side by side, one index for one usable device. The C locale is set wherever a whole
// report is compared, because its decimal mark follows the process-wide locale.
DeviceDescription input(const std::string& name, int channels, std::vector<double> rates,
                        unsigned long formats = kNativeInt16) {
  DeviceDescription d;
  d.name = name;
  d.max_input_channels = channels;
  d.rate_count = static_cast<int>(rates.size());
  d.rates = std::move(rates);
  d.native_formats = formats;
  return d;
}

// A rate_count of -1 marks the two values as the ends of a range instead of a list of two rates.
// The count that input() took from the vector must therefore be overwritten. The ends may come in
// either order.
DeviceDescription range(double a, double b) {
  DeviceDescription d = input("range", 2, {a, b});
  d.rate_count = -1;
  return d;
}

// The two input channels would make this device usable if the catalogue went by the channel count
// alone.
DeviceDescription no_info() {
  DeviceDescription d;
  d.has_info = false;
  d.max_input_channels = 2;  // must not matter
  return d;
}

struct CLocale : ::testing::Test {
  void SetUp() override { std::setlocale(LC_ALL, "C"); }
};

TEST_F(CLocale, SkipsDevicesWithoutInputAndPacksTheRecords) {
  std::vector<DeviceDescription> devices = {
      input("out only", 0, {44100}),   // 0
      input("mic", 1, {8000, 16000}),  // 1
      no_info(),                       // 2
      input("broken", -3, {44100}),    // 3
      input("line", 2, {48000}),       // 4
      input("usb", 4, {96000}),        // 5
  };
  DeviceCatalogue cat = catalogue_devices(devices, 5, "UTF-8");
  ASSERT_EQ(cat.records.size(), 3u);
  // A record keeps the device's position in the full list, not its place among the usable ones:
  // "line" is record 1 but device 4.
  const int ids[] = {1, 4, 5};
  const int channels[] = {1, 2, 4};
  const char* names[] = {"mic", "line", "usb"};
  for (int j = 0; j < 3; ++j) {
    EXPECT_EQ(cat.records[j].iDeviceID, ids[j]) << j;
    EXPECT_EQ(cat.records[j].iChannels, channels[j]) << j;
    EXPECT_STREQ(cat.records[j].szName, names[j]) << j;
    EXPECT_EQ(cat.entries[j], names[j]) << j;
  }
  // The default is the third usable device, whatever its device number.
  EXPECT_EQ(cat.active_entry, 2);
  for (const char* hidden : {"out only", "broken"})
    EXPECT_EQ(cat.report.find(hidden), std::string::npos) << hidden;
}

TEST_F(CLocale, DefaultInputNotAmongUsableDevicesLeavesNoActiveEntry) {
  std::vector<DeviceDescription> devices = {input("out", 0, {44100}), input("mic", 1, {44100})};
  // Three ways to have no usable default: a device that exists but cannot record, no default at
  // all, and a number past the end of the list.
  struct Case {
    int default_input;
  } cases[] = {{0}, {-1}, {7}};
  for (const Case& c : cases) {
    DeviceCatalogue cat = catalogue_devices(devices, c.default_input, "UTF-8");
    EXPECT_EQ(cat.active_entry, -1) << c.default_input;
    EXPECT_EQ(cat.entries.size(), 1u);
  }
  // Devices exist but none can record: no entries, no active one, no text.
  DeviceCatalogue none = catalogue_devices({input("out", 0, {44100}), no_info()}, 0, "UTF-8");
  EXPECT_TRUE(none.records.empty());
  EXPECT_TRUE(none.entries.empty());
  EXPECT_EQ(none.active_entry, -1);
  EXPECT_EQ(none.report, "");
}

TEST_F(CLocale, NoDevicesAtAll) {
  DeviceCatalogue cat = catalogue_devices({}, -1, "UTF-8");
  // This sentence belongs to an empty device list only; a list whose devices all lack input gives
  // an empty report instead.
  EXPECT_EQ(cat.report, "Bu bilgisayarda hic ses giris aygiti bulunamadi.");
  EXPECT_TRUE(cat.records.empty());
  EXPECT_TRUE(cat.entries.empty());
  EXPECT_EQ(cat.active_entry, -1);
}

TEST(HighestRate, ListsAndRanges) {
  // A list and a range meet the 192000 limit differently. A listed 384000 is passed over, so the
  // next lower listed rate, 96000, wins, while a range reaching 384000 is cut to 192000. A range
  // that starts above the limit has nothing left and gives 0, as an empty list does.
  struct Case {
    const char* what;
    DeviceDescription device;
    double want;
  } cases[] = {
      {"list 8000 44100 22050", input("d", 2, {8000, 44100, 22050}), 44100},
      {"list of one", input("d", 2, {11025}), 11025},
      {"empty list", input("d", 2, {}), 0},
      {"range 8000..96000", range(8000, 96000), 96000},
      {"range 96000..8000", range(96000, 8000), 96000},
      // The ring limit: a rate past 192000 is never recorded.
      {"list with 384000", input("d", 2, {48000, 384000, 96000}), 96000},
      {"range 8000..384000", range(8000, 384000), 192000},
      {"range 200000..384000", range(200000, 384000), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(highest_listed_rate(c.device), c.want) << c.what;

  // A count that says fewer rates than the vector holds is believed.
  DeviceDescription shorter = input("d", 2, {8000, 96000});
  // The vector still holds 96000 as its second element, but a count of 1 ends the reading after
  // 8000.
  shorter.rate_count = 1;
  EXPECT_EQ(highest_listed_rate(shorter), 8000);
}

TEST(OfferedRates, StandardRatesTheDeviceTakesHighestFirst) {
  using Rates = std::vector<double>;
  // When no standard rate fits, the result is the single highest rate the device has: 44000 from
  // its list, or 47000 as the upper end of 45000..47000. With no rate at all the result is empty
  // and holds no 0.
  struct Case {
    const char* what;
    DeviceDescription device;
    Rates want;
  } cases[] = {
      {"list", input("d", 2, {8000, 48000, 44100, 96000}), {96000, 48000, 44100, 8000}},
      {"range 8000..48000", range(8000, 48000), {48000, 44100, 32000, 22050, 16000, 11025, 8000}},
      {"range 44100..384000, held at the ring's limit",
       range(44100, 384000),
       {192000, 176400, 96000, 88200, 48000, 44100}},
      // A device whose only rate is no standard one keeps it, as the catalogue records it.
      {"its own default rate only", input("d", 2, {44000}), {44000}},
      {"a range between standard rates", range(45000, 47000), {47000}},
      {"list with 384000", input("d", 2, {48000, 384000}), {48000}},
      {"no usable rate", input("d", 2, {}), {}},
  };
  for (const Case& c : cases) EXPECT_EQ(offered_rates(c.device), c.want) << c.what;
}

TEST_F(CLocale, CatalogueKeepsEachRecordsOfferedRates) {
  DeviceCatalogue cat =
      catalogue_devices({input("out", 0, {48000}), input("line", 2, {48000, 8000})}, 1, "UTF-8");
  ASSERT_EQ(cat.rates.size(), cat.records.size());
  // The output-only device leaves no gap, so index 0 belongs to "line", and its rates come out
  // highest first although given in that order only by chance.
  EXPECT_EQ(cat.rates[0], (std::vector<double>{48000, 8000}));
}

// Combined flags are not taken apart: 34 is 32 + 2 and 3 is 2 + 1, and both count as unknown
// although each part alone has a text.
TEST(Resolution, ValueComparedAsAWhole) {
  struct Case {
    unsigned long value;
    const char* want;
  } cases[] = {
      {1, "32 bit\n"},         {2, "16 bit\n"},        {4, "32 bit\n"},          {8, "24 bit\n"},
      {16, "24 bit\n"},        {32, "8 bit\n"},        {64, "8 bit\n"},          {0, "Anlasilamadi.\n"},
      {34, "Anlasilamadi.\n"}, {3, "Anlasilamadi.\n"}, {128, "Anlasilamadi.\n"},
  };
  for (const Case& c : cases) EXPECT_STREQ(resolution_text(c.value), c.want) << c.value;
}

TEST_F(CLocale, ReportOfOneDevice) {
  DeviceCatalogue cat = catalogue_devices({input("Mikrofon", 2, {8000, 44100, 22050}, 2)}, 0, "UTF-8");
  EXPECT_EQ(cat.report,
            "\n   Mikrofon\n"
            "   Giris Kanallari : 2 Adet\n"
            "   En Yuksek Ornekleme Hizi : 44100.00\n"
            "   Cozunurluk : 16 bit\n");
  EXPECT_EQ(cat.records[0].dMaxSampleRate, 44100);
  EXPECT_EQ(cat.active_entry, 0);
}

// The line break is written as a backslash and an n, so the channel count inside the name cannot
// pass for a report line of its own.
TEST_F(CLocale, NameWithALineBreakStaysOneLineOfTheReport) {
  DeviceCatalogue cat =
      catalogue_devices({input("Kart\n   Giris Kanallari : 9 Adet", 2, {48000}, 2)}, 0, "UTF-8");
  EXPECT_EQ(cat.report,
            "\n   Kart\\n   Giris Kanallari : 9 Adet\n"
            "   Giris Kanallari : 2 Adet\n"
            "   En Yuksek Ornekleme Hizi : 48000.00\n"
            "   Cozunurluk : 16 bit\n");
}

TEST(Report, RateUsesTheLocaleDecimalMark) {
  // The test command generates this locale.
  ASSERT_NE(std::setlocale(LC_ALL, "tr_TR.UTF-8"), nullptr) << "no tr_TR.UTF-8 locale";
  DeviceCatalogue cat = catalogue_devices({input("d", 1, {8000})}, 0, "UTF-8");
  // The locale is process-wide, so it goes back to C before the check, and a failing check cannot
  // leave Turkish number formatting to later tests.
  std::setlocale(LC_ALL, "C");
  // The rate is padded to eight characters: "8000,00" has seven and gains a second space after the
  // colon, while "44100.00" fills the width.
  EXPECT_NE(cat.report.find("   En Yuksek Ornekleme Hizi :  8000,00\n"), std::string::npos) << cat.report;
}

// The field keeps at most 59 bytes of text and a terminator. A letter that would cross that limit
// is dropped whole: 58 letters and a two-byte one make 60 bytes, so 58 remain.
TEST(DeviceName, CutOnACharacterBoundaryAndTerminated) {
  const std::string s2 = "\xC5\x9F";      // ş, two bytes
  const std::string e3 = "\xE2\x82\xAC";  // €, three bytes
  struct Case {
    const char* what;
    std::string name;
    std::string want;
  } cases[] = {
      {"59 bytes, ends in a two-byte letter", std::string(57, 'a') + s2, std::string(57, 'a') + s2},
      {"60 bytes, two-byte letter across the cut", std::string(58, 'a') + s2, std::string(58, 'a')},
      {"61 bytes, two-byte letter at 57..58", std::string(57, 'a') + s2 + "bb", std::string(57, 'a') + s2},
      {"61 bytes, three-byte letter across the cut", std::string(58, 'a') + e3, std::string(58, 'a')},
      {"60 bytes, three-byte letter ends at 59", std::string(57, 'a') + e3, std::string(57, 'a')},
      {"59 ASCII", std::string(59, 'x'), std::string(59, 'x')},
      {"61 ASCII", std::string(61, 'x'), std::string(59, 'x')},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    char field[kDeviceNameSize];
    // Filling the field first makes a missing terminator visible, as leftover memory might happen
    // to be zero.
    std::memset(field, 'Z', sizeof field);
    store_device_name(field, c.name);
    // This has to stop the test, because the string reads below would run past the field without a
    // terminator.
    ASSERT_EQ(field[kDeviceNameSize - 1], '\0') << c.what;
    EXPECT_EQ(std::string(field), c.want) << c.what;
    EXPECT_TRUE(g_utf8_validate(field, -1, nullptr)) << c.what;
  }
}

TEST_F(CLocale, LongNameIsCutOnlyInTheRecord) {
  // The name is 62 bytes long and its two-byte letter lies across the 59-byte limit, so the record
  // loses that letter as well as the "zz".
  std::string name = std::string(58, 'a') + "\xC5\x9F" + "zz";
  DeviceCatalogue cat = catalogue_devices({input(name, 2, {48000})}, 0, "UTF-8");
  EXPECT_STREQ(cat.records[0].szName, std::string(58, 'a').c_str());
  EXPECT_EQ(cat.entries[0], name);
  EXPECT_NE(cat.report.find("\n   " + name + "\n"), std::string::npos);
}

TEST_F(CLocale, NamesThatAreNotUtf8) {
  // Bytes that are already valid UTF-8 are kept whatever the charset says; converting them from
  // ISO-8859-9 would turn the last letter into two. Where conversion fails, each bad byte becomes
  // one three-byte replacement character.
  struct Case {
    const char* what;
    std::string bytes;
    const char* charset;
    std::string want;
  } cases[] = {
      {"UTF-8 kept as is", "Ses Kart\xC4\xB1", "ISO-8859-9", "Ses Kart\xC4\xB1"},
      {"converted from the locale's charset", "Ses Kart\xFD \xDE", "ISO-8859-9", "Ses Kart\xC4\xB1 \xC5\x9E"},
      {"unconvertible bytes replaced", "bad\xFF\xFEname", "UTF-8", "bad\xEF\xBF\xBD\xEF\xBF\xBDname"},
      {"unknown charset", "x\xE9y", "NO-SUCH-CHARSET", "x\xEF\xBF\xBDy"},
  };
  for (const Case& c : cases) {
    DeviceCatalogue cat = catalogue_devices({input(c.bytes, 1, {8000})}, 0, c.charset);
    EXPECT_EQ(cat.entries[0], c.want) << c.what;
    EXPECT_STREQ(cat.records[0].szName, c.want.c_str()) << c.what;
    EXPECT_TRUE(g_utf8_validate(cat.report.c_str(), -1, nullptr)) << c.what;
  }
}

}  // namespace
