#pragma once
// Where the printed listing goes: the interface the station holds.

#include <string>

namespace tqr {

class Printer {
 public:
  virtual ~Printer() = default;
  // Prints the whole text; false (with the reason in `error`) when the printer failed.
  virtual bool Print(const std::string& text, std::string* error) = 0;
};

}  // namespace tqr
