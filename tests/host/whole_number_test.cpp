// Whole numbers as options, host scripts and the picture tool read them.
#include <gtest/gtest.h>

#include <optional>

#include "tools/common/whole_number.h"

namespace {

using tools::NumberForm;
using tools::ParseWhole;

// Gives ParseWhole a text, a form and, in the second test, a lowest and highest value, and expects
// either the number or nullopt. The result is optional so that a valid 0 differs from a refusal.
struct Case {
  const char* text;
  NumberForm form;
  std::optional<long long> value;
};

// Digits takes neither sign nor prefix, Signed adds a leading minus, and SignedOrHex adds 0x or 0X
// but not together with a minus. Blanks, a plus or trailing letters refuse the whole text; no
// leading part is returned.
TEST(WholeNumber, ReadsTheWholeTextInItsFormOnly) {
  const Case cases[] = {
      {"0", NumberForm::Digits, 0},
      {"4096", NumberForm::Digits, 4096},
      {"4294967295", NumberForm::Digits, 4294967295LL},
      {"-1", NumberForm::Digits, std::nullopt},
      {"0x10", NumberForm::Digits, std::nullopt},
      {"-32768", NumberForm::Signed, -32768},
      {"0x10", NumberForm::Signed, std::nullopt},
      {"0x10", NumberForm::SignedOrHex, 16},
      {"0XfF", NumberForm::SignedOrHex, 255},
      {"-17", NumberForm::SignedOrHex, -17},
      {"-0x10", NumberForm::SignedOrHex, std::nullopt},
      {"0x-1", NumberForm::SignedOrHex, std::nullopt},
      {"0x", NumberForm::SignedOrHex, std::nullopt},
      {"", NumberForm::Signed, std::nullopt},
      {"-", NumberForm::Signed, std::nullopt},
      {"+5", NumberForm::Signed, std::nullopt},
      {" 5", NumberForm::Signed, std::nullopt},
      {"5 ", NumberForm::Signed, std::nullopt},
      {"5x", NumberForm::Digits, std::nullopt},
      {"99999999999999999999", NumberForm::Digits, std::nullopt},  // beyond long long
  };
  // The quotes make an empty text or a stray blank visible in a failure.
  for (const Case& c : cases)
    EXPECT_EQ(ParseWhole(c.text, c.form), c.value) << '"' << c.text << '"';
}

// Both bounds belong to the range: 64 and 4096 pass, 63 and 4097 give nullopt instead of the
// nearest bound.
TEST(WholeNumber, RefusesNumbersOutsideTheRange) {
  EXPECT_EQ(ParseWhole("64", NumberForm::Digits, 64, 4096), 64);
  EXPECT_EQ(ParseWhole("4096", NumberForm::Digits, 64, 4096), 4096);
  EXPECT_EQ(ParseWhole("63", NumberForm::Digits, 64, 4096), std::nullopt);
  EXPECT_EQ(ParseWhole("4097", NumberForm::Digits, 64, 4096), std::nullopt);
  EXPECT_EQ(ParseWhole("-32769", NumberForm::Signed, -32768, 32767), std::nullopt);
}

}  // namespace
