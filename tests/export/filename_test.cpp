#include "export/filename.h"

#include <gtest/gtest.h>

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

}  // namespace
