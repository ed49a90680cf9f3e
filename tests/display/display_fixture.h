// Shared set-up of the display tests: the program's start-up, ring helpers
// and pixel read-back of the screen pixmap. GTK main thread.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "core/state.h"
#include "signal/geometry.h"
#include "signal/ring_cell.h"
#include "support/gtk_support.h"

namespace display_test {

inline void start_display() { test::start_ondulo(); }

inline void set_toggle(const char* name, bool on) {
  gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(test::widget(name)), on ? TRUE : FALSE);
}

inline void set_combo(const char* name, int index) {
  gtk_combo_box_set_active(GTK_COMBO_BOX(test::widget(name)), index);
}

// 1ms/Div at 48000 per second, as a Start that opened a 48000 stream leaves
// the time base: N = 480 samples across the screen.
inline void use_1ms_per_div_at_48000() {
  dSampleRate = 48000;
  set_combo("CBZolcek", 8);  // another entry first, so that the handler runs
  set_combo("CBZolcek", 7);
}

// Fills both rings with `value(i)` at ring index i for every cell.
template <class F1, class F2>
void fill_rings(F1 c1, F2 c2) {
  for (int32_t i = 0; i < kRingSize; ++i) {
    ring_set(pfInput1, i, c1(i));
    ring_set(pfInput2, i, c2(i));
  }
}

// A snapshot of Ipixmap as 0xRRGGBB values.
class Screen {
 public:
  Screen() : pixbuf_(test::read_back(Ipixmap, kScreenWidth, kScreenHeight)) {}
  ~Screen() {
    if (pixbuf_) g_object_unref(pixbuf_);
  }
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;
  unsigned at(int x, int y) const { return test::pixel(pixbuf_, x, y); }
  bool ok() const { return pixbuf_ != nullptr; }

 private:
  GdkPixbuf* pixbuf_;
};

// A snapshot of any screen-sized pixmap.
inline GdkPixbuf* snapshot(GdkPixmap* pixmap) { return test::read_back(pixmap, kScreenWidth, kScreenHeight); }

}  // namespace display_test
