// End-to-end: the real program when a window under the pointer belongs to
// another program that ends while the toolkit walks down the window tree to
// it. The driver makes every query of the root window name an already
// destroyed window as the child under the pointer.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "ondulo_process.h"

namespace e2e {
namespace {

TEST(WindowUnderThePointer, GoneDuringTheToolkitsWalkLeavesTheProgramRunning) {
  char pattern[] = "/tmp/ondulo-e2e.XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  OnduloProcess app;
  std::string error;
  ASSERT_TRUE(app.start(error)) << error;
  ASSERT_EQ(app.send("vanish-under-pointer"), "ok");

  // A new folder gives the file chooser's path bar buttons their tooltips,
  // and a tooltip set on a shown widget makes the toolkit look for the window
  // under the pointer.
  ASSERT_EQ(app.send("folder filechooserwidget1 " + dir), "ok");
  auto within_10_s = [&](const std::function<bool()>& done) {
    for (int i = 0; i < 200; ++i) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return done();
  };
  EXPECT_TRUE(within_10_s([&] { return std::atol(value_of(app.send("vanished-reports")).c_str()) > 0; }))
      << "the toolkit never looked for the window under the pointer";
  EXPECT_EQ(app.send("ping"), "ok");

  ASSERT_EQ(app.send("close"), "ok");
  const int status = app.wait_exit(60000);
  ASSERT_NE(status, -1) << "ondulo still runs after its window was closed";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
  rmdir(dir.c_str());
}

}  // namespace
}  // namespace e2e
