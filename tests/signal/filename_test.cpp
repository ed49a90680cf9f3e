#include "signal/filename.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

struct NameCase {
  const char* base;
  bool numbered;
  int separator_index;
  int counter;
  const char* format;
  const char* expected;
};

TEST(PictureFileName, FollowsTheSaveControls) {
  const NameCase cases[] = {
      // start-up values
      {"OND", true, kSeparatorHyphen, 1, "png", "OND-001.png"},
      {"OND", true, kSeparatorUnderscore, 1, "png", "OND_001.png"},
      {"OND", true, kSeparatorNothing, 1, "png", "OND001.png"},
      // no active separator entry
      {"OND", true, -1, 1, "png", "OND001.png"},
      // counter: three digits at least, leading zeros
      {"OND", true, kSeparatorHyphen, 42, "png", "OND-042.png"},
      {"OND", true, kSeparatorHyphen, 100, "png", "OND-100.png"},
      {"OND", true, kSeparatorHyphen, 999, "png", "OND-999.png"},
      // numbering off: neither separator nor counter, whatever they hold
      {"OND", false, kSeparatorHyphen, 7, "png", "OND.png"},
      {"OND", false, kSeparatorNothing, 999, "bmp", "OND.bmp"},
      // the format is the extension, spelt as the format list spells it
      {"OND", true, kSeparatorHyphen, 1, "jpeg", "OND-001.jpeg"},
      {"OND", true, kSeparatorHyphen, 1, "bmp", "OND-001.bmp"},
      // the base is used unchanged: empty, blanks, dots, UTF-8
      {"", true, kSeparatorHyphen, 1, "png", "-001.png"},
      {"", false, kSeparatorHyphen, 1, "png", ".png"},
      {"my scope.v2", true, kSeparatorUnderscore, 3, "png", "my scope.v2_003.png"},
      {"ölçüm", true, kSeparatorHyphen, 5, "jpeg", "ölçüm-005.jpeg"},
  };
  for (const NameCase& c : cases) {
    EXPECT_EQ(picture_file_name(c.base, c.numbered, c.separator_index, c.counter, c.format), c.expected)
        << "base \"" << c.base << "\" numbered " << c.numbered << " separator " << c.separator_index
        << " counter " << c.counter << " format " << c.format;
  }
}

TEST(FirstFreeCounter, SkipsTakenValuesFromTheCounterOn) {
  struct Case {
    int from;
    std::set<int> taken;
    int expected;  // 0: none free
  };
  const Case cases[] = {
      {1, {}, 1},           {1, {1, 2}, 3},  // an earlier run's OND-001 and OND-002
      {5, {1, 2, 3}, 5},                     // values below the counter are not looked at
      {5, {5, 6, 7, 9}, 8}, {998, {}, 998},
      {998, {998}, 999},    {999, {999}, 0},  // the counter cannot go further
      {1000, {}, 0},
  };
  for (const Case& c : cases) {
    std::vector<int> asked;
    const int got = first_free_counter(c.from, [&](int value) {
      asked.push_back(value);
      return c.taken.count(value) == 0;
    });
    EXPECT_EQ(got, c.expected) << "from " << c.from;
    // Asked in order, from the counter on, and no further than needed.
    for (std::size_t i = 0; i < asked.size(); ++i) EXPECT_EQ(asked[i], c.from + int(i)) << "from " << c.from;
    if (got) {
      EXPECT_EQ(asked.back(), got);
    }
  }
}

TEST(StartFolder, StartedInThenPicturesThenHome) {
  struct Case {
    const char* started_in;
    const char* pictures;
    std::set<std::string> usable;
    const char* expected;
  };
  const Case cases[] = {
      {"/work/run", "/home/u/Pictures", {"/work/run", "/home/u/Pictures"}, "/work/run"},
      {"/", "/home/u/Pictures", {"/home/u/Pictures"}, "/home/u/Pictures"},  // not writable
      {"/", "/home/u/Pictures", {"/home/u"}, "/home/u"},  // Pictures missing or not writable
      {"/", nullptr, {"/home/u"}, "/home/u"},             // no Pictures folder set
      {nullptr, nullptr, {"/home/u"}, "/home/u"},         // the working folder is gone
      {nullptr, "/home/u/Pictures", {"/home/u/Pictures"}, "/home/u/Pictures"},
      {nullptr, nullptr, {"/tmp"}, ""},  // the home folder is missing too: none
      {"/", nullptr, {"/"}, "/"},        // as root, the root folder is writable
  };
  for (const Case& c : cases) {
    EXPECT_EQ(start_folder(c.started_in, c.pictures, "/home/u",
                           [&](const char* folder) { return c.usable.count(folder) > 0; }),
              c.expected);
  }
}

}  // namespace
