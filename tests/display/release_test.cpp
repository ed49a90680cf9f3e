// Window close: the drawing resources are released, the screen image keeps
// its own reference to the screen pixmap.
#include <gtest/gtest.h>

#include "display/backgrounds.h"
#include "display/screen.h"
#include "display_fixture.h"

namespace {

// Checks, through weak references, that release_drawing_resources drops the last reference to each
// background pixmap and graphics context, while the screen pixmap lives on through image1. GLib
// calls count_finalized as a watched object goes away, so the counters tell how many of each kind
// are gone.
void count_finalized(gpointer counter, GObject*) { ++*static_cast<int*>(counter); }

TEST(DrawingResources, ReleaseDropsEveryReferenceOnce) {
  display_test::start_display();
  int backgrounds_gone = 0, screen_gone = 0, contexts_gone = 0;
  for (int s = 0; s < kSchemes; ++s)
    for (int style = 0; style < kGridStyles; ++style) {
      GdkPixmap* p = *background_slot(style, static_cast<Scheme>(s));
      ASSERT_NE(p, nullptr);
      g_object_weak_ref(G_OBJECT(p), count_finalized, &backgrounds_gone);
    }
  g_object_weak_ref(G_OBJECT(Ipixmap), count_finalized, &screen_gone);
  for (GdkGC* gc : {gck1, gck2, gckf, gcbeyaz})
    g_object_weak_ref(G_OBJECT(gc), count_finalized, &contexts_gone);
  // Kept as a bare address because the release sets Ipixmap to null; the later comparison needs
  // the old value.
  GdkPixmap* screen = Ipixmap;

  release_drawing_resources();
  EXPECT_EQ(backgrounds_gone, 25);
  EXPECT_EQ(contexts_gone, 4);
  EXPECT_EQ(screen_gone, 0);  // image1 still shows it
  EXPECT_EQ(Ipixmap, nullptr);
  EXPECT_EQ(APaktif, nullptr);
  EXPECT_EQ(API3yesil, nullptr);
  EXPECT_EQ(gck1, nullptr);
  EXPECT_EQ(gcbeyaz, nullptr);
  GdkPixmap* shown = nullptr;
  gtk_image_get_pixmap(GTK_IMAGE(test::widget("image1")), &shown, nullptr);
  EXPECT_EQ(shown, screen);
  // Clearing the image drops the last reference, so the screen's notification arrives only now.
  gtk_image_clear(GTK_IMAGE(test::widget("image1")));
  EXPECT_EQ(screen_gone, 1);
}

}  // namespace
