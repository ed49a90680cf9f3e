// The screen and the saved picture on X displays of other depths than the
// test command's (24 bits): each of these cases starts an X server of its
// own at the depth it needs before the program starts.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/state.h"
#include "export/export_fixture.h"
#include "signal/geometry.h"
#include "support/gtk_support.h"

namespace export_test {
namespace {

// Starts Xvfb with one screen of `depth` bits and returns its display name,
// "" when it did not start. -terminate makes it end when this process, its
// only client, closes its connection.
std::string start_x_server(int depth, pid_t* pid) {
  int fds[2];
  if (pipe(fds) != 0) return "";
  *pid = fork();
  if (*pid == 0) {
    close(fds[0]);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, STDERR_FILENO);
    const std::string fd = std::to_string(fds[1]);
    const std::string screen = "640x480x" + std::to_string(depth);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
           "-terminate", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  std::string number;
  pollfd p = {fds[0], POLLIN, 0};
  char c;
  while (poll(&p, 1, 20000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  return number.empty() ? "" : ":" + number;
}

unsigned channel(unsigned rgb, int shift) { return (rgb >> shift) & 0xFF; }

// The colour `want` as a display of `depth` bits shows it: exact from 24
// bits on, within the steps of five or six bits a channel at 16.
::testing::AssertionResult shown_as(unsigned got, unsigned want, int depth) {
  const unsigned allowed = depth >= 24 ? 0 : 8;
  for (int shift : {0, 8, 16}) {
    const unsigned a = channel(got, shift), b = channel(want, shift);
    if ((a > b ? a - b : b - a) > allowed) {
      char text[64];
      std::snprintf(text, sizeof text, "#%06X for #%06X", got, want);
      return ::testing::AssertionFailure() << text;
    }
  }
  return ::testing::AssertionSuccess();
}

class OtherDepth : public ExportTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    const std::string display = start_x_server(GetParam(), &server_);
    ASSERT_FALSE(display.empty()) << "no Xvfb at depth " << GetParam();
    setenv("DISPLAY", display.c_str(), 1);
    ExportTest::SetUp();
    ASSERT_EQ(gdk_drawable_get_depth(GDK_DRAWABLE(Ipixmap)), GetParam());
  }
  void TearDown() override {
    ExportTest::TearDown();
    // Started but never used: -terminate would keep it waiting for a client.
    if (!MainWin && server_ > 0) kill(server_, SIGTERM);
  }
  pid_t server_ = -1;
};

// What the start-up screen shows at depth 24: the green field and grid of
// style 3 in the margin grey, and a trace drawn in channel 1's colour; the
// saved picture shows the same above the grey caption strip.
TEST_P(OtherDepth, ScreenAndSavedPictureLookAsAt24Bits) {
  const int depth = GetParam();
  draw_line_on_screen(gck1, 100);
  const struct {
    int x, y;
    unsigned rgb;
    const char* what;
  } points[] = {
      {5, 5, kGrey, "margin"},
      {25, 10, 0x004000u, "field"},
      {50, 10, 0x008000u, "division line"},
      {170, 10, 0x00C000u, "centre axis"},
      {60, 100, kOrange, "channel 1's trace"},
  };
  GdkPixbuf* screen = screen_now();
  ASSERT_NE(screen, nullptr);
  for (const auto& p : points) EXPECT_TRUE(shown_as(test::pixel(screen, p.x, p.y), p.rgb, depth)) << p.what;
  g_object_unref(screen);

  click_save();
  GdkPixbuf* picture = load_picture(path_of("OND-001.png"));
  ASSERT_NE(picture, nullptr);
  for (const auto& p : points) EXPECT_TRUE(shown_as(test::pixel(picture, p.x, p.y), p.rgb, depth)) << p.what;
  for (int x : {0, 10, 22, 320}) EXPECT_TRUE(shown_as(test::pixel(picture, x, 315), kGrey, depth)) << "strip";
  g_object_unref(picture);
}

INSTANTIATE_TEST_SUITE_P(Depths, OtherDepth, ::testing::Values(16, 30));

}  // namespace
}  // namespace export_test
