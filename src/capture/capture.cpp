#include "capture/capture.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "capture/alsa_devices.h"
#include "capture/devices.h"
#include "capture/rate_choice.h"
#include "capture/ring.h"
#include "capture/sound_api.h"
#include "capture/sound_worker.h"
#include "capture/stream_parameters.h"
#include "core/hata.h"
#include "core/registry.h"
#include "core/state.h"
#include "signal/i18n.h"

// Test seam: the allocator of the device catalogue (calloc by default).
void* (*catalogue_calloc)(size_t count, size_t size) = std::calloc;

namespace {

bool sound_library_started = false;
// True from a successful start until the stream is stopped or closed.
bool capture_running = false;

void no_link() {}

DisplayLinks default_links = {no_link, no_link};
const DisplayLinks* links = &default_links;

void set_label(const char* name, const char* text) {
  if (GtkWidget* w = lookup_widget(MainWin, name)) gtk_label_set_text(GTK_LABEL(w), text);
}

void set_device_combo_sensitive(bool sensitive) {
  if (GtkWidget* w = lookup_widget(MainWin, "CBAygitlar")) gtk_widget_set_sensitive(w, sensitive);
}

void name_selected_device() {
  // With no active entry no record belongs to the selection: Laygit keeps
  // the text it has.
  if (const InputDev* dev = selected_device_record()) set_label("Laygit", dev->szName);
}

}  // namespace

void set_default_display_links(const DisplayLinks& l) {
  default_links.recompute_time_base = l.recompute_time_base ? l.recompute_time_base : no_link;
  default_links.start_refresh = l.start_refresh ? l.start_refresh : no_link;
}
void use_display_links(const DisplayLinks* l) { links = l ? l : &default_links; }
const DisplayLinks& default_display_links() { return default_links; }

const InputDev* selected_device_record() {
  GtkWidget* combo = lookup_widget(MainWin, "CBAygitlar");
  if (combo == nullptr || psInputDevs == nullptr) return nullptr;
  int entry = gtk_combo_box_get_active(GTK_COMBO_BOX(combo));
  if (entry < 0 || entry >= iInputDevCount) return nullptr;
  return &psInputDevs[entry];
}

namespace {

const SoundWaitLimits* wait_limits = &kSoundWaitLimits;

// While the main thread waits for a sound call, the controls whose handlers
// would make another one are insensitive; afterwards each gets back the
// sensitivity it had, unless the program is ending (the window may be gone).
class ControlsHeld {
 public:
  ControlsHeld() {
    for (int i = 0; i < kCount; ++i) {
      widgets_[i] = lookup_widget(MainWin, kNames[i]);
      if (widgets_[i] == nullptr) continue;
      had_[i] = gtk_widget_get_sensitive(widgets_[i]);
      gtk_widget_set_sensitive(widgets_[i], FALSE);
    }
  }
  ~ControlsHeld() {
    if (sound_waits_ended()) return;
    for (int i = 0; i < kCount; ++i)
      if (widgets_[i] != nullptr) gtk_widget_set_sensitive(widgets_[i], had_[i]);
  }
  ControlsHeld(const ControlsHeld&) = delete;
  ControlsHeld& operator=(const ControlsHeld&) = delete;

