// Looking back through a stopped capture: the list of pictures, stepping
// through it, and zooming and panning the shown picture's samples.
#include "signal/look_back.h"

#include <gtest/gtest.h>

#include <memory>

#include "signal/picture.h"

namespace {

// Where a picture's samples lie, as the program's picture says it.
using Frame = RingWindow;

// A capture at 48000/s, 1 ms/Div (480 samples, trigger at 10 %): cell i of
// C1 holds i, of C2 holds -i.
class LookBackTest : public testing::Test {
 protected:
  LookBackTest() : c1_(new RingCell[kRingSize]), c2_(new RingCell[kRingSize]) {
    for (int32_t i = 0; i < kRingSize; ++i) {
      ring_set(c1_.get(), i, static_cast<float>(i));
      ring_set(c2_.get(), i, -static_cast<float>(i));
    }
  }
  // A picture drawn when the write index stood at `write_index`, its
  // window ending 1000 samples before it.
  static Frame frame_at(int32_t write_index, uint64_t frames) {
    return Frame{sub17bit(write_index, 1480), 480, 48, write_index, frames, 0};
  }
  void draw(LookBack<Frame>& look, const Frame& f, int64_t when, bool with_c2 = true) {
    const RingCell* rings[kHistoryChannels] = {c1_.get(), with_c2 ? c2_.get() : nullptr};
    look.drawn(f, when, rings);
  }
  std::unique_ptr<RingCell[]> c1_, c2_;
};

TEST_F(LookBackTest, OffKeepsNothingAndLooksAtNothing) {
  LookBack<Frame> look;
  draw(look, frame_at(5000, 5000), 1);
  look.stopped(frame_at(5000, 5000), kept_samples(5000, 5000));
  EXPECT_FALSE(look.looking());
  EXPECT_EQ(look.size(), 0);
  EXPECT_TRUE(look.history().empty());
  EXPECT_FALSE(look.step(1));
  EXPECT_FALSE(look.zoom(48, 10));
  EXPECT_FALSE(look.pan(-48));
}

// Five pictures 2000 samples apart, the last across the ring's end; stopped
// on the last. Stepping back shows each older one as drawn, from its own
// copy, though the rings have moved on over it.
TEST_F(LookBackTest, StepsBackThroughThePicturesDrawn) {
  LookBack<Frame> look;
  look.set_on(true);
  const int32_t writes[] = {123000, 125000, 127000, 129000, 1200};
  for (int i = 0; i < 5; ++i) draw(look, frame_at(writes[i], 200000 + i * 2000), 100 + i);
  const Frame last = frame_at(writes[4], 208000);
  look.stopped(last, kept_samples(writes[4], 208000));
  ASSERT_TRUE(look.looking());
  EXPECT_EQ(look.size(), 5);
  EXPECT_EQ(look.position(), 0);
  // Position 0 is the rings' own: the last picture's window as drawn.
  EXPECT_EQ(look.samples(), nullptr);
  EXPECT_EQ(look.shown().start, last.start);
  EXPECT_EQ(look.shown().count, 480);
  EXPECT_EQ(look.shown().trigger_offset, 48);
  int64_t when = 0;
  ASSERT_TRUE(look.taken_at(0, &when));
  EXPECT_EQ(when, 104);
  // The capture writes over everything (it does not after a stop; the copies
  // must not depend on it either way).
  for (int32_t i = 0; i < kRingSize; ++i) ring_set(c1_.get(), i, 0.5f);
  for (int back = 1; back < 5; ++back) {
    SCOPED_TRACE(back);
    ASSERT_TRUE(look.step(1));
    EXPECT_EQ(look.position(), back);
    const std::vector<float>* copy = look.samples();
    ASSERT_NE(copy, nullptr);
    const Frame shown = look.shown();
    EXPECT_EQ(shown.start, 0);  // an index into the copy
    EXPECT_EQ(shown.count, 480);
    EXPECT_EQ(shown.trigger_offset, 48);
    const int32_t drawn_start = frame_at(writes[4 - back], 0).start;
    EXPECT_EQ(copy[0][48], static_cast<float>(add17bit(drawn_start, 48)));
    EXPECT_EQ(copy[1][479], -static_cast<float>(add17bit(drawn_start, 479)));
    ASSERT_TRUE(look.taken_at(back, &when));
    EXPECT_EQ(when, 104 - back);
  }
  EXPECT_FALSE(look.step(1));  // the oldest
  EXPECT_TRUE(look.step(-10));
  EXPECT_EQ(look.position(), 0);
  EXPECT_EQ(look.shown().start, last.start);
  // Start: the live picture again; Look back off: nothing kept.
  look.started();
  EXPECT_FALSE(look.looking());
  EXPECT_EQ(look.history().size(), 5);
  look.set_on(false);
  EXPECT_TRUE(look.history().empty());
}

// A tick that finds the trigger point of the tick before finds the same
// samples: kept once, and the stop on it shows it once. The same ring cells
// after the capture came round them, or after a clear, are other samples.
TEST_F(LookBackTest, TheSamePictureFoundAgainIsKeptOnce) {
  LookBack<Frame> look;
  look.set_on(true);
  const Frame first = frame_at(50000, 50000);
  Frame again = first;
  again.write_index = 51920;  // a tick later: the capture moved on,
  again.frames = 51920;       // the newest crossing did not
  draw(look, first, 1);
  draw(look, again, 2);
  EXPECT_EQ(look.history().size(), 1);
  look.stopped(again, kept_samples(51920, 51920));
  EXPECT_EQ(look.size(), 1);
  look.started();
  Frame lapped = first;
  lapped.frames = first.frames + kRingSize;
  draw(look, lapped, 3);
  Frame cleared = lapped;
  cleared.clears = 1;
  draw(look, cleared, 4);
  EXPECT_EQ(look.history().size(), 3);
}

// A last picture that the history does not hold (Auto's untriggered one,
// or Look back switched on after it was drawn) heads the list on its own.
TEST_F(LookBackTest, ALastPictureNotKeptHeadsTheList) {
  LookBack<Frame> look;
  look.set_on(true);
  draw(look, frame_at(50000, 50000), 7);
  const Frame untriggered{sub17bit(60000, 480), 480, 0, 60000, 60000, 0};
  look.stopped(untriggered, kept_samples(60000, 60000));
  EXPECT_EQ(look.size(), 2);
  int64_t when = 0;
  EXPECT_FALSE(look.taken_at(0, &when));
  ASSERT_TRUE(look.taken_at(1, &when));
  EXPECT_EQ(when, 7);
  ASSERT_TRUE(look.step(1));
  EXPECT_EQ(look.samples()[0][0], static_cast<float>(frame_at(50000, 0).start));

  LookBack<Frame> late;
  late.set_on(true);
  late.stopped(untriggered, kept_samples(60000, 60000));
  EXPECT_EQ(late.size(), 1);
  EXPECT_FALSE(late.step(1));
  EXPECT_TRUE(late.zoom(48, 10));  // the rings' samples zoom all the same
}

// Zooming and panning the last picture reach every kept sample; the
// trigger point keeps its time; an older picture's copy bounds its own.
TEST_F(LookBackTest, ZoomAndPanTheShownSamples) {
  LookBack<Frame> look;
  look.set_on(true);
  draw(look, frame_at(100000, 10'000'000), 1);
  draw(look, frame_at(102000, 10'002'000), 2);
  const Frame last = frame_at(102000, 10'002'000);
  look.stopped(last, kept_samples(102000, 10'002'000));
  const int32_t trigger = add17bit(last.start, last.trigger_offset);

  // 1 ms/Div to 100 us/Div around the trigger position (10 %): the trigger
  // point stays on the screen's 10 % column.
  ASSERT_TRUE(look.zoom(48, 10));
  EXPECT_EQ(look.shown().count, 48);
  EXPECT_EQ(look.shown().trigger_offset, 4);
  EXPECT_EQ(add17bit(look.shown().start, 4), trigger);
  // Out to 50 ms/Div: 24000 samples, held so that the newest is the last
  // kept one; the trigger point, 1432 samples before it, lies far right.
  ASSERT_TRUE(look.zoom(24000, 10));
  EXPECT_EQ(look.shown().trigger_offset, 24000 - 1432);
  EXPECT_EQ(look.last_first(), kRingSize - 24000);
  // Panned all the way: the oldest and the newest kept samples.
  EXPECT_TRUE(look.set_first(0));
  EXPECT_EQ(look.shown().start, 102000);  // a full ring's oldest cell is the write index
  EXPECT_TRUE(look.pan(1'000'000));
  EXPECT_EQ(add17bit(look.shown().start, 24000), 102000);
  EXPECT_FALSE(look.pan(48));  // nothing newer
  // Back at 1 ms/Div around the 10 % column, the trigger point lies 20216
  // samples (0.42 s) to the right.
  ASSERT_TRUE(look.zoom(480, 10));
  EXPECT_EQ(look.shown().trigger_offset, 20216);

  // An older picture holds only its own 480 samples: zoomed in, it keeps
  // the trigger's column as it steps; zoomed out beyond them, it refuses.
  ASSERT_TRUE(look.set_first(kept_offset(look.source(), last.start)));
  ASSERT_TRUE(look.zoom(96, 10));
  ASSERT_TRUE(look.step(1));
  EXPECT_EQ(look.shown().count, 96);
  EXPECT_EQ(look.shown().trigger_offset, 9);
  EXPECT_EQ(look.shown().start, 39);
  EXPECT_FALSE(look.zoom(960, 10));
  EXPECT_EQ(look.shown().count, 96);
  EXPECT_EQ(look.last_first(), 480 - 96);
  EXPECT_TRUE(look.pan(-1000));
  EXPECT_EQ(look.shown().start, 0);
  EXPECT_EQ(look.shown().trigger_offset, 48);
}

// Dimmed halfway towards the field, per component: darker on a white field,
// lighter on a black one, and never the trace's own colour unless it is the
// field's.
TEST(OverlayColour, HalfwayTowardsTheField) {
  const struct {
    uint32_t trace, field, dimmed;
  } cases[] = {
      {0x00FF00, 0x000000, 0x007F00},  // green on black
      {0x00FF00, 0xFFFFFF, 0x7FFF7F},  // green on white
      {0xFF0000, 0x204060, 0x8F2030},  // each component on its own
      {0x123456, 0x123456, 0x123456},
  };
  for (const auto& c : cases) EXPECT_EQ(overlay_colour(c.trace, c.field), c.dimmed) << std::hex << c.trace;
}

}  // namespace
