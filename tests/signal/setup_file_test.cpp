// Setup files: what is written reads back the same, and a file wrong
// anywhere gives its line and no value at all.
#include "signal/setup_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The bounds are given for the integer and number kinds and stay 0 for the others; choices, length
// and comment are set afterwards in fields().
SetupField field(const char* group, const char* key, SetupKind kind, double min = 0, double max = 0) {
  SetupField f;
  f.group = group;
  f.key = key;
  f.kind = kind;
  f.min = min;
  f.max = max;
  return f;
}

// One field of each kind, in a fixed order. The lines after the list reach into it by index, so a
// field put in anywhere but at the end moves them onto the wrong one.
std::vector<SetupField> fields() {
  std::vector<SetupField> f = {
      field("Channels", "C1On", SetupKind::boolean),
      field("Channels", "C1Position", SetupKind::integer, -150, 150),
      field("TimeBase", "Reference", SetupKind::number, 0.3, 50),
      field("Trigger", "Edge", SetupKind::choice),
      field("Save", "Name", SetupKind::text),
      field("Channels", "C1Colour", SetupKind::colour),
  };
  f[1].comment = "pixels above the middle";
  f[3].choices = {"rising", "falling"};
  // The length bound is met from both sides below: 245 characters read back, 246 are too long.
  f[4].max_length = 245;
  return f;
}

TEST(SetupFile, WrittenValuesReadBackTheSameAtTheirBounds) {
  // The first two cases sit on the bounds: -150 and 150, 0.3 and 50, a name of 245 characters. The
  // second name holds what could be taken for syntax: a leading space, a line break, a semicolon,
  // an equals sign, brackets, a hash and a backslash. Each must come back as it was.
  const SetupValues cases[] = {
      {{"Channels/C1On", "true"},
       {"Channels/C1Position", "-150"},
       {"TimeBase/Reference", "0.3"},
       {"Trigger/Edge", "falling"},
       {"Save/Name", std::string(245, 'x')},
       {"Channels/C1Colour", "#00ff7f"}},
      {{"Channels/C1On", "false"},
       {"Channels/C1Position", "150"},
       {"TimeBase/Reference", setup_number(50)},
       {"Save/Name", " two\nlines; = [x] # \\ é"}},
      {},  // nothing set: the file holds only its format
  };
  for (const SetupValues& values : cases) {
    const std::string text = setup_text(fields(), values);
    const SetupRead read = read_setup_text(text, fields());
    // The reader's line and message are printed with the whole text, so a failure shows which
    // written line was refused.
    ASSERT_TRUE(read.ok) << read.line << ": " << read.error << "\n" << text;
    // The whole map is compared, so a field that was not set, such as Trigger/Edge in the second
    // case, must stay absent and not come back with a default.
    EXPECT_EQ(read.values, values) << text;
  }
}

TEST(SetupFile, NumbersAreWrittenShortAndReadBackTheSame) {
  EXPECT_EQ(setup_number(3), "3");
  EXPECT_EQ(setup_number(0.25), "0.25");
  EXPECT_EQ(setup_number(-0.01), "-0.01");
  // The sum is the double 0.30000000000000004, not 0.3, so a text cut to fewer digits would read
  // back as another number.
  EXPECT_EQ(std::stod(setup_number(0.1 + 0.2)), 0.1 + 0.2);
}

TEST(SetupFile, AFileWrongAnywhereGivesItsFirstLineAtFaultAndNoValue) {
  const std::string head = "[Ondulo]\nFormat=1\n\n[Channels]\n";
  // The closing line that marks a file as whole. Cases about other faults end with it, so that its
  // absence is not what gets reported.
  const std::string end = std::string(kSetupEndLine) + "\n";
  struct Case {
    const char* why;
    std::string text;
    int line;
    const char* error;  // a part of the message
  };
  const Case cases[] = {
      {"another program's key file", "[Desktop Entry]\nName=x\n" + end, 0, "not an Ondulo setup"},
      {"no format", "[Ondulo]\n[Channels]\nC1On=true\n" + end, 0, "not an Ondulo setup"},
      {"a picture, not text", std::string("\x89PNG\r\n\x1a\n\xff\xfe", 10), 0, "not a text file"},
      {"a newer format", "[Ondulo]\nFormat=2\n" + end, 2, "newer format (2)"},
      {"a format that is no number", "[Ondulo]\nFormat=one\n" + end, 2, "format version"},
      {"cut short", head + "C1On=true\nC1Posi", 6, "not a key = value line"},
      {"cut at a line's end", head + "C1On=true\nC1Position=12\n", 6, "cut short"},
      {"out of range", head + "C1On=true\nC1Position=151\n" + end, 6, "C1Position is out of range"},
      {"a fraction for a whole number", head + "C1Position=1.5\n" + end, 5, "not a whole number"},
      {"a word for a number", "[Ondulo]\nFormat=1\n[TimeBase]\nReference=three\n" + end, 4, "not a number"},
      {"a boolean misspelt", head + "C1On=yes\n" + end, 5, "not true or false"},
      {"a choice that is not one", "[Ondulo]\nFormat=1\n[Trigger]\nEdge=up\n" + end, 4,
       "not one of the choices"},
      {"a colour that is none", head + "C1Colour=green\n" + end, 5, "not a colour"},
      {"a text too long", "[Ondulo]\nFormat=1\n[Save]\nName=" + std::string(246, 'x') + "\n" + end, 4,
       "too long"},
      {"a key given twice", head + "C1On=true\nC1On=false\n" + end, 6, "second time"},
      {"a key repeated in a repeated group", head + "C1On=true\n[Channels]\nC1On=false\n" + end, 7,
       "second time"},
      {"a key before any group", "Format=1\n[Ondulo]\n" + end, 1, "before any group"},
      {"a broken heading", "[Ondulo\nFormat=1\n" + end, 1, "not a group heading"},
      {"over 1 MiB", head + "# " + std::string(kSetupMaxBytes, 'x') + "\n" + end, 0, "larger than 1 MiB"},
  };
  for (const Case& c : cases) {
    const SetupRead read = read_setup_text(c.text, fields());
    EXPECT_FALSE(read.ok) << c.why;
    // Several cases have a good C1On=true before the fault; it must not be handed out either, so a
    // caller can't apply half a setup.
    EXPECT_TRUE(read.values.empty()) << c.why;
    EXPECT_EQ(read.line, c.line) << c.why << ": " << read.error;
    // Only a part of the message is looked for, so its other words may change without breaking the
    // test.
    EXPECT_NE(read.error.find(c.error), std::string::npos) << c.why << ": " << read.error;
  }
}

