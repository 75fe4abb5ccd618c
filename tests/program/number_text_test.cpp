// Addresses typed as hex digits.
#include "program/number_text.h"

#include <gtest/gtest.h>

namespace tqr {
namespace {

// Worked cases: 300 is read as the hex digits 300, giving 0x300 = 768, and 123456 keeps only its
// first three digits, giving 0x123.
TEST(HexDigitsToAddress, ReadsTheFirstThreeDigitsAsHex) {
  const struct {
    double typed;
    float address;
  } cases[] = {
      {300, 768},   {310, 784}, {1000, 256},  {100, 0},     {50, 0},         {-300, 0},
      {101.5, 257}, {0, 0},     {999, 0x999}, {100.5, 256}, {123456, 0x123},
  };
  for (const auto& c : cases) EXPECT_EQ(HexDigitsToAddress(c.typed), c.address) << c.typed;
}

// Lower-case letters and any other character give 0, the same as '0', so the value alone cannot
// tell a bad digit from a zero.
TEST(HexDigitValue, DigitsAndUpperCaseLettersOnly) {
  const struct {
    char ch;
    int value;
  } cases[] = {{'0', 0}, {'9', 9}, {'A', 10}, {'F', 15}, {'a', 0},
               {'f', 0}, {'G', 0}, {' ', 0},  {'.', 0},  {'-', 0}};
  for (const auto& c : cases) EXPECT_EQ(HexDigitValue(c.ch), c.value) << c.ch;
}

}  // namespace
}  // namespace tqr
