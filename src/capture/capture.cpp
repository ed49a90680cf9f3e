#include "capture/capture.h"

// Placeholder bodies; capture control replaces them.
void baslat() {}
void durdur() {}
void on_Bbasla_clicked(GtkButton*, gpointer) { baslat(); }
void on_Bdur_clicked(GtkButton*, gpointer) { durdur(); }
void on_CBAygitlar_changed(GtkComboBox*, gpointer) {}
void build_device_catalogue() {}
void close_stream_at_exit() {}
void shutdown_sound_library() {}
void free_device_catalogue() {}
