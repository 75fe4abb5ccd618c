#pragma once
// Numbers as an operator types them where the answer is not a plain value.

namespace tqr {

// The address an operator typed as hex digits read as a decimal number: its first
// three characters as hex digits (300 -> 0x300); 100 or less gives 0.
float HexDigitsToAddress(double typed);
// '0'-'9' give 0-9, 'A'-'F' give 10-15, any other character 0.
int HexDigitValue(char ch);

}  // namespace tqr
