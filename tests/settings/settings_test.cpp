// The settings file: every key read into the struct, each fault named with its line and
// column, the file's place, and the settings written back as TOML.

#include "settings/settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "support/test_station.h"

namespace tqr {
namespace {

namespace fs = std::filesystem;

// Each case parses a short text and checks that the key landed in its field. Where it matters, it
// also checks that the same field of the other axis stays unset, since axis.a fills Axes[0] and
// axis.b fills Axes[1].
TEST(Settings, EveryKeyIsReadIntoItsPlace) {
  struct Case {
    std::string text;
    std::function<bool(const Settings&)> holds;
  };
  const Case cases[] = {
      {"[card]\naddress = 0x310", [](const Settings& s) { return s.CardAddress == 0x310; }},
      {"[axis.a]\nbase_speed = 500",
       [](const Settings& s) { return s.Axes[0].BaseSpeed == 500.0f && !s.Axes[1].BaseSpeed; }},
      {"[axis.b]\nmax_speed = 24444",
       [](const Settings& s) { return s.Axes[1].MaxSpeed == 24444.0f && !s.Axes[0].MaxSpeed; }},
      {"[axis.a]\nacceleration = 1",
       [](const Settings& s) { return s.Axes[0].Acceleration == 1.0f; }},
      {"[axis.b]\ndeceleration = 127",
       [](const Settings& s) { return s.Axes[1].Deceleration == 127.0f; }},
      {"[axis.a]\nsteps_to_index = 65535",
       [](const Settings& s) { return s.Axes[0].IndexCount == 65535.0f; }},
      {"[axis.a]\nmin_position = -100\nmax_position = 500",
       [](const Settings& s) {
         // Positions may be negative, and a dotted key such as axis.b.max_position works without a
         // table header.
         return s.Axes[0].MinPosition == -100 && s.Axes[0].MaxPosition == 500 &&
                !s.Axes[1].MinPosition;
       }},
      {"[axis.b]\nmin_position = 7\nmax_position = 7",
       [](const Settings& s) { return s.Axes[1].MinPosition == 7 && s.Axes[1].MaxPosition == 7; }},
      {"axis.b.max_position = -3",
       [](const Settings& s) { return s.Axes[1].MaxPosition == -3 && !s.Axes[1].MinPosition; }},
      {"[jog]\nsteps = [5, 50]",
       [](const Settings& s) {
         // The jog steps from the file replace the default list rather than adding to it.
         return s.JogSteps == std::vector<int>{5, 50};
       }},
      {"[printer]\nqueue = \"Office_2\"",
       [](const Settings& s) { return s.PrintQueue == "Office_2"; }},
      {"", [](const Settings& s) { return s == Settings{}; }},
  };
  // ParseSettings returns true on success; otherwise it leaves a message in error that starts with
  // the file name it was given.
  for (const Case& c : cases) {
    Settings settings;
    std::string error;
    // ASSERT stops at the first text that fails and shows both the text and the message.
    ASSERT_TRUE(ParseSettings(c.text, "t.toml", &settings, &error)) << c.text << ": " << error;
    EXPECT_TRUE(c.holds(settings)) << c.text;
  }
}

// 768 is 0x300. Both axes hold the AxisFileSettings defaults, and the print queue stays empty
// until a file sets one.
TEST(Settings, NoFileAtAllGivesTheDefaultsOfTodaysStart) {
  const Settings settings;
  EXPECT_EQ(settings.CardAddress, 768.0f);
  EXPECT_EQ(settings.Axes[0], AxisFileSettings{});
  EXPECT_EQ(settings.Axes[1], AxisFileSettings{});
  EXPECT_EQ(settings.JogSteps, (std::vector<int>{1, 10, 100, 1000}));
  EXPECT_EQ(settings.PrintQueue, "");
}

// Each message reads "t.toml:LINE:COLUMN: key: expected ...", where the column points at the
// value. In "base_speed = 500.5" the value starts at column 14, in "[axis.c]" the unknown 'c'
// stands at column 7, and in "steps = [1, \"x\"]" the bad element is at column 13.
TEST(Settings, AFaultIsNamedWithItsLineColumnAndWhatWasExpected) {
  struct Case {
    std::string text;
    std::string error;  // the start of the message after "t.toml:"
  };
  // A duplicate key is reported at the line of its second use. A max_position below min_position
  // is reported at the max_position line and names the minimum it fell below.
  const Case cases[] = {
      // bad TOML
      {"[card\naddress = 1", "1:"},
      {"[card]\naddress = 0x300\naddress = 0x310", "3:"},
      // unknown keys, at any depth
      {"[card]\nadress = 0x300", "2:1: unknown key 'card.adress'; expected address"},
      {"\n[axis.c]\nbase_speed = 5", "2:7: unknown key 'axis.c'; expected a or b"},
      {"[axis.a]\nacel = 5", "2:1: unknown key 'axis.a.acel'; expected base_speed,"},
      {"speed = 5", "1:1: unknown key 'speed'; expected card, axis, jog or printer"},
      {"[jog]\nstep = [1]", "2:1: unknown key 'jog.step'; expected steps"},
      {"[printer]\nname = \"x\"", "2:1: unknown key 'printer.name'; expected queue"},
      // wrong types
      {"card = 5", "1:8: card: expected a table"},
      {"[card]\naddress = \"300\"", "2:11: card.address: expected a port address"},
      {"[axis.a]\nbase_speed = 500.5",
       "2:14: axis.a.base_speed: expected an integer from 5 to 22900"},
      {"[axis.b]\nacceleration = true",
       "2:16: axis.b.acceleration: expected an integer from 1 to 127"},
      {"[axis.a]\nmin_position = \"-1\"", "2:16: axis.a.min_position: expected an integer from"},
      {"[jog]\nsteps = 10", "2:9: jog.steps: expected an array of 1 to 9 integers"},
      {"[jog]\nsteps = [1, \"x\"]", "2:13: jog.steps: expected an array of 1 to 9 integers"},
      {"[printer]\nqueue = 3", "2:9: printer.queue: expected a destination name"},
      // out of range
      {"[card]\naddress = 0xFF",
       "2:11: card.address: expected a port address from 0x100 to 0xfff8"},
      {"[card]\naddress = 0xFFF9", "2:11: card.address: expected a port address"},
      {"[axis.a]\nbase_speed = 4", "2:14: axis.a.base_speed: expected an integer from 5 to 22900"},
      {"[axis.a]\nmax_speed = 24445",
       "2:13: axis.a.max_speed: expected an integer from 5 to 24444"},
      {"[axis.b]\ndeceleration = 0",
       "2:16: axis.b.deceleration: expected an integer from 1 to 127"},
      {"[axis.b]\nsteps_to_index = 65536",
       "2:18: axis.b.steps_to_index: expected an integer from 1"},
      {"[axis.a]\nmax_position = 2147483648", "2:16: axis.a.max_position: expected an integer"},
      {"[axis.a]\nmin_position = 10\nmax_position = 9",
       "3:16: axis.a.max_position: expected a position not below min_position (10)"},
      {"[jog]\nsteps = []", "2:9: jog.steps: expected an array of 1 to 9"},
      {"[jog]\nsteps = [1,2,3,4,5,6,7,8,9,10]", "2:9: jog.steps: expected an array of 1 to 9"},
      {"[jog]\nsteps = [0]", "2:10: jog.steps: expected an array"},
      {"[printer]\nqueue = \"\"", "2:9: printer.queue: expected a destination name"},
      {"[printer]\nqueue = \"-o x\"", "2:9: printer.queue: expected a destination name"},
      {"[printer]\nqueue = \"my queue\"", "2:9: printer.queue: expected a destination name"},
  };
  // Only the start of each message is compared, through rfind at position 0, so each case gives
  // just as much of the message as it needs.
  for (const Case& c : cases) {
    Settings settings;
    std::string error;
    EXPECT_FALSE(ParseSettings(c.text, "t.toml", &settings, &error)) << c.text;
    EXPECT_EQ(error.rfind("t.toml:" + c.error, 0), 0u) << c.text << "\n  gave: " << error;
  }
}

TEST(Settings, TheFileIsFoundInTheUsersConfigDirectory) {
  EXPECT_EQ(SettingsPath("/x/conf", "/home/u"), fs::path("/x/conf/tqr7400/tqr7400.toml"));
  EXPECT_EQ(SettingsPath(nullptr, "/home/u"), fs::path("/home/u/.config/tqr7400/tqr7400.toml"));
  EXPECT_EQ(SettingsPath("", "/home/u"), fs::path("/home/u/.config/tqr7400/tqr7400.toml"));
  EXPECT_EQ(SettingsPath(nullptr, nullptr), fs::path());
}

// A missing file that was not named succeeds and leaves the settings as they were; a named one
// fails with the system's reason. A file that exists but is faulty fails either way, with its
// message starting with the full path.
TEST(Settings, AMissingFileIsFineUnlessItWasNamed) {
  testing::TempDir dir;
  const fs::path missing = dir.path() / "none.toml";
  Settings settings;
  settings.PrintQueue = "kept";
  std::string error;
  EXPECT_TRUE(LoadSettings(missing, false, &settings, &error));
  EXPECT_EQ(settings.PrintQueue, "kept");
  EXPECT_FALSE(LoadSettings(missing, true, &settings, &error));
  EXPECT_EQ(error,
            "cannot read the settings file " + missing.string() + ": No such file or directory");

  // The temporary ofstream is closed at the end of this statement, so the file is complete before
  // it is loaded.
  std::ofstream(dir.path() / "bad.toml") << "[axis.a]\nacceleration = 200\n";
  EXPECT_FALSE(LoadSettings(dir.path() / "bad.toml", false, &settings, &error));
  EXPECT_EQ(error, (dir.path() / "bad.toml").string() +
                       ":2:16: axis.a.acceleration: expected an integer from 1 to 127");
}

// Settings that are parsed, written by SettingsToml and parsed again must compare equal. The
// address is written in hex with upper-case digits, and a key with no value is written as a
// comment, so it stays unset when read back.
TEST(Settings, WrittenBackTheyReadAsTheSame) {
  Settings given;
  std::string error;
  ASSERT_TRUE(
      ParseSettings("card.address = 0x2A8\n"
                    "[axis.a]\nbase_speed = 300\nmax_speed = 900\nacceleration = 20\n"
                    "deceleration = 30\nsteps_to_index = 800\nmin_position = -100\n"
                    "max_position = 500\n"
                    "[axis.b]\nmax_position = 40\n"
                    "[jog]\nsteps = [2, 20]\n[printer]\nqueue = \"lab\"\n",
                    "t.toml", &given, &error))
      << error;
  const std::string text = SettingsToml(given);
  EXPECT_NE(text.find("address = 0x2A8\n"), std::string::npos) << text;
  EXPECT_NE(text.find("# base_speed: not set"), std::string::npos) << text;  // axis B
  Settings again;
  ASSERT_TRUE(ParseSettings(text, "shown", &again, &error)) << error << "\n" << text;
  EXPECT_EQ(again, given);

  // The defaults must survive the same round trip.
  Settings defaults;
  ASSERT_TRUE(ParseSettings(SettingsToml(Settings{}), "shown", &defaults, &error)) << error;
  EXPECT_EQ(defaults, Settings{});
}

// The example file installed with the package reads without a fault.
TEST(Settings, TheExampleFileReads) {
  // TQR_SOURCE_DIR comes from the build, and passing true makes a missing example file count as a
  // failure.
  Settings settings;
  std::string error;
  EXPECT_TRUE(
      LoadSettings(std::string(TQR_SOURCE_DIR) + "/examples/tqr7400.toml", true, &settings, &error))
      << error;
  EXPECT_EQ(settings.Axes[0].MaxPosition, 500);
  EXPECT_EQ(settings.PrintQueue, "workshop");
}

}  // namespace
}  // namespace tqr