 private:
  static constexpr int kCount = 3;
  static constexpr const char* kNames[kCount] = {"Bbasla", "Bdur", "CBAygitlar"};
  GtkWidget* widgets_[kCount] = {};
  gboolean had_[kCount] = {};
};

// A handler's sound call, waited for at most `wait_ms` with the window
// running.
SoundReply wait_for(const SoundRequest& request, int wait_ms) {
  ControlsHeld held;
  return call_sound_library(request, wait_ms, SoundWaiter::kHandler);
}

SoundRequest stream_request(SoundCall call, PaStream* stream) {
  SoundRequest r;
  r.call = call;
  r.stream = stream;
  return r;
}

// A call on the program's stream. While it is pending pStream is null: the
// stream is the call's, so an ending meanwhile leaves it alone. Back in time:
// pStream holds it again. Given up: the worker closes it once the call
// returns. Back when the program is ending: the worker closes it.
SoundReply call_on_stream(SoundCall call, int wait_ms) {
  PaStream* const stream = pStream;
  pStream = nullptr;
  const SoundReply reply = wait_for(stream_request(call, stream), wait_ms);
  if (sound_waits_ended()) {
    if (reply.returned && call != SoundCall::kClose) close_stream_later(stream);
  } else if (reply.returned) {
    pStream = stream;
  }
  return reply;
}

// Opens the capture stream on `dev` at dSampleRate into pStream; reports -27
// and leaves pStream null when the library refuses or does not answer in
// time. GTK main thread.
bool open_capture_stream(const InputDev& dev, int channels) {
  const SoundApi& api = sound_api();
  const PaDeviceInfo* info = api.device_info(dev.iDeviceID);
  SoundRequest r = stream_request(SoundCall::kOpen, nullptr);
  r.input = capture_stream_parameters(dev.iDeviceID, channels, dSampleRate,
                                      info ? info->defaultLowInputLatency : 0.0);
  r.rate = dSampleRate;
  r.frames_per_buffer = kFramesPerBuffer;
  r.callback = channels == 1 ? paFunc1In : paFunc2In;
  const SoundReply opened = wait_for(r, wait_limits->open_ms);
  if (sound_waits_ended()) {
    // The program ends while the open was pending: nothing more is shown.
    if (opened.opened != nullptr) close_stream_later(opened.opened);
    return false;
  }
  if (!opened.returned || opened.result != paNoError || opened.opened == nullptr) {
    hata(kErrOpenStream);
    return false;
  }
  pStream = opened.opened;
  return true;
}

// Stopped: the refresh ends at its next tick, the device may change.
void show_stopped() {
  capture_running = false;
  bDurdur = 1;
  set_device_combo_sensitive(true);
  set_label("Ldurum", _("Hazir."));
  set_label("Lkanal", "0");
  set_label("Lornekleme", _("0,00"));
}

// A device change made while another sound call was waited for runs once
// that wait is over.
bool device_change_deferred = false;

gboolean run_deferred_device_change(gpointer) {
  if (sound_wait_in_progress()) return G_SOURCE_CONTINUE;
  device_change_deferred = false;
  on_CBAygitlar_changed(nullptr, nullptr);
  return G_SOURCE_REMOVE;
}

// Set by the first step of the ending: all its waits share one bound.
gint64 ending_deadline_us = 0;

void start_ending_clock() {
  if (ending_deadline_us == 0)
    ending_deadline_us = g_get_monotonic_time() + static_cast<gint64>(wait_limits->ending_ms) * 1000;
}

int ending_wait_left_ms() {
  start_ending_clock();
  const gint64 left = ending_deadline_us - g_get_monotonic_time();
  return left > 0 ? static_cast<int>(left / 1000) : 0;
}

}  // namespace

void use_sound_wait_limits(const SoundWaitLimits* limits) {
  wait_limits = limits ? limits : &kSoundWaitLimits;
}

// GTK main thread.
void baslat() {
  // Inside the wait of another sound call (the buttons are insensitive then),
  // or once the program ends, Start does nothing.
  if (sound_wait_in_progress() || sound_waits_ended()) return;
  const SoundApi& api = sound_api();
  clear_rings();
  const InputDev* dev = selected_device_record();
  // Nothing to open: Start says why and changes nothing else.
  if (dev == nullptr) {
    hata(iInputDevCount == 0 ? kErrNoInputDevice : kErrNoDeviceChosen);
    return;
  }
  const int channels = dev->iChannels == 1 ? 1 : 2;

  if (pStream == nullptr) {
    dSampleRate = chosen_capture_rate(*dev);
    if (!open_capture_stream(*dev, channels)) return;
    links->recompute_time_base();
  } else if (api.active(pStream) == 0) {
    // A stopped stream is started again as a fresh stream on the same device
    // and callback: starting an old stream whose sound server went away while
    // it was stopped (or came back since) never returns. It opens at the rate
    // chosen now, and the time base follows a changed rate. The close is not
    // waited for: the open waits behind it.
    close_stream_later(pStream);
    pStream = nullptr;
    const double rate = chosen_capture_rate(*dev);
    const bool new_rate = rate != dSampleRate;
    dSampleRate = rate;
    if (!open_capture_stream(*dev, channels)) return;
    if (new_rate) links->recompute_time_base();
  }

  // Running already (or the library cannot tell): the cleared rings are all
  // that a second Start changes.
  if (api.active(pStream) != 0) return;
  // Not answered in time: the program is as after a failed start, except
  // that it holds no stream, so the next Start opens a fresh one.
  const SoundReply started = call_on_stream(SoundCall::kStart, wait_limits->start_ms);
  if (sound_waits_ended()) return;
  if (!started.returned || started.result != paNoError) {
    hata(kErrStartStream);
    return;
  }
  capture_running = true;
  bDurdur = 0;
  set_device_combo_sensitive(false);
  links->start_refresh();

  set_label("Ldurum", _("Calisiyor."));
  set_label("Lkanal", channels == 1 ? "1" : "2");
  gchar* rate = g_strdup_printf("%8.2f", dSampleRate);
  set_label("Lornekleme", rate);
  g_free(rate);
}

// GTK main thread.
void durdur() {
  if (sound_wait_in_progress() || sound_waits_ended()) return;
  const SoundApi& api = sound_api();
  if (pStream == nullptr) return;
  // Not running, but started and never stopped: it ended by itself (its
  // sound server went away). Stop brings the program back to stopped so the
  // user can start again or pick another device; the stop's result is moot.
  const bool running = api.active(pStream) == 1;
  if (!running && !capture_running) return;
  const SoundReply stopped = call_on_stream(SoundCall::kStop, wait_limits->stop_ms);
  if (sound_waits_ended()) return;
  if (!stopped.returned) {
    // The server does not answer: the program stops all the same, then says
    // so.
    show_stopped();
    hata(kErrStopStream);
    return;
  }
  if (running && stopped.result != paNoError) {
    // Still running: bDurdur stays 0 and the refresh goes on.
    hata(kErrStopStream);
    return;
  }
  show_stopped();
}

