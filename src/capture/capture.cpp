#include "capture/capture.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "capture/alsa_devices.h"
#include "capture/devices.h"
#include "capture/ring.h"
#include "capture/sound_api.h"
#include "capture/stream_parameters.h"
#include "core/hata.h"
#include "core/i18n.h"
#include "core/registry.h"
#include "core/state.h"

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

// Opens the capture stream on `dev` at dSampleRate into pStream; reports -27
// and leaves pStream null when the library refuses. GTK main thread.
bool open_capture_stream(const InputDev& dev, int channels) {
  const SoundApi& api = sound_api();
  const PaDeviceInfo* info = api.device_info(dev.iDeviceID);
  const PaStreamParameters in =
      capture_stream_parameters(dev.iDeviceID, channels, dSampleRate, info ? info->defaultLowInputLatency : 0.0);
  PaStream* opened = nullptr;
  if (api.open(&opened, &in, dSampleRate, kFramesPerBuffer, channels == 1 ? paFunc1In : paFunc2In) !=
          paNoError ||
      opened == nullptr) {
    hata(kErrOpenStream);
    return false;
  }
  pStream = opened;
  return true;
}

}  // namespace

// GTK main thread.
void baslat() {
  const SoundApi& api = sound_api();
  clear_rings();
  const InputDev* dev = selected_device_record();
  // Nothing to open: Start does nothing more, the labels stay as they are.
  if (dev == nullptr) return;
  const int channels = dev->iChannels == 1 ? 1 : 2;

  if (pStream == nullptr) {
    dSampleRate = dev->dMaxSampleRate;
    if (!open_capture_stream(*dev, channels)) return;
    links->recompute_time_base();
  } else if (api.active(pStream) == 0) {
    // A stopped stream is started again as a fresh stream on the same device,
    // rate and callback: starting an old stream whose sound server went away
    // while it was stopped (or came back since) never returns. The rate, and
    // so the time base, stay as they are.
    api.close(pStream);
    pStream = nullptr;
    if (!open_capture_stream(*dev, channels)) return;
  }

  // Running already (or the library cannot tell): the cleared rings are all
  // that a second Start changes.
  if (api.active(pStream) != 0) return;
  if (api.start(pStream) != paNoError) {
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
  const SoundApi& api = sound_api();
  if (pStream == nullptr) return;
  if (api.active(pStream) != 1) {
    // Not running. If it was started and never stopped, it ended by itself
    // (its sound server went away): Stop brings the program back to stopped
    // so the user can start again or pick another device.
    if (!capture_running) return;
    api.stop(pStream);
  } else if (api.stop(pStream) != paNoError) {
    // Still running: bDurdur stays 0 and the refresh goes on.
    hata(kErrStopStream);
    return;
  }
  capture_running = false;
  bDurdur = 1;
  set_device_combo_sensitive(true);
  set_label("Ldurum", _("Hazir."));
  set_label("Lkanal", "0");
  set_label("Lornekleme", _("0,00"));
}

// "clicked" of Bbasla. GTK main thread.
void on_Bbasla_clicked(GtkButton*, gpointer) { baslat(); }
// "clicked" of Bdur. GTK main thread.
void on_Bdur_clicked(GtkButton*, gpointer) { durdur(); }

// "changed" of CBAygitlar; also runs when start-up selects the default entry.
// The combo box is insensitive while capture runs, so a stream closed here
// is a stopped one. GTK main thread.
void on_CBAygitlar_changed(GtkComboBox*, gpointer) {
  if (pStream != nullptr) {
    if (sound_api().close(pStream) != paNoError) {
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
// program ends. GTK main thread.
void close_stream_at_exit() {
  if (pStream == nullptr) return;
  const SoundApi& api = sound_api();
  if (api.active(pStream) == 1) {
    api.stop(pStream);
    bDurdur = 1;
  }
  api.close(pStream);
  pStream = nullptr;
  capture_running = false;
}

// After the main loop, after close_stream_at_exit. GTK main thread.
void shutdown_sound_library() {
  // Whatever path ended the run, no stream may outlive the library.
  close_stream_at_exit();
  if (!sound_library_started) return;
  sound_api().terminate();
  sound_library_started = false;
}

// After shutdown_sound_library. GTK main thread.
void free_device_catalogue() {
  std::free(psInputDevs);
  psInputDevs = nullptr;
  iInputDevCount = 0;
}
