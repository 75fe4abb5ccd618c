/*
 * Reads and writes the station's TOML settings. ParseSettings parses the text and hands the tree
 * to a Reader. The Reader walks the top-level tables, checks each value against its range and
 * writes it straight into the Settings it was given, stopping at the first fault with a
 * "name:line:column: ..." message. The axis keys share one table, kAxisKeys, which gives each
 * key's bounds and the Settings member it fills; SettingsToml walks the same table to write the
 * settings back out. LoadSettings reads the file and treats one that cannot be seen as absent
 * unless it was named.
 */
#include "settings/settings.h"

#include <toml++/toml.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace tqr {
namespace {

// Bounds for min_position and max_position, the largest 32-bit signed value taken on both sides:
// -2147483647 to 2147483647.
constexpr int64_t kMostPosition = 2147483647;  // steps either side of zero
// Longest jog.steps array accepted; JogSteps uses it both in the size check and in its message.
constexpr size_t kMostJogSteps = 9;

// One integer key: its name in its table, its range, and where it goes.
struct IntegerKey {
  std::string_view name;
  int64_t low;
  int64_t high;
  // Set for the start values, which Settings holds as floats, and null for the limits. Each row of
  // kAxisKeys sets exactly one of start and limit, which SettingsToml relies on when it picks the
  // value to write.
  std::optional<float> AxisFileSettings::*start = nullptr;
  std::optional<int64_t> AxisFileSettings::*limit = nullptr;
};
// The order here is the order in which SettingsToml writes the keys; both bounds of each range are
// inclusive.
constexpr IntegerKey kAxisKeys[] = {
    {"base_speed", 5, 22900, &AxisFileSettings::BaseSpeed},
    {"max_speed", 5, 24444, &AxisFileSettings::MaxSpeed},
    {"acceleration", 1, 127, &AxisFileSettings::Acceleration},
    {"deceleration", 1, 127, &AxisFileSettings::Deceleration},
    {"steps_to_index", 1, 65535, &AxisFileSettings::IndexCount},
    {"min_position", -kMostPosition, kMostPosition, nullptr, &AxisFileSettings::MinPosition},
    {"max_position", -kMostPosition, kMostPosition, nullptr, &AxisFileSettings::MaxPosition},
};
// A name's position is its index into Settings::Axes: "a" fills Axes[0], "b" fills Axes[1].
constexpr std::array<std::string_view, 2> kAxisNames = {"a", "b"};

// Holds the Settings being filled and the first fault. Every check returns its bool, so a failure
// unwinds through the nested lambdas at once, and the message waits in error_.
class Reader {
 public:
  Reader(std::string name, Settings& settings) : name_(std::move(name)), settings_(settings) {}

  // Top-level keys are taken in file order. The first unknown table name or bad value returns
  // false, and keys already read stay written into the Settings.
  bool Read(const toml::table& root) {
    for (const auto& [key, node] : root) {
      if (key == "card") {
        if (!Table(key, node, "card", [&](const toml::key& k, const toml::node& n) {
              if (k != "address") return Unknown(k, "card.", "address");
              const auto value =
                  Integer(n, "card.address", kSettingsLowestAddress, kSettingsHighestAddress,
                          "a port address from 0x100 to 0xfff8");
              // The range is already checked, so the cast is exact: 0x300 arrives as 768.0.
              if (value) settings_.CardAddress = static_cast<float>(*value);
              return value.has_value();
            }))
          return false;
      } else if (key == "axis") {
        if (!Table(key, node, "axis",
                   [&](const toml::key& k, const toml::node& n) { return Axis(k, n); }))
          return false;
      } else if (key == "jog") {
        if (!Table(key, node, "jog", [&](const toml::key& k, const toml::node& n) {
              if (k != "steps") return Unknown(k, "jog.", "steps");
              return JogSteps(n);
            }))
          return false;
      } else if (key == "printer") {
        if (!Table(key, node, "printer", [&](const toml::key& k, const toml::node& n) {
              if (k != "queue") return Unknown(k, "printer.", "queue");
              return Queue(n);
            }))
          return false;
      } else {
        return Unknown(key, "", "card, axis, jog or printer");
      }
    }
    // The order check waits until every key has been read, because min_position may come after
    // max_position in the file. With min_position = 100 and max_position = 50 on axis a, the fault
    // points at the max_position value and ends "axis.a.max_position: expected a position not
    // below min_position (100)".
    for (size_t i = 0; i < kAxisNames.size(); ++i) {
      const AxisFileSettings& axis = settings_.Axes[i];
      if (axis.MinPosition && axis.MaxPosition && *axis.MinPosition > *axis.MaxPosition)
        return Fault(max_position_at_[i], "axis." + std::string(kAxisNames[i]) +
                                              ".max_position: expected a position not below "
                                              "min_position (" +
                                              std::to_string(*axis.MinPosition) + ")");
    }
    return true;
  }

