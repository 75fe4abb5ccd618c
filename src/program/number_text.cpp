/*
 * Turns numbers an operator typed into hex addresses by reading their decimal digits as hex
 * digits.
 */
#include "program/number_text.h"

#include <string>

#include "console/screen.h"

namespace tqr {

float HexDigitsToAddress(double typed) {
  if (!(typed > 100)) return 0;
  std::string text = NumberTextTrimmed(typed);
  // The padding keeps the indexing below inside the string, and 300 reads as 3 * 256 = 768.
  text.resize(3, ' ');  // more than 100 always has three characters
  return static_cast<float>(HexDigitValue(text[0]) * 256 + HexDigitValue(text[1]) * 16 +
                            HexDigitValue(text[2]));
}

int HexDigitValue(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return 0;
}

}  // namespace tqr