TEST(SetupFile, KeysTheFieldsDoNotNameArePassedOverAndMissingOnesLeftOut) {
  // Holds an unknown key in a known group and an unknown group with a key of its own. Neither is
  // an error, so a file with additional keys still loads as long as its format number is accepted.
  const std::string text = "[Ondulo]\nFormat=1\n[Channels]\nC1On=true\nSomethingNew=7\n[Later]\nX=1\n" +
                           std::string(kSetupEndLine) + "\n";
  const SetupRead read = read_setup_text(text, fields());
  ASSERT_TRUE(read.ok) << read.error;
  // Fields the file does not mention get no entry, so the caller can tell "not given" from any
  // value.
  EXPECT_EQ(read.values, (SetupValues{{"Channels/C1On", "true"}}));
}

TEST(SetupFile, APicturesChunksGiveItsSettings) {
  bool found = false;
  // The chunks are handed over as name and value pairs. The Trigger text is taken apart into mode,
  // channel, edge, level and position, each kept as text.
  const PictureSetup setup = picture_setup({{"Software", "Ondulo 1.0.0"},
                                            {"Ondulo:View", "Time"},
                                            {"Ondulo:TimePerDiv", "500us/Div"},
                                            {"Ondulo:C1VoltsPerDiv", "1 V/Div"},
                                            {"Ondulo:C2VoltsPerDiv", "10 mV/Div"},
                                            {"Ondulo:MathVoltsPerDiv", "2 V/Div"},
                                            {"Ondulo:Math", "C1-C2"},
                                            {"Ondulo:ReferenceVolts", "2.50"},
                                            {"Ondulo:Trigger", "Normal C2 falling -0.25 V at 10 %"},
                                            {"Ondulo:Channels", "C1,Cf"}},
                                           &found);
  EXPECT_TRUE(found);
  EXPECT_EQ(setup.view, "Time");
  EXPECT_EQ(setup.time_per_div, "500us/Div");
  // The index counts from 0, so 1 is C2.
  EXPECT_EQ(setup.volts_per_div[1], "10 mV/Div");
  EXPECT_EQ(setup.math, "C1-C2");
  EXPECT_EQ(setup.reference_volts, "2.50");
  EXPECT_EQ(setup.trigger_mode, "Normal");
  EXPECT_EQ(setup.trigger_channel, "C2");
  EXPECT_EQ(setup.trigger_edge, "falling");
  EXPECT_EQ(setup.trigger_level_volts, "-0.25");  // as older pictures wrote it
  EXPECT_EQ(setup.trigger_position_percent, "10");
  EXPECT_EQ(setup.channels, "C1,Cf");

  // Levels come back in volts whatever unit the text has, without needless zeros: 250 mV gives
  // 0.25, -5.00 mV gives -0.005, 1.20 V gives 1.2 and 0.00 mV a plain 0.
  const std::pair<const char*, const char*> levels[] = {{"Auto C1 rising 250 mV at 10 %", "0.25"},
                                                        {"Auto C1 rising -5.00 mV at 0 %", "-0.005"},
                                                        {"Single C1 rising 1.20 V at 90 %", "1.2"},
                                                        {"Normal C1 rising 0.00 mV at 50 %", "0"}};
  for (const auto& [text, volts] : levels)
    EXPECT_EQ(
        picture_setup({{"Software", "Ondulo 1.0.0"}, {"Ondulo:Trigger", text}}, &found).trigger_level_volts,
        volts)
        << text;

  // This mode's name is two words and no level follows the edge, so splitting at the first space
  // would take "crossing" for the channel. The level stays empty, which differs from a level of
  // "0".
  const PictureSetup zero =
      picture_setup({{"Software", "Ondulo 1.0.0"}, {"Ondulo:Trigger", "Zero crossing C1 rising"}}, &found);
  EXPECT_EQ(zero.trigger_mode, "Zero crossing");
  EXPECT_EQ(zero.trigger_edge, "rising");
  EXPECT_TRUE(zero.trigger_level_volts.empty());

  // The calls before left found true, so this also checks that it is set back to false. With
  // another program in Software, even a chunk named Ondulo:ReferenceVolts is not read.
  const PictureSetup other =
      picture_setup({{"Software", "GIMP 2.10"}, {"Ondulo:ReferenceVolts", "x"}}, &found);
  EXPECT_FALSE(found);
  EXPECT_TRUE(other.reference_volts.empty());
}

}  // namespace