  const std::string& error() const { return error_; }

  // Always returns false, so callers can write return Fault(...). The line and column are those
  // toml++ gives for the start of the region.
  bool Fault(const toml::source_region& where, const std::string& what) {
    error_ = name_ + ":" + std::to_string(where.begin.line) + ":" +
             std::to_string(where.begin.column) + ": " + what;
    return false;
  }

 private:
  template <typename Each>
  bool Table(const toml::key& key, const toml::node& node, const std::string& path, Each each) {
    // A key that should head a table but holds a plain value, such as card = 1, fails here; the
    // key argument itself is not used.
    const toml::table* table = node.as_table();
    if (table == nullptr) return Fault(node.source(), path + ": expected a table");
    (void)key;
    for (const auto& [k, n] : *table)
      if (!each(k, n)) return false;
    return true;
  }

  bool Unknown(const toml::key& key, const std::string& prefix, const std::string& expected) {
    return Fault(key.source(),
                 "unknown key '" + prefix + std::string(key.str()) + "'; expected " + expected);
  }

  std::optional<int64_t> Integer(const toml::node& node, const std::string& path, int64_t low,
                                 int64_t high, const std::string& expected) {
    const auto* value = node.as_integer();
    // Only TOML integers pass: 5.0 or "5" is refused, as is any value outside low..high, both
    // bounds included.
    if (value == nullptr || value->get() < low || value->get() > high) {
      Fault(node.source(), path + ": expected " + expected);
      return std::nullopt;
    }
    return value->get();
  }

  static std::string Range(int64_t low, int64_t high) {
    return "an integer from " + std::to_string(low) + " to " + std::to_string(high);
  }

  // Finds the axis by the name's position in kAxisNames, so [axis.a] fills Axes[0]; any other name
  // is an unknown key.
  bool Axis(const toml::key& name, const toml::node& node) {
    size_t index = 0;
    while (index < kAxisNames.size() && kAxisNames[index] != name.str()) ++index;
    if (index == kAxisNames.size()) return Unknown(name, "axis.", "a or b");
    const std::string path = "axis." + std::string(name.str());
    AxisFileSettings& axis = settings_.Axes[index];
    return Table(name, node, path, [&](const toml::key& k, const toml::node& n) {
      for (const IntegerKey& key : kAxisKeys) {
        if (key.name != k.str()) continue;
        // The message carries the full dotted name, such as axis.b.max_speed, and a range text
        // built from the row's own bounds.
        const auto value = Integer(n, path + "." + std::string(k.str()), key.low, key.high,
                                   Range(key.low, key.high));
        if (!value) return false;
        if (key.start != nullptr) axis.*key.start = static_cast<float>(*value);
        if (key.limit != nullptr) axis.*key.limit = *value;
        // Remembered so that the min/max check in Read can point at where the maximum was written.
        if (key.name == "max_position") max_position_at_[index] = n.source();
        return true;
      }
      return Unknown(k, path + ".",
                     "base_speed, max_speed, acceleration, deceleration, steps_to_index, "
                     "min_position or max_position");
    });
  }

  bool JogSteps(const toml::node& node) {
    const std::string expected =
        "an array of 1 to " + std::to_string(kMostJogSteps) + " integers from 1 to 65535";
    const toml::array* array = node.as_array();
    if (array == nullptr || array->empty() || array->size() > kMostJogSteps)
      return Fault(node.source(), "jog.steps: expected " + expected);
    // Collected apart and stored only when every element passes, so the file's list replaces the
    // default {1, 10, 100, 1000} whole, and a bad element leaves the old list.
    std::vector<int> steps;
    for (const toml::node& element : *array) {
      const auto value = Integer(element, "jog.steps", 1, 65535, expected);
      if (!value) return false;
      steps.push_back(static_cast<int>(*value));
    }
    settings_.JogSteps = std::move(steps);
    return true;
  }

  bool Queue(const toml::node& node) {
    const std::string expected =
        "printer.queue: expected a destination name: printable characters, no blanks, not "
        "starting with '-'";
    const auto* value = node.as_string();
    // An empty name or one with a leading '-' is refused before the characters are looked at.
    if (value == nullptr || value->get().empty() || value->get()[0] == '-')
      return Fault(node.source(), expected);
    for (const char c : value->get())
      if (c <= ' ' || c >= 0x7F) return Fault(node.source(), expected);
    settings_.PrintQueue = value->get();
    return true;
  }