bool capture_is_running() { return capture_running; }

// "clicked" of Bbasla. GTK main thread.
void on_Bbasla_clicked(GtkButton*, gpointer) { baslat(); }
// "clicked" of Bdur. GTK main thread.
void on_Bdur_clicked(GtkButton*, gpointer) { durdur(); }

// "changed" of CBAygitlar; also runs when start-up selects the default entry.
// The combo box is insensitive while capture runs, so a stream closed here
// is a stopped one. GTK main thread.
void on_CBAygitlar_changed(GtkComboBox*, gpointer) {
  if (sound_waits_ended()) return;
  list_rates_of_selected_device();
  if (sound_wait_in_progress()) {
    if (!device_change_deferred) g_timeout_add(50, run_deferred_device_change, nullptr);
    device_change_deferred = true;
    return;
  }
  if (pStream != nullptr) {
    const SoundReply closed = call_on_stream(SoundCall::kClose, wait_limits->close_ms);
    if (sound_waits_ended()) return;
    // Not answered in time, the worker finishes the close: the program holds
    // no stream any more but, as when closing fails, says so and keeps
    // Laygit.
    if (!closed.returned || closed.result != paNoError) {
      hata(kErrCloseStream);
      return;
    }
    pStream = nullptr;
  }
  name_selected_device();
}

// Start-up step 15. GTK main thread.
void build_device_catalogue() {
  const SoundApi& api = sound_api();
  silence_sound_library_messages();
  leave_out_output_only_alsa_devices();
  // A library that fails to start reports no devices; that is all the user
  // sees of it.
  api.initialize();
  sound_library_started = true;

  const char* charset = nullptr;
  g_get_charset(&charset);
  DeviceCatalogue cat = catalogue_devices(describe_devices(api), api.default_input(), charset);

  if (!cat.records.empty()) {
    psInputDevs = static_cast<InputDev*>(catalogue_calloc(cat.records.size(), sizeof(InputDev)));
    if (psInputDevs == nullptr) exit_out_of_memory();
    std::memcpy(psInputDevs, cat.records.data(), cat.records.size() * sizeof(InputDev));
  }
  iInputDevCount = static_cast<int>(cat.records.size());
  keep_offered_rates(std::move(cat.rates));

  if (GtkWidget* view = lookup_widget(MainWin, "TVAygitlar")) {
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(view));
    GtkTextIter end;
    gtk_text_buffer_get_end_iter(buffer, &end);
    gtk_text_buffer_insert(buffer, &end, cat.report.c_str(), -1);
  }
  if (GtkWidget* combo = lookup_widget(MainWin, "CBAygitlar")) {
    for (const std::string& entry : cat.entries)
      gtk_combo_box_append_text(GTK_COMBO_BOX(combo), entry.c_str());
    // Selecting runs on_CBAygitlar_changed, which names the device in Laygit.
    if (cat.active_entry >= 0) gtk_combo_box_set_active(GTK_COMBO_BOX(combo), cat.active_entry);
  }
  name_selected_device();
}

// Window close and shut-down. Results are ignored: nothing is shown while the
// program ends. All the waits of the ending share one bound; a stream whose
// stop does not return in time is left to the worker, which closes it once
// the stop returns. GTK main thread.
void close_stream_at_exit() {
  end_sound_waits();
  start_ending_clock();
  // The refresh ends at its next tick, whatever is pending.
  bDurdur = 1;
  capture_running = false;
  if (pStream == nullptr) return;
  const SoundApi& api = sound_api();
  PaStream* const stream = pStream;
  pStream = nullptr;
  if (api.active(stream) == 1 && !call_sound_library(stream_request(SoundCall::kStop, stream),
                                                     ending_wait_left_ms(), SoundWaiter::kEnding)
                                      .returned)
    return;
  call_sound_library(stream_request(SoundCall::kClose, stream), ending_wait_left_ms(), SoundWaiter::kEnding);
}

// After the main loop, after close_stream_at_exit. GTK main thread.
bool shutdown_sound_library() {
  // Whatever path ended the run, no stream may outlive the library.
  close_stream_at_exit();
  if (sound_library_started) {
    if (!call_sound_library(stream_request(SoundCall::kTerminate, nullptr), ending_wait_left_ms(),
                            SoundWaiter::kEnding)
             .returned)
      return false;
    sound_library_started = false;
  }
  return stop_sound_worker();
}

// After shutdown_sound_library. GTK main thread.
void free_device_catalogue() {
  std::free(psInputDevs);
  psInputDevs = nullptr;
  iInputDevCount = 0;
}
