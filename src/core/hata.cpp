/*
 * Turns an error code into two message keys and shows them in a modal error box. A plain report
 * takes the same path as one with a detail text, so both look the code up in one table and differ
 * only in the secondary line. The keys are translated when the box is built, not in the table. The
 * out-of-memory exit shares none of this and needs only GLib and standard output.
 */
#include "core/hata.h"

#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>

#include "core/state.h"
#include "signal/i18n.h"

HataTexts hata_texts(int32_t code) {
  // N_ only marks a string for the catalogue, so the caller must still pass it through _().
  // Rewording a key here cuts it off from its existing translations.
  switch (code) {
    case kErrOpenStream:
      return {N_("Portaudio Veri Akımi Acilamadi."), N_("OpenStream fonksiyonu basarisiz oldu.")};
    case kErrStartStream:
      return {N_("Portaudio Veri Akimi Baslatilamadi."), N_("StartStream fonksiyonu basarisiz oldu.")};
    case kErrStopStream:
      return {N_("Portaudio Veri Akimi Durdurulamadi."), N_("StopStream fonksiyonu basarisiz oldu.")};
    case kErrCloseStream:
      return {N_("Portaudio Veri Akimi Kapatilamadi."), N_("CloseStream fonksiyonu basarisiz oldu.")};
    case kErrSavePicture:
      return {N_("Goruntu Kaydedilemedi."), N_("Dosya yazilamadi.")};
    case kErrSamplesNotSaved:
      return {N_("Goruntu kaydedildi, ornek dosyasi yazilamadi."), N_("Dosya yazilamadi.")};
    case kErrNoInputDevice:
      return {N_("Ses giris aygiti bulunamadi."),
              N_("Bir ses sunucusunun calistigini ya da bir ses kartinin takili oldugunu denetleyiniz.")};
    case kErrNoDeviceChosen:
      return {N_("Ses giris aygiti secilmedi."),
              N_("Ayarlar sayfasinda \"Use this card :\" listesinden bir ses karti seciniz.")};
    case kErrXYNeedsTwoChannels:
      return {N_("X-Y needs two channels."),
              N_("The selected sound device has one input channel; the screen stays in the time view.")};
    case kErrOpenSetup:
      return {N_("The setup could not be opened."), N_("No control was changed.")};
    case kErrSaveSetup:
      return {N_("The setup could not be saved."), N_("An older file of that name is left as it was.")};
    default:
      return {N_("Tanimlanmamis Hata."), N_("Programi kapatip tekrar aciniz.")};
  }
}

void hata_detail(int32_t code, const gchar* detail) {
  const HataTexts texts = hata_texts(code);
  // The primary text goes in through "%s" so that a '%' in it stays literal.
  GtkWidget* dialog = gtk_message_dialog_new(
      GTK_WINDOW(MainWin), static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
      GTK_MESSAGE_ERROR, GTK_BUTTONS_CLOSE, "%s", _(texts.primary));
  gtk_window_set_title(GTK_WINDOW(dialog), _("HATA - Ondulo"));
  // Only null selects the table's text; an empty detail is shown as an empty line.
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s",
                                           detail ? detail : _(texts.secondary));
  gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
}

void hata(int32_t code) { hata_detail(code, nullptr); }

void exit_out_of_memory() {
  static const char kMessage[] = "Hafızada yeterli boş alan yok.";
  const char* charset = nullptr;
  g_get_charset(&charset);
  // Characters the locale lacks become "?": in Latin-1 the text reads "Haf?zada yeterli bo? alan
  // yok." A failed conversion gives null, and the UTF-8 bytes are printed unchanged.
  gchar* local = g_convert_with_fallback(kMessage, -1, charset, "UTF-8", "?", nullptr, nullptr, nullptr);
  fputs(local ? local : kMessage, stdout);
  fflush(stdout);
  g_free(local);
  std::exit(1);
}
