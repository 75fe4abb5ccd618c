#pragma once
// Where the printed listing goes.

#include <string>
#include <utility>

namespace tqr {

class Printer {
 public:
  virtual ~Printer() = default;
  // Prints the whole text; false (with the reason in `error`) when the printer failed.
  virtual bool Print(const std::string& text, std::string* error) = 0;
};

// The system's print spooler: runs `lp` (or `program`, looked up on PATH unless it
// holds a '/') without a shell and writes the text to its input; success is its exit
// status 0 with all of the text taken.
class LpPrinter final : public Printer {
 public:
  explicit LpPrinter(std::string program = "lp") : program_(std::move(program)) {}
  bool Print(const std::string& text, std::string* error) override;

 private:
  std::string program_;
};

}  // namespace tqr
