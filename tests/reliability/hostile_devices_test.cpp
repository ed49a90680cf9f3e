// Sound devices that describe themselves badly, through the real start-up
// and the real handlers with the stand-in sound library: names that are not
// UTF-8 and longer than the 60-byte record field, devices with 0 or negative
// input channels or no information at all, a device that takes no sample
// rate, a default input that is not among the usable devices, none usable at
// all. The catalogue must hand GTK only valid UTF-8 (GTK and Pango complain
// about anything else), and Start must never open a device it has no record
// for, nor claim to run one it could not open.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "capture/capture.h"
#include "capture/sound_api.h"
#include "core/state.h"
#include "display/refresh.h"
#include "reliability_support.h"
#include "support/fake_sound.h"
#include "support/gtk_support.h"

namespace {

using StandInDevice = fake::Device;

// Windows-1254 bytes (ş ı ğ ü ö ç Ş İ) are not UTF-8; 8 of them in a name of
// 73 bytes, longer than the record's field before any conversion.
const char kCodePageName[] =
    "Mikrofon \xFE\xFD\xF0\xFC\xF6\xE7\xDE\xDD giris aygiti numara bir, uzun adli harici USB ses karti";
static_assert(sizeof kCodePageName - 1 > kDeviceNameSize, "the name must not fit the field");
// Valid UTF-8 of 96 bytes with a two-byte letter across byte 59.
const std::string kLongUtf8Name = std::string(58, 'x') + "\xC5\x9F" + std::string(36, 'y');
// Bytes that no character set explains.
const char kGarbageName[] = "\xFF\xFE\xC0\x80 bozuk ad";

fake::Library& lib = fake::library();

void install(std::vector<StandInDevice> devices, int default_device) {
  lib.devices = std::move(devices);
  lib.default_input = default_device;
  fake::install();
}

// Complaints of the toolkit about text that is not UTF-8 (Pango's "Invalid
// UTF-8 string passed to ...", a text buffer's or a tree model's failed
// g_utf8_validate assertion). Other warnings of the window builder are not
// this test's business.
struct ToolkitComplaints {
  ToolkitComplaints() {
    for (const char* domain : kDomains)
      ids.push_back(g_log_set_handler(domain, GLogLevelFlags(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL),
                                      record, this));
  }
  ~ToolkitComplaints() {
    for (size_t i = 0; i < ids.size(); ++i) g_log_remove_handler(kDomains[i], ids[i]);
  }
  static void record(const gchar* domain, GLogLevelFlags, const gchar* message, gpointer self) {
    gchar* lower = g_ascii_strdown(message, -1);
    const bool about_text = std::strstr(lower, "utf") != nullptr;
    g_free(lower);
    if (about_text)
      static_cast<ToolkitComplaints*>(self)->messages.push_back(std::string(domain ? domain : "") + ": " +
                                                                message);
  }
  static constexpr const char* kDomains[] = {"Gtk", "Gdk", "Pango", "GLib", "GLib-GObject"};
  std::vector<guint> ids;
  std::vector<std::string> messages;
};

std::string all_of(const std::vector<std::string>& messages) {
  std::string s;
  for (const std::string& m : messages) s += "\n  " + m;
  return s;
}

bool valid_utf8(const std::string& s) {
  return g_utf8_validate(s.data(), static_cast<gssize>(s.size()), nullptr);
}

std::vector<std::string> combo_entries() { return test::combo_entries("CBAygitlar"); }

std::string device_report() { return test::text_view_text("TVAygitlar"); }

void select_entry(int entry) { gtk_combo_box_set_active(GTK_COMBO_BOX(test::widget("CBAygitlar")), entry); }

TEST(HostileDevices, BadNamesChannelCountsAndRatesNeverReachTheToolkitUnchecked) {
  install(
      {
          {kCodePageName, 2, 48000},          // 0: usable, name not UTF-8 and long
          {"yalniz cikis", 0, 48000},         // 1: output only
          {"eksi kanal", -4, 48000},          // 2: negative channel count
          {nullptr, 2, 48000},                // 3: no information at all
          {kLongUtf8Name.c_str(), 1, 96000},  // 4: usable, the default, cut mid-letter
          {kGarbageName, 2, 0},               // 5: usable name, but no sample rate
      },
      4);
  ToolkitComplaints complaints;
  test::start_ondulo();

  ASSERT_EQ(iInputDevCount, 3);
  EXPECT_EQ(psInputDevs[0].iDeviceID, 0);
  EXPECT_EQ(psInputDevs[1].iDeviceID, 4);
  EXPECT_EQ(psInputDevs[2].iDeviceID, 5);
  for (int i = 0; i < iInputDevCount; ++i) {
    SCOPED_TRACE(i);
    const InputDev& d = psInputDevs[i];
    const size_t length = strnlen(d.szName, sizeof d.szName);
    ASSERT_LT(length, sizeof d.szName) << "name not terminated inside its field";
    EXPECT_TRUE(valid_utf8(std::string(d.szName, length)));
    EXPECT_GT(length, 0u);
    EXPECT_GE(d.iChannels, 1);
  }
  EXPECT_EQ(std::string(psInputDevs[1].szName), std::string(58, 'x')) << "cut inside the two-byte letter";
  const std::vector<std::string> entries = combo_entries();
  ASSERT_EQ(entries.size(), 3u);
  for (const std::string& e : entries) EXPECT_TRUE(valid_utf8(e)) << e;
  EXPECT_EQ(entries[1], kLongUtf8Name) << "the list shows the whole name";
  EXPECT_TRUE(valid_utf8(device_report()));
  EXPECT_EQ(device_report().find("yalniz cikis"), std::string::npos);
  EXPECT_EQ(device_report().find("eksi kanal"), std::string::npos);
  EXPECT_EQ(gtk_combo_box_get_active(GTK_COMBO_BOX(test::widget("CBAygitlar"))), 1);
  EXPECT_EQ(test::label_text("Laygit"), psInputDevs[1].szName);
  EXPECT_TRUE(complaints.messages.empty()) << all_of(complaints.messages);

  test::DialogCatcher dialogs;
  // The device that takes no rate: Start must report, not claim to run.
  select_entry(2);
  const std::string idle = test::label_text("Ldurum");
  test::click_and_settle("Bbasla");
  test::pump(100);
  EXPECT_EQ(lib.opens, 0);
  ASSERT_EQ(dialogs.dialogs().size(), 1u);
  EXPECT_EQ(dialogs.dialogs()[0].primary, "Portaudio Veri Akımi Acilamadi.");
  EXPECT_EQ(pStream, nullptr);
  EXPECT_EQ(test::label_text("Ldurum"), idle);
  EXPECT_FALSE(refresh_timer_alive());

  // The device with the code-page name captures like any other.
  select_entry(0);
  EXPECT_TRUE(valid_utf8(test::label_text("Laygit")));
  test::click_and_settle("Bbasla");
  EXPECT_EQ(lib.opened_with.device, 0);
  EXPECT_EQ(test::label_text("Ldurum"), "Calisiyor.");
  EXPECT_EQ(test::label_text("Lkanal"), "2");
  test::click_and_settle("Bdur");
  EXPECT_EQ(test::label_text("Ldurum"), "Hazir.");
  EXPECT_EQ(dialogs.dialogs().size(), 1u);
  EXPECT_TRUE(complaints.messages.empty()) << all_of(complaints.messages);
}

struct NoRecordCase {
  const char* what;
  std::vector<StandInDevice> devices;
  int default_input;
  const char* box;  // the primary text of the box Start shows
};

void PrintTo(const NoRecordCase& c, std::ostream* os) { *os << c.what; }

class NoSelectableDevice : public ::testing::TestWithParam<NoRecordCase> {};

// No active entry, so no record: Start only says why (no usable device, or
// none selected), and the device label keeps the window builder's text.
TEST_P(NoSelectableDevice, StartSaysWhyAndTheLabelsStay) {
  const NoRecordCase& c = GetParam();
  install(c.devices, c.default_input);
  ToolkitComplaints complaints;
  test::start_ondulo();
  const std::string aygit = test::label_text("Laygit"), durum = test::label_text("Ldurum");
  EXPECT_EQ(gtk_combo_box_get_active(GTK_COMBO_BOX(test::widget("CBAygitlar"))), -1);

  test::DialogCatcher dialogs;
  test::click_and_settle("Bbasla");
  test::pump(100);
  test::click_and_settle("Bdur");
  EXPECT_EQ(lib.opens, 0);
  EXPECT_EQ(pStream, nullptr);
  ASSERT_EQ(dialogs.dialogs().size(), 1u) << "Stop adds no box";
  EXPECT_EQ(dialogs.dialogs()[0].primary, c.box);
  EXPECT_EQ(test::label_text("Laygit"), aygit);
  EXPECT_EQ(test::label_text("Ldurum"), durum);
  EXPECT_FALSE(refresh_timer_alive());
  EXPECT_TRUE(complaints.messages.empty()) << all_of(complaints.messages);
}

const char kNoneSelected[] = "Ses giris aygiti secilmedi.";
const NoRecordCase kNoRecordCases[] = {
    {"DefaultIsOutputOnly", {{"giris", 2, 48000}, {"cikis", 0, 48000}}, 1, kNoneSelected},
    {"DefaultBeyondTheDeviceCount", {{"giris", 2, 48000}}, 7, kNoneSelected},
    {"NoDefaultInput", {{"giris", 2, 48000}}, -1, kNoneSelected},
    {"EveryDeviceHasZeroOrFewerInputs",
     {{"sifir", 0, 48000}, {"eksi", -1, 48000}},
     0,
     "Ses giris aygiti bulunamadi."},
};

std::string case_name(const ::testing::TestParamInfo<NoRecordCase>& info) { return info.param.what; }

INSTANTIATE_TEST_SUITE_P(Devices, NoSelectableDevice, ::testing::ValuesIn(kNoRecordCases), case_name);

}  // namespace
