// Error reporter: texts per code, title, modality, literal texts.
#include "core/hata.h"

#include <gtest/gtest.h>

#include "core/state.h"
#include "support/gtk_support.h"

namespace {

// Each test opens the reporter's message box over a bare main window and reads back what the user
// would see. Set-up creates the window in the global MainWin, show() lets a catcher close the box
// and hands over its copy of the texts, and the cases compare them with the expected ones. MainWin
// is set to null again afterwards, so no later test finds a destroyed window there.
struct HataFixture : ::testing::Test {
  void SetUp() override {
    test::init_gtk();
    MainWin = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_widget_show(MainWin);
  }
  void TearDown() override {
    gtk_widget_destroy(MainWin);
    MainWin = nullptr;
  }

  test::CaughtDialog show(int32_t code, const gchar* detail = nullptr) {
    test::DialogCatcher catcher;
    hata_detail(code, detail);  // returns only once the catcher closed the box
    // EXPECT rather than ASSERT, because a function that returns a value cannot use ASSERT; with
    // no box caught, the empty dialog below fails the caller's comparisons instead.
    EXPECT_EQ(catcher.dialogs().size(), 1u);
    return catcher.dialogs().empty() ? test::CaughtDialog{} : catcher.dialogs().front();
  }
};

struct HataCase {
  int32_t code;
  const char* primary;
  const char* secondary;
};

TEST_F(HataFixture, EachCodeShowsItsTextsInAModalBoxOverTheMainWindow) {
  // Codes 0, 5 and -31, the last just past -30, check that an unlisted code falls back to the
  // general text.
  const HataCase cases[] = {
      {-27, "Portaudio Veri Akımi Acilamadi.", "OpenStream fonksiyonu basarisiz oldu."},
      {-28, "Portaudio Veri Akimi Baslatilamadi.", "StartStream fonksiyonu basarisiz oldu."},
      {-29, "Portaudio Veri Akimi Durdurulamadi.", "StopStream fonksiyonu basarisiz oldu."},
      {-30, "Portaudio Veri Akimi Kapatilamadi.", "CloseStream fonksiyonu basarisiz oldu."},
      {0, "Tanimlanmamis Hata.", "Programi kapatip tekrar aciniz."},
      {5, "Tanimlanmamis Hata.", "Programi kapatip tekrar aciniz."},
      {-31, "Tanimlanmamis Hata.", "Programi kapatip tekrar aciniz."},
  };
  for (const HataCase& c : cases) {
    SCOPED_TRACE(c.code);
    test::CaughtDialog d = show(c.code);
    EXPECT_EQ(d.title, "HATA - Ondulo");
    EXPECT_EQ(d.primary, c.primary);
    EXPECT_EQ(d.secondary, c.secondary);
    EXPECT_TRUE(d.modal);
    EXPECT_TRUE(d.transient_for_main);
  }
  // The dotless i of -27 arrives as the two UTF-8 bytes of U+0131.
  EXPECT_NE(std::string(hata_texts(-27).primary).find("\xC4\xB1"), std::string::npos);
}

TEST_F(HataFixture, LibraryDetailIsShownLiterally) {
  // The percent signs would be eaten or misread if the detail were used as a format string.
  test::CaughtDialog d = show(kErrSavePicture, "Disk full: 100% used, %s %d");
  EXPECT_EQ(d.primary, "Goruntu Kaydedilemedi.");
  EXPECT_EQ(d.secondary, "Disk full: 100% used, %s %d");
}

TEST_F(HataFixture, BoxIsGoneWhenHataReturns) {
  show(-28);
  GList* tops = gtk_window_list_toplevels();
  for (GList* l = tops; l; l = l->next) EXPECT_FALSE(GTK_IS_MESSAGE_DIALOG(l->data));
  // Frees the list only; the windows in it are not owned by the caller.
  g_list_free(tops);
}

}  // namespace
