#pragma once
// Where the printed listing goes.

#include <string>

namespace tqr {

class Printer {
 public:
  virtual ~Printer() = default;
  // Prints the whole text; false (with the reason in `error`) when the printer failed.
  virtual bool Print(const std::string& text, std::string* error) = 0;
};

}  // namespace tqr

namespace tqr {

// The system's print spooler: runs `lp` without a shell and writes the text to it;
// success is lp's exit status 0.
class LpPrinter final : public Printer {
 public:
  bool Print(const std::string& text, std::string* error) override;
};

}  // namespace tqr
