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
#include "signal/capture_machine.h"
#include "signal/i18n.h"

// Test seam: the allocator of the device catalogue (calloc by default).
void* (*catalogue_calloc)(size_t count, size_t size) = std::calloc;

namespace {

bool sound_library_started = false;
void no_link() {}

DisplayLinks default_links = {no_link, no_link};
const DisplayLinks* links = &default_links;

void set_label(const char* name, const char* text) {
  if (GtkWidget* w = lookup_widget(MainWin, name)) gtk_label_set_text(GTK_LABEL(w), text);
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

// Capture control's state and what goes with it. GTK main thread.
CaptureState state = CaptureState::kClosed;
// The status bar says capture runs.
bool running_shown = false;
// Channels of the stream held, for the status bar.
int stream_channels = 0;
// A device change waits for a state in which it takes effect.
bool device_change_due = false;
// server_rate_of the device of the stream last opened.
std::optional<int> server_rate_of_stream;

// The pending reopen is at another rate than the stream before it.
bool reopen_rate_changed = false;
// The pending call (0 when none), the stream it is on (pStream is null
// meanwhile: the stream is the call's, so an ending leaves it to the worker)
// and the timer of its bound.
SoundTicket pending = 0;
SoundCall pending_call = SoundCall::kClose;
PaStream* call_stream = nullptr;
guint bound_timer = 0;
// Capture control's boxes on the screen (each runs a main loop of its own).
int boxes_open = 0;
// Set by the first step of the ending: the ending's calls share one bound.
gint64 ending_deadline_us = 0;

void dispatch(CaptureEvent event, const SoundReply* reply = nullptr);

void set_sensitive(const char* name, bool sensitive) {
  if (GtkWidget* w = lookup_widget(MainWin, name)) gtk_widget_set_sensitive(w, sensitive);
}

// Controls are sensitive by state; once the program ends the window may be
// gone, so they are left alone.
void show_controls() {
  if (state == CaptureState::kEnded) return;
  const CaptureControls c = capture_controls(state);
  set_sensitive("Bbasla", c.start);
  set_sensitive("Bdur", c.stop);
  set_sensitive("CBAygitlar", c.device_list);
}

void show_running() {
  running_shown = true;
  bDurdur = 0;
  links->start_refresh();
  set_label("Ldurum", _("Calisiyor."));
  set_label("Lkanal", stream_channels == 1 ? "1" : "2");
  gchar* rate = g_strdup_printf("%8.2f", dSampleRate);
  set_label("Lornekleme", rate);
  g_free(rate);
}

// Stopped: the refresh ends at its next tick.
void show_stopped() {
  running_shown = false;
  bDurdur = 1;
  set_label("Ldurum", _("Hazir."));
  set_label("Lkanal", "0");
  set_label("Lornekleme", _("0,00"));
}

int32_t box_code(CaptureBox box) {
  switch (box) {
    case CaptureBox::kOpen:
      return kErrOpenStream;
    case CaptureBox::kStart:
      return kErrStartStream;
    case CaptureBox::kStop:
      return kErrStopStream;
    case CaptureBox::kClose:
      return kErrCloseStream;
    case CaptureBox::kNoInputDevice:
      return kErrNoInputDevice;
    case CaptureBox::kNoDeviceChosen:
      return kErrNoDeviceChosen;
    case CaptureBox::kNone:
      break;
  }
  return 0;
}

void start_ending_clock() {
  if (ending_deadline_us == 0)
    ending_deadline_us = g_get_monotonic_time() + static_cast<gint64>(wait_limits->ending_ms) * 1000;
}

int ending_wait_left_ms() {
  start_ending_clock();
  const gint64 left = ending_deadline_us - g_get_monotonic_time();
  return left > 0 ? static_cast<int>(left / 1000) : 0;
}

// The worker's word that a call returned. GTK main thread (idle source).
void call_returned(SoundTicket ticket, const SoundReply& reply) {
  if (ticket != pending) {
    dispatch(CaptureEvent::kLateReturn);
    return;
  }
  const bool ok = reply.result == paNoError && (pending_call != SoundCall::kOpen || reply.opened != nullptr);
  dispatch(ok ? CaptureEvent::kCallOk : CaptureEvent::kCallFailed, &reply);
}

// The pending call's bound. GTK main thread (timeout).
gboolean bound_passed(gpointer) {
  bound_timer = 0;
  // Returned in the meantime: its reply is on its way and counts.
  if (give_up_call(pending)) dispatch(CaptureEvent::kBoundPassed);
  return G_SOURCE_REMOVE;
}

void hand_over(const SoundRequest& request, int bound_ms) {
  pending_call = request.call;
  pending = hand_to_worker(request, call_returned);
  bound_timer = g_timeout_add(static_cast<guint>(bound_ms), bound_passed, nullptr);
}

// The pending call returned or was given up.
void end_pending() {
  if (bound_timer != 0) g_source_remove(bound_timer);
  bound_timer = 0;
  pending = 0;
}

SoundRequest stream_request(SoundCall call, PaStream* stream) {
  SoundRequest r;
  r.call = call;
  r.stream = stream;
  return r;
}

// Hands over the open of the capture stream on the chosen device at
// dSampleRate.
void hand_open() {
  const InputDev* dev = selected_device_record();
  if (dev == nullptr) return;  // Start checked for a record: never here
  stream_channels = dev->iChannels == 1 ? 1 : 2;
  server_rate_of_stream = server_rate_of(*dev);
  const PaDeviceInfo* info = sound_api().device_info(dev->iDeviceID);
  SoundRequest r = stream_request(SoundCall::kOpen, nullptr);
  r.input = capture_stream_parameters(dev->iDeviceID, stream_channels, dSampleRate,
                                      info ? info->defaultLowInputLatency : 0.0);
  r.rate = dSampleRate;
  r.frames_per_buffer = kFramesPerBuffer;
  r.callback = stream_channels == 1 ? paFunc1In : paFunc2In;
  hand_over(r, wait_limits->open_ms);
}

// A call on the stream held: the stream is the call's while it is pending.
void hand_stream_call(SoundCall call, int bound_ms) {
  call_stream = pStream;
  pStream = nullptr;
  hand_over(stream_request(call, call_stream), bound_ms);
}

void carry_out(SoundStep call) {
  switch (call) {
    case SoundStep::kNone:
      break;
    case SoundStep::kOpen:
      if (const InputDev* dev = selected_device_record()) dSampleRate = chosen_capture_rate(*dev);
      hand_open();
      break;
    case SoundStep::kReopen:
      // The close is not waited for: the open waits behind it. The fresh
      // stream opens at the rate chosen now; the time base follows a changed
      // one once it is open.
      close_stream_later(pStream);
      pStream = nullptr;
      if (const InputDev* dev = selected_device_record()) {
        const double rate = chosen_capture_rate(*dev);
        reopen_rate_changed = rate != dSampleRate;
        dSampleRate = rate;
      }
      hand_open();
      break;
    case SoundStep::kStart:
      arm_capture_clock(dSampleRate);
      hand_stream_call(SoundCall::kStart, wait_limits->start_ms);
      break;
    case SoundStep::kStop:
      hand_stream_call(SoundCall::kStop, wait_limits->stop_ms);
      break;
    case SoundStep::kClose:
      hand_stream_call(SoundCall::kClose, wait_limits->close_ms);
      break;
    case SoundStep::kGiveUp:
      abandon_call(pending);
      end_pending();
      call_stream = nullptr;
      break;
    case SoundStep::kEndStream: {
      PaStream* const stream = pStream;
      pStream = nullptr;
      if (sound_api().active(stream) == 1) hand_to_worker(stream_request(SoundCall::kStop, stream), nullptr);
      close_stream_later(stream);
      break;
    }
  }
}

// Only Start asks the window which device is chosen: the ending may come
// after the window is gone.
CaptureFacts facts_for(CaptureEvent event) {
  CaptureFacts f;
  if (event == CaptureEvent::kStart) f.device_chosen = selected_device_record() != nullptr;
  f.any_device = iInputDevCount > 0;
  f.running_shown = running_shown;
  f.rate_changed = reopen_rate_changed;
  PaStream* asked = nullptr;
  if (event == CaptureEvent::kStart || event == CaptureEvent::kStop) asked = pStream;
  if (event == CaptureEvent::kCallFailed && state == CaptureState::kStopping) asked = call_stream;
  f.stream_active = asked != nullptr ? sound_api().active(asked) : 0;
  return f;
}

// Runs one step of the machine. The new state is taken first, the box
// comes last: whatever runs inside the box's own main loop (another event)
// meets a state that is whole. GTK main thread.
void dispatch(CaptureEvent event, const SoundReply* reply) {
  // Once the program ends nothing happens any more (the window may be gone).
  if (state == CaptureState::kEnded) return;
  const CaptureStep step = capture_transition(state, event, facts_for(event));
  state = step.next;
  if (event == CaptureEvent::kCallOk || event == CaptureEvent::kCallFailed ||
      event == CaptureEvent::kBoundPassed)
    end_pending();
  if (step.stream == StreamFate::kTakeOpened && reply != nullptr) pStream = reply->opened;
  if (step.stream == StreamFate::kKeep) pStream = call_stream;
  if (step.stream != StreamFate::kUnchanged) call_stream = nullptr;
  if (state == CaptureState::kEnded) {
    // The refresh ends at its next tick, whatever is pending.
    bDurdur = 1;
    running_shown = false;
  }

  if (step.clear_rings) clear_rings();
  if (step.recompute_time_base) links->recompute_time_base();
  carry_out(step.call);
  if (step.shown == Shown::kRunning) show_running();
  if (step.shown == Shown::kStopped) show_stopped();
  show_controls();
  if (step.name_device) name_selected_device();
  if (step.defer_device_change) device_change_due = true;
  if (step.box != CaptureBox::kNone) {
    ++boxes_open;
    hata(box_code(step.box));
    --boxes_open;
  }
  if (device_change_due && device_change_applies(state)) {
    device_change_due = false;
    dispatch(CaptureEvent::kDeviceChange);
  }
}

}  // namespace

void use_sound_wait_limits(const SoundWaitLimits* limits) {
  wait_limits = limits ? limits : &kSoundWaitLimits;
}

CaptureState capture_state() { return state; }
bool capture_busy() { return !capture_state_settled(state) || boxes_open > 0; }

void baslat() { dispatch(CaptureEvent::kStart); }
void durdur() { dispatch(CaptureEvent::kStop); }

bool capture_is_running() { return running_shown; }

std::optional<int> stream_server_rate() { return server_rate_of_stream; }

// "clicked" of Bbasla. GTK main thread.
void on_Bbasla_clicked(GtkButton*, gpointer) { baslat(); }
// "clicked" of Bdur. GTK main thread.
void on_Bdur_clicked(GtkButton*, gpointer) { durdur(); }

// "changed" of CBAygitlar; also runs when start-up selects the default entry.
// GTK main thread.
void on_CBAygitlar_changed(GtkComboBox*, gpointer) {
  if (state == CaptureState::kEnded) return;
  list_rates_of_selected_device();
  dispatch(CaptureEvent::kDeviceChange);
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

// Window close and shut-down. GTK main thread.
void close_stream_at_exit() {
  if (state == CaptureState::kEnded) return;
  start_ending_clock();
  dispatch(CaptureEvent::kWindowClose);
}

// After the main loop, after close_stream_at_exit. GTK main thread.
bool shutdown_sound_library() {
  // Whatever path ended the run, no stream may outlive the library.
  close_stream_at_exit();
  if (sound_library_started) {
    // The stream's stop and close come first; the library goes only once
    // they are done, all within the ending's bound.
    if (!sound_worker_idle_within(ending_wait_left_ms())) return false;
    hand_to_worker(stream_request(SoundCall::kTerminate, nullptr), nullptr);
    if (!sound_worker_idle_within(ending_wait_left_ms())) return false;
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
