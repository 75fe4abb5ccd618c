#pragma once
// Golden screens: 80 x 25 text files with the expected rows, kept beside the tests.

#include <fstream>
#include <sstream>
#include <string>

namespace tqr::testing {

// tests/<area>/golden/<name>, as Utf8Screen gives a screen.
inline std::string Golden(const std::string& area, const std::string& name) {
  std::ifstream in(std::string(TQR_SOURCE_DIR) + "/tests/" + area + "/golden/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace tqr::testing
