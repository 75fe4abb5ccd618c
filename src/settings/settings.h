#pragma once
// The machine's settings file (TOML): the card's address, each axis's start values and
// travel limits, the jog steps and the print queue. No file means the defaults below,
// which start the station exactly as it starts without settings.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tqr {

// Where the card's eight ports may sit: above the PC's own (0 to 0xFF), below the end
// of the port space.
inline constexpr int64_t kSettingsLowestAddress = 0x100;
inline constexpr int64_t kSettingsHighestAddress = 0xFFF8;

// One axis as the file gives it. A start value left out keeps what start-up sends and
// holds without settings; a limit left out means no limit on that side.
struct AxisFileSettings {
  std::optional<float> BaseSpeed{};      // Hz, 5 to 22900
  std::optional<float> MaxSpeed{};       // Hz, 5 to 24444
  std::optional<float> Acceleration{};   // 1 to 127
  std::optional<float> Deceleration{};   // 1 to 127
  std::optional<float> IndexCount{};     // steps to index, 1 to 65535
  std::optional<int64_t> MinPosition{};  // steps from zero
  std::optional<int64_t> MaxPosition{};  // steps from zero
  bool operator==(const AxisFileSettings&) const = default;
};

struct Settings {
  float CardAddress = 0x300;             // the first port of the card
  std::array<AxisFileSettings, 2> Axes;  // A, B
  std::vector<int> JogSteps{1, 10, 100, 1000};
  std::string PrintQueue;  // `lp -d` destination; empty: the spooler's default
  bool operator==(const Settings&) const = default;
};

// The file the station reads when no --config names one: $XDG_CONFIG_HOME/tqr7400/
// tqr7400.toml, or ~/.config/tqr7400/tqr7400.toml when that variable is unset or empty.
// Empty when neither variable gives a directory. Null arguments count as unset.
std::filesystem::path SettingsPath(const char* xdg_config_home, const char* home);

// Reads TOML `text` into `settings` (which starts from the defaults). False on any
// fault, with "NAME:LINE:COLUMN: what was expected" in `error` (NAME is `name`).
bool ParseSettings(std::string_view text, const std::string& name, Settings* settings,
                   std::string* error);

// Reads the file at `path`. A file that does not exist (or cannot be seen, in a
// directory the process may not search) leaves the defaults and is fine unless
// `must_exist` (a file the operator named); any other fault gives false with the
// reason in `error`.
bool LoadSettings(const std::filesystem::path& path, bool must_exist, Settings* settings,
                  std::string* error);

// The settings as a TOML file, every key with its value (defaults too); a limit or a
// queue that is not set shows as a comment.
std::string SettingsToml(const Settings& settings);

}  // namespace tqr
