// Capture control and the GTK side of the catalogue, with the real main
// window and a stand-in sound library. Each case runs in a process of its
// own, with a fresh start-up.
#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "capture/capture.h"
#include "capture/ring.h"
#include "capture/sound_worker.h"
#include "core/hata.h"
#include "core/state.h"
#include "shell/startup.h"
#include "signal/i18n.h"
#include "support/fake_sound.h"
#include "support/gtk_support.h"

namespace {

int time_base_recomputations = 0;
int refresh_starts = 0;

void counting_time_base() {
  ++time_base_recomputations;
  default_display_links().recompute_time_base();
}
void counting_refresh() {
  ++refresh_starts;
  default_display_links().start_refresh();
}
const DisplayLinks kCountingLinks = {counting_time_base, counting_refresh};

using test::label_text;
using test::status_bar;
using test::StatusBar;

// The rate as "%8.2f" prints it in the program's locale.
std::string rate_text(const char* digits) {
  return std::string(digits) + std::localeconv()->decimal_point + "00";
}

bool combo_sensitive() { return gtk_widget_get_sensitive(test::widget("CBAygitlar")); }
void select_entry(int entry) { gtk_combo_box_set_active(GTK_COMBO_BOX(test::widget("CBAygitlar")), entry); }

bool rings_all_zero() {
  for (int32_t i = 0; i < kRingSize; ++i)
    if (ring_get(pfInput1, i) != 0.0f || ring_get(pfInput2, i) != 0.0f) return false;
  return true;
}

std::string primary_of(int32_t code) { return _(hata_texts(code).primary); }

// The handlers hand their sound calls over and return; what follows comes
// with the calls' returns. These run the main loop until it has all been
// shown (a box included), as a user waits for it.
void settle() { test::settle_capture(); }
void start() {
  baslat();
  settle();
}
void stop() {
  durdur();
  settle();
}
void select_entry_settled(int entry) {
  select_entry(entry);
  settle();
}
void click(const char* button) { test::click_and_settle(button); }

struct CaptureControl : ::testing::Test {
  void SetUp() override {
    fake::use_default_devices();
    configure(fake::library());
    fake::install();
    use_display_links(&kCountingLinks);
    test::start_ondulo();
  }
  virtual void configure(fake::Library&) {}
  fake::Library& lib = fake::library();
};

TEST_F(CaptureControl, CatalogueFillsTheWindow) {
  const std::string all = test::text_view_text("TVAygitlar");
  // The fake accepts float at every standard rate up to each device's limit.
  std::string want =
      "\n   Hat Girisi\n   Giris Kanallari : 2 Adet\n   En Yuksek Ornekleme Hizi : " + rate_text("96000") +
      "\n   Cozunurluk : 32 bit\n";
  EXPECT_NE(all.find(want), std::string::npos) << all;
  EXPECT_EQ(all.find("Cikis"), std::string::npos);
  EXPECT_LT(all.find("Mikrofon"), all.find("Hat Girisi"));
  EXPECT_LT(all.find("Hat Girisi"), all.find("Dortlu Kart"));

  ASSERT_EQ(iInputDevCount, 3);
  EXPECT_EQ(psInputDevs[0].iDeviceID, 1);
  EXPECT_EQ(psInputDevs[2].iDeviceID, 3);
  EXPECT_EQ(psInputDevs[2].dMaxSampleRate, 44100);
  GtkComboBox* combo = GTK_COMBO_BOX(test::widget("CBAygitlar"));
  EXPECT_EQ(gtk_combo_box_get_active(combo), 1);
  gchar* active = gtk_combo_box_get_active_text(combo);
  EXPECT_STREQ(active, "Hat Girisi");
  g_free(active);
  EXPECT_EQ(label_text("Laygit"), "Hat Girisi");
  EXPECT_EQ(pStream, nullptr);
}

TEST_F(CaptureControl, StartThenStop) {
  test::DialogCatcher dialogs;
  start();
  EXPECT_EQ(lib.opens, 1);
  EXPECT_EQ(lib.opened_with.device, 2);
  EXPECT_EQ(lib.opened_with.channelCount, 2);
  EXPECT_EQ(lib.opened_with.sampleFormat, paFloat32);
  // Two 1000-frame buffers per host period at 96000/s.
  EXPECT_DOUBLE_EQ(lib.opened_with.suggestedLatency, 5250.0 / 96000);
  EXPECT_EQ(lib.opened_rate, 96000);
  EXPECT_EQ(lib.opened_frames, 1000u);
  EXPECT_EQ(lib.callback, &paFunc2In);
  EXPECT_EQ(dSampleRate, 96000);
  EXPECT_NE(pStream, nullptr);
  EXPECT_TRUE(lib.running);
  EXPECT_EQ(bDurdur, 0);
  EXPECT_FALSE(combo_sensitive());
  EXPECT_EQ(time_base_recomputations, 1);
  EXPECT_EQ(refresh_starts, 1);
  EXPECT_EQ(status_bar(), (StatusBar{"Calisiyor.", "2", rate_text("96000"), "Hat Girisi"}));

  PaStream* opened = pStream;
  stop();
  EXPECT_EQ(lib.stops, 1);
  EXPECT_EQ(lib.closes, 0);
  EXPECT_EQ(pStream, opened) << "Stop keeps the stream open";
  EXPECT_EQ(bDurdur, 1);
  EXPECT_TRUE(combo_sensitive());
  EXPECT_EQ(status_bar(), (StatusBar{"Hazir.", "0", "0,00", "Hat Girisi"}));
  EXPECT_TRUE(dialogs.dialogs().empty());
}

TEST_F(CaptureControl, ButtonsRunStartAndStop) {
  click("Bbasla");
  EXPECT_TRUE(lib.running);
  EXPECT_EQ(label_text("Ldurum"), "Calisiyor.");
  click("Bdur");
  EXPECT_FALSE(lib.running);
  EXPECT_EQ(label_text("Ldurum"), "Hazir.");
}

// A walk through the state table with every failure the library can give.
TEST_F(CaptureControl, FailuresShowTheirBoxAndKeepTheirState) {
  test::DialogCatcher dialogs;
  const StatusBar at_start = status_bar();

  lib.open_result = paInvalidSampleRate;  // closed --Start, open fails--> closed
  start();
  ASSERT_EQ(dialogs.dialogs().size(), 1u);
  EXPECT_EQ(dialogs.dialogs()[0].primary, primary_of(-27));
  EXPECT_EQ(pStream, nullptr);
  EXPECT_EQ(lib.starts, 0);
  EXPECT_EQ(time_base_recomputations, 0);
  EXPECT_EQ(refresh_starts, 0);
  EXPECT_TRUE(combo_sensitive());
  EXPECT_EQ(status_bar(), at_start);

  lib.open_result = paNoError;  // closed --Start, start fails--> stopped
  lib.start_result = paDeviceUnavailable;
  start();
  ASSERT_EQ(dialogs.dialogs().size(), 2u);
  EXPECT_EQ(dialogs.dialogs()[1].primary, primary_of(-28));
  EXPECT_NE(pStream, nullptr);
  EXPECT_FALSE(lib.running);
  EXPECT_EQ(refresh_starts, 0);
  EXPECT_TRUE(combo_sensitive());
  EXPECT_EQ(status_bar(), at_start);

  lib.start_result = paNoError;  // stopped --Start--> running, same device afresh
  start();
  EXPECT_EQ(dialogs.dialogs().size(), 2u);
  EXPECT_EQ(lib.opens, 2);
  EXPECT_EQ(lib.closes, 1);
  EXPECT_TRUE(lib.running);
  EXPECT_EQ(label_text("Ldurum"), "Calisiyor.");

  lib.stop_result = paInternalError;  // running --Stop fails--> running
  stop();
  ASSERT_EQ(dialogs.dialogs().size(), 3u);
  EXPECT_EQ(dialogs.dialogs()[2].primary, primary_of(-29));
  EXPECT_TRUE(lib.running);
  EXPECT_EQ(bDurdur, 0) << "the refresh goes on";
  EXPECT_FALSE(combo_sensitive());
  EXPECT_EQ(label_text("Ldurum"), "Calisiyor.");

  lib.stop_result = paNoError;  // running --Stop--> stopped
  stop();
  EXPECT_EQ(bDurdur, 1);
  PaStream* stopped = pStream;

  lib.close_result = paBadStreamPtr;  // stopped --device change, close fails--> stopped
  select_entry_settled(2);
  ASSERT_EQ(dialogs.dialogs().size(), 4u);
  EXPECT_EQ(dialogs.dialogs()[3].primary, primary_of(-30));
  EXPECT_EQ(pStream, stopped);
  EXPECT_EQ(label_text("Laygit"), "Hat Girisi") << "Laygit keeps the old device";

  lib.close_result = paNoError;  // stopped --device change--> closed
  select_entry_settled(0);
  EXPECT_EQ(pStream, nullptr);
  EXPECT_EQ(label_text("Laygit"), "Mikrofon");
  EXPECT_EQ(dialogs.dialogs().size(), 4u);
  for (const test::CaughtDialog& d : dialogs.dialogs()) EXPECT_EQ(d.title, "HATA - Ondulo");
}

TEST_F(CaptureControl, StopBeforeStartDoesNothing) {
  test::DialogCatcher dialogs;
  const StatusBar before = status_bar();
  stop();
  click("Bdur");
  test::pump(60);
  EXPECT_TRUE(dialogs.dialogs().empty());
  EXPECT_TRUE(lib.calls.empty());
  EXPECT_EQ(status_bar(), before);
  EXPECT_EQ(bDurdur, 0);
}

TEST_F(CaptureControl, SecondStartClearsTheRingsOnly) {
  start();
  fake::deliver(1000, 0.5f);
  const uint32_t index = ulPointer.load();
  ASSERT_FALSE(rings_all_zero());
  const StatusBar running = status_bar();

  start();
  EXPECT_TRUE(rings_all_zero());
  EXPECT_EQ(ulPointer.load(), index) << "Start never moves the index";
  EXPECT_EQ(lib.opens, 1);
  EXPECT_EQ(lib.starts, 1);
  EXPECT_EQ(refresh_starts, 1) << "no second refresh timer";
  EXPECT_EQ(time_base_recomputations, 1);
  EXPECT_EQ(status_bar(), running);
}

// A stopped stream is started again as a fresh stream of the same device,
// channels, callback and rate (an old one whose sound server went away while
// it was stopped would hang the start); the time base is not recomputed.
TEST_F(CaptureControl, StopThenStartKeepsDeviceRateAndTimeBase) {
  start();
  const std::string rate = label_text("Lornekleme");
  const PaStreamParameters first = lib.opened_with;
  const double first_rate = lib.opened_rate;
  PaStreamCallback* const first_callback = lib.callback;
  stop();
  start();
  EXPECT_EQ(lib.opens, 2);
  EXPECT_EQ(lib.closes, 1) << "the old stream is closed, never leaked";
  EXPECT_EQ(lib.starts, 2);
  EXPECT_EQ(lib.opened_with.device, first.device);
  EXPECT_EQ(lib.opened_with.channelCount, first.channelCount);
  EXPECT_EQ(lib.opened_rate, first_rate);
  EXPECT_EQ(lib.callback, first_callback);
  EXPECT_EQ(time_base_recomputations, 1);
  EXPECT_EQ(label_text("Lornekleme"), rate);
  EXPECT_EQ(label_text("Ldurum"), "Calisiyor.");
}

std::vector<std::string> rate_entries() { return test::combo_entries("CBornekhizi"); }
void choose_rate(int entry) { gtk_combo_box_set_active(GTK_COMBO_BOX(test::widget("CBornekhizi")), entry); }

// The default input takes only some of the standard rates.
struct RateChoice : CaptureControl {
  void configure(fake::Library& l) override { l.devices[2].rates = {8000, 44100, 48000, 96000, 192000}; }
};

TEST_F(RateChoice, ListsTheRatesTheDeviceTakesAndAppliesTheChoiceAtTheNextStart) {
  EXPECT_EQ(rate_entries(), (std::vector<std::string>{"96000", "48000", "44100", "8000"}))
      << "highest first; none above the device's highest";
  EXPECT_EQ(gtk_combo_box_get_active(GTK_COMBO_BOX(test::widget("CBornekhizi"))), 0);
  start();
  EXPECT_EQ(lib.opened_rate, 96000);

  // Chosen while running: the stream goes on at its rate.
  choose_rate(1);
  EXPECT_EQ(lib.opens, 1);
  EXPECT_EQ(dSampleRate, 96000);
  stop();
  start();
  EXPECT_EQ(lib.opens, 2);
  EXPECT_EQ(lib.opened_rate, 48000);
  EXPECT_EQ(dSampleRate, 48000);
  EXPECT_EQ(iOrnSayisi, 480) << "the time base follows the rate (1ms/Div)";
  EXPECT_EQ(time_base_recomputations, 2);
  EXPECT_EQ(label_text("Lornekleme"), rate_text("48000"));

  // Another device lists its own rates, again from its highest.
  stop();
  select_entry_settled(2);  // the four-channel device, up to 44100
  EXPECT_EQ(rate_entries(), (std::vector<std::string>{"44100", "32000", "22050", "16000", "11025", "8000"}));
  start();
  EXPECT_EQ(lib.opened_rate, 44100);
  EXPECT_EQ(label_text("Lornekleme"), rate_text("44100"));
}

// A stream that ended by itself (its sound server went away) while the
// status bar says it runs: Stop takes the program back to stopped.
TEST_F(CaptureControl, StopAfterTheStreamEndedByItselfBringsBackTheStoppedState) {
  test::DialogCatcher dialogs;
  start();
  lib.running = false;  // what the library reports once its server is gone
  stop();
  EXPECT_TRUE(dialogs.dialogs().empty());
  EXPECT_EQ(bDurdur, 1);
  EXPECT_TRUE(combo_sensitive());
  EXPECT_EQ(label_text("Ldurum"), "Hazir.");
  EXPECT_EQ(label_text("Lkanal"), "0");
  EXPECT_EQ(label_text("Lornekleme"), "0,00");
  start();
  EXPECT_TRUE(lib.running);
  EXPECT_EQ(label_text("Ldurum"), "Calisiyor.");
}

TEST_F(CaptureControl, DeviceChangeClosesTheStoppedStream) {
  start();
  stop();
  select_entry_settled(2);  // the four-channel device
  EXPECT_EQ(lib.closes, 1);
  EXPECT_EQ(pStream, nullptr);
  EXPECT_EQ(label_text("Laygit"), "Dortlu Kart");

  start();
  EXPECT_EQ(lib.opens, 2);
  EXPECT_EQ(lib.opened_with.device, 3);
  EXPECT_EQ(lib.opened_with.channelCount, 2) << "more than two channels open as two";
  EXPECT_EQ(lib.callback, &paFunc2In);
  EXPECT_EQ(lib.opened_rate, 44100);
  EXPECT_EQ(time_base_recomputations, 2);
  EXPECT_EQ(status_bar(), (StatusBar{"Calisiyor.", "2", rate_text("44100"), "Dortlu Kart"}));
}

TEST_F(CaptureControl, OneChannelDeviceLeavesChannelTwoZero) {
  select_entry_settled(0);
  EXPECT_EQ(lib.closes, 0) << "no stream to close";
  EXPECT_EQ(label_text("Laygit"), "Mikrofon");
  start();
  EXPECT_EQ(lib.opened_with.channelCount, 1);
  EXPECT_EQ(lib.callback, &paFunc1In);
  EXPECT_EQ(label_text("Lkanal"), "1");
  EXPECT_EQ(label_text("Lornekleme"), rate_text("48000"));
  fake::deliver(1000, 0.5f);
  for (int32_t i = 0; i < kRingSize; ++i) ASSERT_EQ(ring_get(pfInput2, i), 0.0f) << i;
}

// Start with no record to open: one box under the usual title says why,
// the library is not called and nothing else changes.
void expect_start_explains(int32_t code, const char* primary, const char* secondary) {
  test::DialogCatcher dialogs;
  const StatusBar before = status_bar();
  click("Bbasla");
  test::pump(60);
  ASSERT_EQ(dialogs.dialogs().size(), 1u);
  const test::CaughtDialog& box = dialogs.dialogs()[0];
  EXPECT_EQ(box.title, "HATA - Ondulo");
  EXPECT_EQ(box.primary, primary);
  EXPECT_EQ(box.secondary, secondary);
  EXPECT_EQ(box.primary, primary_of(code));
  EXPECT_TRUE(box.modal && box.transient_for_main);
  EXPECT_TRUE(fake::library().calls.empty());
  EXPECT_EQ(pStream, nullptr);
  EXPECT_EQ(refresh_starts, 0);
  EXPECT_EQ(bDurdur, 0);
  EXPECT_EQ(status_bar(), before);
  EXPECT_TRUE(combo_sensitive());
}

const char kChooseADevice[] = "Ses giris aygiti secilmedi.";
const char kChooseADeviceHow[] = "Ayarlar sayfasinda \"Use this card :\" listesinden bir ses karti seciniz.";

TEST_F(CaptureControl, StartWithoutAnActiveEntryAsksForADevice) {
  select_entry_settled(-1);
  expect_start_explains(kErrNoDeviceChosen, kChooseADevice, kChooseADeviceHow);
}

struct DefaultNotUsable : CaptureControl {
  void configure(fake::Library& l) override { l.default_input = 0; }  // the output-only device
};

TEST_F(DefaultNotUsable, LaygitKeepsItsTextAndStartAsksForADevice) {
  GtkComboBox* combo = GTK_COMBO_BOX(test::widget("CBAygitlar"));
  EXPECT_EQ(gtk_combo_box_get_active(combo), -1);
  EXPECT_EQ(label_text("Laygit"), _("No Device.")) << "the window builder's text stays";
  expect_start_explains(kErrNoDeviceChosen, kChooseADevice, kChooseADeviceHow);
}

struct NoDevices : CaptureControl {
  void configure(fake::Library& l) override {
    l.devices.clear();
    l.default_input = -1;
  }
};

TEST_F(NoDevices, TextViewSaysSoAndTheComboStaysEmpty) {
  const std::string all = test::text_view_text("TVAygitlar");
  const std::string want = "Bu bilgisayarda hic ses giris aygiti bulunamadi.";
  ASSERT_GE(all.size(), want.size());
  EXPECT_EQ(all.substr(all.size() - want.size()), want);
  GtkTreeModel* model = gtk_combo_box_get_model(GTK_COMBO_BOX(test::widget("CBAygitlar")));
  EXPECT_EQ(gtk_tree_model_iter_n_children(model, nullptr), 0);
  EXPECT_EQ(psInputDevs, nullptr);
  EXPECT_EQ(iInputDevCount, 0);
}

// What a user without a sound server or card meets on pressing Start.
TEST_F(NoDevices, StartSaysThatNoInputDeviceWasFoundAndWhatToCheck) {
  expect_start_explains(
      kErrNoInputDevice, "Ses giris aygiti bulunamadi.",
      "Bir ses sunucusunun calistigini ya da bir ses kartinin takili oldugunu denetleyiniz.");
}

TEST_F(CaptureControl, WindowCloseStopsAndClosesTheStream) {
  start();
  lib.calls.clear();
  close_stream_at_exit();
  ASSERT_TRUE(sound_worker_idle_within(5000));
  EXPECT_EQ(lib.calls, (std::vector<std::string>{"stop", "close"}));
  EXPECT_EQ(pStream, nullptr);
  EXPECT_EQ(bDurdur, 1);
}

TEST_F(CaptureControl, ShutDownClosesTheStreamBeforeTheLibraryAndTheRings) {
  // The loop ended by Mcik1/Tcik while capturing: no close handler ran.
  lib.feed_from_thread = true;
  start();
  ASSERT_TRUE(test::pump_until([] { return ulPointer.load() != 0; }));
  lib.calls.clear();
  ondulo_shutdown();
  EXPECT_EQ(lib.calls, (std::vector<std::string>{"stop", "close", "terminate"}));
  EXPECT_TRUE(lib.rings_alive_at_close);
  EXPECT_TRUE(lib.rings_alive_at_terminate);
  EXPECT_EQ(pStream, nullptr);
  EXPECT_EQ(pfInput1, nullptr);
  EXPECT_EQ(psInputDevs, nullptr);
}

TEST_F(CaptureControl, StoppedStreamIsClosedAtShutDown) {
  start();
  stop();
  lib.calls.clear();
  ondulo_shutdown();
  EXPECT_EQ(lib.calls, (std::vector<std::string>{"close", "terminate"}));
}

// Start and Stop while the stand-in's audio thread writes into the rings: the
// second Start clears the cells under the running callback.
TEST_F(CaptureControl, StartAndStopWhileTheAudioThreadWrites) {
  lib.feed_from_thread = true;
  lib.feed_value = 0.75f;
  start();
  ASSERT_TRUE(test::pump_until([] { return ulPointer.load() > 5000; }));
  start();  // clears while the callback keeps writing
  const uint32_t after_clear = ulPointer.load(std::memory_order_acquire);
  ASSERT_TRUE(test::pump_until([&] { return ulPointer.load() != after_clear; }));
  stop();
  const uint32_t end = ulPointer.load(std::memory_order_acquire);
  for (int32_t i = 0; i < kRingSize; ++i) {
    float v = ring_get(pfInput1, i);
    ASSERT_TRUE(v == 0.0f || v == 0.75f) << i << ": " << v;
  }
  EXPECT_EQ(ring_get(pfInput1, dec17bit(static_cast<int32_t>(end))), 0.75f);
  EXPECT_EQ(ring_get(pfInput2, dec17bit(static_cast<int32_t>(end))), 0.75f);
}

// A sound library that stops answering, as a frozen sound server makes it:
// each call that can wait for the server is given up after its bound with
// the failure's usual box and state, the window runs meanwhile, and the call
// that returns later is cleaned up behind the user's back.
constexpr int kWaitMs = 1000;
const SoundWaitLimits kShortWaits = {kWaitMs, kWaitMs, kWaitMs, kWaitMs, kWaitMs};

struct HungCall {
  const char* name;
  const char* call;  // the fake's call that hangs
  void (*before)();
  void (*action)();
  int32_t code;
  bool ends_stopped;                     // Stop given up: the program stops all the same
  std::vector<std::string> calls_after;  // once every late call returned
};
void PrintTo(const HungCall& c, std::ostream* out) { *out << c.name; }

void nothing() {}
void start_capture() { start(); }
void start_and_stop() {
  start();
  stop();
}
void pick_four_channel_device() { select_entry(2); }

class LibraryHangs : public CaptureControl, public ::testing::WithParamInterface<HungCall> {
 protected:
  void SetUp() override {
    CaptureControl::SetUp();
    use_sound_wait_limits(&kShortWaits);
  }
  void TearDown() override {
    fake::release();
    EXPECT_TRUE(sound_worker_idle_within(10000));
  }
};

TEST_P(LibraryHangs, CallIsGivenUpWithItsBoxAndStateAndCleanedUpWhenItReturns) {
  const HungCall& c = GetParam();
  test::DialogCatcher dialogs;
  c.before();
  ASSERT_TRUE(dialogs.dialogs().empty());
  const StatusBar prior = status_bar();
  fake::hang(c.call);

  // What the window does while the call hangs: a timer of the test's own
  // fires, the controls that would make another sound call are insensitive
  // and pressing them anyway does nothing.
  struct During {
    int ticks = 0;
    bool probed = false, any_sensitive = false;
  } during;
  const guint ticker = g_timeout_add(
      50,
      [](gpointer data) -> gboolean {
        auto* d = static_cast<During*>(data);
        ++d->ticks;
        if (d->ticks == 4 && fake::hung()) {
          d->probed = true;
          for (const char* name : {"Bbasla", "Bdur", "CBAygitlar"})
            d->any_sensitive = d->any_sensitive || gtk_widget_get_sensitive(test::widget(name));
          baslat();
          durdur();
        }
        return TRUE;
      },
      &during);
  // Lets the call go on should the program wait for it without bound.
  const guint safety = g_timeout_add(
      kWaitMs + 4000,
      [](gpointer) -> gboolean {
        fake::release();
        return FALSE;
      },
      nullptr);
  const gint64 t0 = g_get_monotonic_time();
  c.action();
  EXPECT_TRUE(capture_busy() && dialogs.dialogs().empty()) << "the handler waited for its call";
  settle();
  g_source_remove(ticker);

  ASSERT_EQ(dialogs.dialogs().size(), 1u) << "the call was waited for until it returned";
  g_source_remove(safety);
  const test::CaughtDialog& box = dialogs.dialogs()[0];
  EXPECT_EQ(box.primary, primary_of(c.code));
  EXPECT_GE((box.seen_at_us - t0) / 1000, kWaitMs) << "given up before its bound";
  EXPECT_GE(during.ticks, 5) << "the main loop stood still while the call hung";
  EXPECT_TRUE(during.probed);
  EXPECT_FALSE(during.any_sensitive) << "Start, Stop or the device list stayed sensitive";

  StatusBar want = prior;
  if (c.ends_stopped) want = {"Hazir.", "0", "0,00", prior.aygit};
  EXPECT_EQ(status_bar(), want);
  if (c.ends_stopped) {
    EXPECT_EQ(box.status, "Hazir.") << "the box comes after the stopped state";
    EXPECT_EQ(bDurdur, 1);
  }
  EXPECT_EQ(pStream, nullptr) << "a stream whose call hangs is the worker's to close";
  EXPECT_TRUE(combo_sensitive());
  EXPECT_TRUE(gtk_widget_get_sensitive(test::widget("Bbasla")));
  EXPECT_TRUE(gtk_widget_get_sensitive(test::widget("Bdur")));

  // The call returns late: its stream is closed, nothing visible changes.
  fake::release();
  ASSERT_TRUE(sound_worker_idle_within(5000));
  test::pump(100);
  EXPECT_EQ(lib.calls, c.calls_after);
  EXPECT_EQ(lib.opens, lib.closes) << "a stream left open";
  EXPECT_EQ(status_bar(), want);
  EXPECT_EQ(dialogs.dialogs().size(), 1u);

  // And the next Start opens a fresh stream and captures.
  const int opens = lib.opens;
  start();
  EXPECT_EQ(lib.opens, opens + 1);
  EXPECT_TRUE(lib.running);
  EXPECT_EQ(label_text("Ldurum"), "Calisiyor.");
  EXPECT_EQ(dialogs.dialogs().size(), 1u);
}

using Calls = std::vector<std::string>;
INSTANTIATE_TEST_SUITE_P(
    Each, LibraryHangs,
    ::testing::Values(HungCall{"OpenOnStart", "open", nothing, baslat, -27, false, Calls{"open", "close"}},
                      HungCall{"StartOnStart", "start", nothing, baslat, -28, false,
                               Calls{"open", "start", "close"}},
                      HungCall{"StopOnStop", "stop", start_capture, durdur, -29, true,
                               Calls{"open", "start", "stop", "close"}},
                      HungCall{"CloseOnDeviceChange", "close", start_and_stop, pick_four_channel_device, -30,
                               false, Calls{"open", "start", "stop", "close"}}),
    [](const ::testing::TestParamInfo<HungCall>& info) { return std::string(info.param.name); });

// The program ends while the library hangs: the ending waits for it at most
// its bound, shows nothing, and says the library is stuck so that the
// process ends without it; the late call is still cleaned up.
struct EndingCase {
  const char* name;
  const char* call;
  void (*before)();
  void (*pending)();  // the handler whose call hangs when the ending comes
  void (*end)();
  std::vector<std::string> calls_after;
};
void PrintTo(const EndingCase& c, std::ostream* out) { *out << c.name; }

void close_window() {
  GdkEvent* ev = gdk_event_new(GDK_DELETE);
  ev->any.window = GDK_WINDOW(g_object_ref(MainWin->window));
  ev->any.send_event = TRUE;
  gtk_main_do_event(ev);
  gdk_event_free(ev);
}
void quit_from_menu() { gtk_menu_item_activate(GTK_MENU_ITEM(test::widget("Mcik1"))); }

class EndingWithHang : public CaptureControl, public ::testing::WithParamInterface<EndingCase> {
 protected:
  void SetUp() override {
    CaptureControl::SetUp();
    use_sound_wait_limits(&kShortWaits);
  }
  void TearDown() override { fake::release(); }
};

TEST_P(EndingWithHang, EndsWithinItsBoundWithoutABox) {
  const EndingCase& c = GetParam();
  test::DialogCatcher dialogs;
  c.before();
  fake::hang(c.call);
  static const EndingCase* current = nullptr;
  current = &c;
  // The handler runs from the main loop, as a click does; the ending comes
  // while its call hangs, or at once when there is none.
  g_idle_add(
      [](gpointer) -> gboolean {
        current->pending();
        return FALSE;
      },
      nullptr);
  g_timeout_add(
      200,
      [](gpointer) -> gboolean {
        current->end();
        return FALSE;
      },
      nullptr);
  const gint64 t0 = g_get_monotonic_time();
  gtk_main();
  const bool library_done = ondulo_shutdown();
  const int ms = static_cast<int>((g_get_monotonic_time() - t0) / 1000);
  EXPECT_FALSE(library_done) << "the shut-down waited for a call that hangs";
  // The allowance is the loaded machine's; a wait without bound never ends.
  EXPECT_LT(ms, 200 + kWaitMs + 6000) << "the ending waited longer than its bound";
  EXPECT_TRUE(dialogs.dialogs().empty()) << "a box while the program ends";
  EXPECT_NE(pfInput1, nullptr) << "the rings stay while a stream may still write into them";
  EXPECT_EQ(psInputDevs, nullptr);

  fake::release();
  ASSERT_TRUE(sound_worker_idle_within(5000));
  EXPECT_EQ(lib.calls, c.calls_after);
  EXPECT_EQ(lib.opens, lib.closes) << "a stream left open";
}

void stop_capture() { durdur(); }
INSTANTIATE_TEST_SUITE_P(
    Each, EndingWithHang,
    ::testing::Values(EndingCase{"QuitWhileStartWaits", "open", nothing, baslat, quit_from_menu,
                                 Calls{"open", "close"}},
                      EndingCase{"WindowCloseWhileStopWaits", "stop", start_capture, stop_capture,
                                 close_window, Calls{"open", "start", "stop", "close"}},
                      EndingCase{"WindowCloseWhileCapturing", "stop", start_capture, nothing, close_window,
                                 Calls{"open", "start", "stop", "close"}}),
    [](const ::testing::TestParamInfo<EndingCase>& info) { return std::string(info.param.name); });

// Kept last: the death test starts a fresh copy of this program.
void* no_memory(size_t, size_t) { return nullptr; }

TEST(CatalogueAllocation, FailureEndsTheRunWithStatusOne) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        fake::use_default_devices();
        fake::install();
        catalogue_calloc = no_memory;
        test::start_ondulo();
      },
      ::testing::ExitedWithCode(1), "");
}

}  // namespace
