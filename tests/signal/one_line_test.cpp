// Texts from outside written one line per value, and CSV fields.
#include "signal/one_line.h"

#include <gtest/gtest.h>

namespace {

// Checks that one_line writes control characters and line separators as visible escapes while
// leaving other text alone, and that csv_field quotes a field only when its content calls for it.
TEST(OneLine, ControlCharactersAreWrittenOutAndNothingElse) {
  // The text is a std::string because one case holds a zero byte, where a plain literal would end.
  const struct {
    const char* what;
    std::string text;
    std::string want;
  } cases[] = {
      {"plain", "HDA Intel PCH: ALC892 Analog (hw:0,0)", "HDA Intel PCH: ALC892 Analog (hw:0,0)"},
      {"line break", "Card\nLine 2", "Card\\nLine 2"},
      {"carriage return and tab", "a\r\tb", "a\\r\\tb"},
      {"other C0 controls and DEL",
       std::string("a\x01"
                   "b\x1b"
                   "c\x7f",
                   6),
       "a\\x01b\\x1bc\\x7f"},
      {"a zero byte", std::string("a\0b", 3), "a\\x00b"},
      {"a backslash, so that the text reads back", "C:\\n", "C:\\\\n"},
      {"next line, a C1 control",
       "a\xC2\x85"
       "b",
       "a\\u0085b"},
      {"line and paragraph separators",
       "a\xE2\x80\xA8"
       "b\xE2\x80\xA9",
       "a\\u2028b\\u2029"},
      {"other letters stay", "Ses Kart\xC4\xB1 \xE2\x82\xAC \xC2\xA0",
       "Ses Kart\xC4\xB1 \xE2\x82\xAC \xC2\xA0"},
      {"empty", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(one_line(c.text), c.want) << c.what;
    // States the purpose apart from the wanted texts: no result may break the line.
    EXPECT_EQ(one_line(c.text).find_first_of("\n\r"), std::string::npos) << c.what;
  }
}

TEST(CsvField, QuotedOnlyWhereRfc4180WantsIt) {
  EXPECT_EQ(csv_field("1ms/Div"), "1ms/Div");
  EXPECT_EQ(csv_field("C1,Cf"), "\"C1,Cf\"");
  // Inside a quoted field each quote is doubled.
  EXPECT_EQ(csv_field("the \"best\" card"), "\"the \"\"best\"\" card\"");
  // Unlike one_line, csv_field keeps the line break and relies on the quotes.
  EXPECT_EQ(csv_field("two\nlines"), "\"two\nlines\"");
  EXPECT_EQ(csv_field(""), "");
}

}  // namespace
