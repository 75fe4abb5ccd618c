#include "files/program_file_format.h"

#include <algorithm>

namespace tqr {
namespace {

constexpr int kFields = 5;

bool IsBlank(char ch) {
  return ch == ' ' || ch == '\t';
}
bool IsLineEnd(char ch) {
  return ch == '\r' || ch == '\n';
}

// Walks the text field by field.
class FieldReader {
 public:
  explicit FieldReader(std::string_view text) : text_(text), content_end_(ContentEnd(text)) {}

  // Nothing but blanks and line ends left: an editor's extra line ends at the end
  // of a file are not a row.
  bool AtEnd() const { return pos_ >= content_end_; }

  // Reads one field and the comma or line end behind it; false when the data ran out
  // before the field began.
  bool Next(std::string& value) {
    while (pos_ < text_.size() && IsBlank(text_[pos_])) ++pos_;
    if (pos_ == text_.size()) return false;
    if (text_[pos_] == '"') {
      ++pos_;
      const size_t close = text_.find('"', pos_);
      if (close == std::string_view::npos) {
        // The end of the data closes an open quote.
        value.assign(text_.substr(pos_));
        pos_ = text_.size();
        return true;
      }
      value.assign(text_.substr(pos_, close - pos_));
      pos_ = close + 1;
      SkipToDelimiter();
    } else {
      const size_t start = pos_;
      SkipToDelimiter();
      value.assign(text_.substr(start, pos_ - start));
    }
    ConsumeDelimiter();
    return true;
  }

 private:
  void SkipToDelimiter() {
    while (pos_ < text_.size() && text_[pos_] != ',' && !IsLineEnd(text_[pos_])) ++pos_;
  }
  void ConsumeDelimiter() {
    if (pos_ == text_.size()) return;
    const char ch = text_[pos_++];
    if (ch == '\r' && pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
  }

  // Where the trailing blanks and line ends begin, found once: looking ahead from
  // every row would read a long run of empty lines again for each row.
  static size_t ContentEnd(std::string_view text) {
    size_t end = text.size();
    while (end > 0 && (IsBlank(text[end - 1]) || IsLineEnd(text[end - 1]))) --end;
    return end;
  }

  std::string_view text_;
  size_t content_end_;
  size_t pos_ = 0;
};

}  // namespace

std::string ProgramFileText(const ProgramTable& table) {
  const int rows = std::max(1, LineCount(table));
  std::string text;
  for (int r = 1; r <= rows; ++r) {
    for (int column = 1; column <= kFields; ++column) {
      if (column > 1) text += ',';
      text += '"';
      text += table[r].Field(column);
      text += '"';
    }
    text += "\r\n";
  }
  return text;
}

ProgramFileRead ReadProgramFile(std::string_view text, ProgramTable& table, int* rows) {
  FieldReader reader(text);
  int done = 0;
  ProgramFileRead result = ProgramFileRead::Complete;
  while (!reader.AtEnd()) {
    if (done == kMaxProgramLines) {
      result = ProgramFileRead::TooManyRows;
      break;
    }
    ProgramLine& line = table[done + 1];
    bool whole = true;
    for (int column = 1; column <= kFields && whole; ++column)
      whole = reader.Next(line.Field(column));
    if (!whole) {
      result = ProgramFileRead::RanOut;
      break;
    }
    ++done;
  }
  if (rows != nullptr) *rows = done;
  if (result == ProgramFileRead::Complete && done == 0) return ProgramFileRead::Empty;
  return result;
}

}  // namespace tqr