  std::string name_;
  Settings& settings_;
  std::string error_;
  std::array<toml::source_region, 2> max_position_at_{};
};

// A TOML basic string of printable ASCII (all a queue name may hold).
std::string Quoted(const std::string& text) {
  // Only the quote and the backslash need escaping, because Queue lets nothing but printable ASCII
  // through: a"b comes out as "a\"b".
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

}  // namespace

std::filesystem::path SettingsPath(const char* xdg_config_home, const char* home) {
  std::filesystem::path dir;
  // An empty XDG_CONFIG_HOME counts as unset, so with it empty and HOME=/h the result is
  // /h/.config/tqr7400/tqr7400.toml.
  if (xdg_config_home != nullptr && *xdg_config_home != '\0')
    dir = xdg_config_home;
  else if (home != nullptr && *home != '\0')
    dir = std::filesystem::path(home) / ".config";
  else
    return {};
  return dir / "tqr7400" / "tqr7400.toml";
}

bool ParseSettings(std::string_view text, const std::string& name, Settings* settings,
                   std::string* error) {
  // The Reader exists before parsing, so a syntax fault is formatted by the same Fault as a bad
  // value.
  Reader reader(name, *settings);
  toml::table root;
  // toml++ reports a malformed file only by throwing; the fault stops here.
  try {
    root = toml::parse(text);
  } catch (const toml::parse_error& fault) {
    reader.Fault(fault.source(), std::string(fault.description()));
    *error = reader.error();
    return false;
  }
  // On false the Settings may already hold the keys that were read before the fault.
  if (reader.Read(root)) return true;
  *error = reader.error();
  return false;
}

bool LoadSettings(const std::filesystem::path& path, bool must_exist, Settings* settings,
                  std::string* error) {
  // A file nobody named counts only where it can be seen: a home directory the
  // process may not search (privileges dropped, HOME left as it was) holds none.
  std::error_code unseen;
  // The error_code overload does not throw. A failed check, such as a parent directory the process
  // may not search, returns false and so counts as no file.
  if (!must_exist && !std::filesystem::exists(path, unseen)) return true;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    // Saved at once, before building the message can change it.
    const int why = errno;
    *error = "cannot read the settings file " + path.string() + ": " + std::strerror(why);
    return false;
  }
  std::ostringstream text;
  // Reads the whole file; ParseSettings gets the path as the name its messages start with.
  text << in.rdbuf();
  return ParseSettings(text.str(), path.string(), settings, error);
}

std::string SettingsToml(const Settings& settings) {
  std::ostringstream out;
  char address[16];
  // Written as upper-case hex, so the default is written as 0x300; the 16-byte buffer holds
  // anything up to 0xFFF8 with room.
  std::snprintf(address, sizeof address, "0x%X", static_cast<unsigned>(settings.CardAddress));
  out << "[card]\naddress = " << address << "\n";
  for (size_t i = 0; i < kAxisNames.size(); ++i) {
    const AxisFileSettings& axis = settings.Axes[i];
    out << "\n[axis." << kAxisNames[i] << "]\n";
    for (const IntegerKey& key : kAxisKeys) {
      std::optional<int64_t> value;
      // Start values are floats read from the file's integers, and they are written back as
      // integers. An unset member leaves value empty, and the key is written as a comment, which
      // TOML ignores on the next read.
      if (key.start != nullptr && axis.*key.start) value = static_cast<int64_t>(*(axis.*key.start));
      if (key.limit != nullptr) value = axis.*key.limit;
      if (value)
        out << key.name << " = " << *value << "\n";
      else if (key.start != nullptr)
        out << "# " << key.name << ": not set, start-up's own value\n";
      else
        out << "# " << key.name << ": not set, no limit\n";
    }
  }
  out << "\n[jog]\nsteps = [";
  // Comma-separated, so the defaults give steps = [1, 10, 100, 1000].
  for (size_t i = 0; i < settings.JogSteps.size(); ++i)
    out << (i > 0 ? ", " : "") << settings.JogSteps[i];
  out << "]\n\n[printer]\n";
  // An unset queue leaves the key out, so reading the file back keeps the queue empty.
  if (settings.PrintQueue.empty())
    out << "# queue: not set, the spooler's default destination\n";
  else
    out << "queue = " << Quoted(settings.PrintQueue) << "\n";
  return out.str();
}

}  // namespace tqr
