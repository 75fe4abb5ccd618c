#pragma once
// Key texts as the station reads them: "" when no key waits, one character for an
// ordinary key, NUL followed by the scan code for a function or cursor key.

#include <string>

namespace tqr::key {

inline std::string Scan(int code) {
  return std::string{'\0', static_cast<char>(code)};
}
// F1 to F10: scan codes 59 to 68.
inline std::string F(int n) {
  return Scan(58 + n);
}

// Shift-F1 to Shift-F10: scan codes 84 to 93. The station reads none of them.
inline std::string ShiftF(int n) {
  return Scan(83 + n);
}

inline const std::string kUp = Scan(72);
inline const std::string kDown = Scan(80);
inline const std::string kLeft = Scan(75);
inline const std::string kRight = Scan(77);
inline const std::string kPageUp = Scan(73);
inline const std::string kPageDown = Scan(81);
inline const std::string kHome = Scan(71);
inline const std::string kEnd = Scan(79);
inline const std::string kInsert = Scan(82);
inline const std::string kDelete = Scan(83);
inline const std::string kEnter = "\r";
inline const std::string kEscape = "\x1b";
inline const std::string kBackspace = "\b";

}  // namespace tqr::key
