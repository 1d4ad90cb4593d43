// Text and path operations: results, their shared buffers, double-byte
// stepping and the cuts at the buffers.
#include <string>

#include "services_run.h"

namespace services_test {
namespace {

// "ソ" in code page 932: its trail byte is a backslash (0x5C).
const std::string kSo = "\x83\x5C";
// "ア" in code page 932: its trail byte is an upper-case letter (0x41).
const std::string kA = "\x83\x41";

TEST(FormatText, ArgumentsReachEachConversionAsItsType) {
  // The arguments are LONG_PTR so that the same parameter can carry a number or a text pointer,
  // and the format alone decides which. For the 16-bit case, 70000 - 65536 = 4464.
  struct Case {
    const char* format;
    LONG_PTR a, b;
    const char* expected;
  } cases[] = {
      {"(Error = %04d)", 9996, 0, "(Error = 9996)"},
      {"%d", -1, 0, "-1"},
      {"%d", 70000, 0, "4464"},  // %d shows 16 bits
      {"%ld", 70000, 0, "70000"},
      {"file %s here", (LONG_PTR) "a.bmp", 0, "file a.bmp here"},
      {"%s and %s", (LONG_PTR) "x", (LONG_PTR) "y", "x and y"},
      {"%s=%d%%", (LONG_PTR) "n", 5, "n=5%"},
      {"%s", 0, 0, ""},  // a missing text is empty
      {"plain", 0, 0, "plain"},
  };
  for (const Case& c : cases) EXPECT_STREQ(FormatText2(c.format, c.a, c.b), c.expected) << c.format;
  EXPECT_STREQ(FormatText("%s", (LONG_PTR) "one"), "one");
}

TEST(FormatText, SecondCallOverwritesTheSharedBuffer) {
  LPSTR first = FormatText("%d", 1);
  LPSTR second = FormatText("%d", 2);
  // The result is the shared buffer itself, so a caller that needs a text beyond the next call
  // must copy it first. After the second call the first pointer reads "2" as well.
  EXPECT_EQ(first, szTextBuffer);
  EXPECT_EQ(first, second);
  EXPECT_STREQ(first, "2");
}

TEST(FormatText, LongResultIsCutAtTheBuffer) {
  std::string text(400, 'x');
  // The full result would be 401 characters; 255 remain, and the exclamation mark is lost with the
  // rest.
  EXPECT_EQ(std::string(FormatText("%s!", (LONG_PTR)text.c_str())), std::string(255, 'x'));
}

TEST(NormalizeDirectory, AppendsBackslashAndLowerCases) {
  // A bytewise version would fail the last two cases: it would take the trail byte 0x5C for a
  // closing backslash and add none, and it would turn the trail byte 0x41 into 0x61, which makes
  // another character.
  struct Case {
    std::string in, expected;
  } cases[] = {
      {"C:\\Work", "c:\\work\\"},
      {"c:\\", "c:\\"},
      {"", "\\"},
      {"D:\\PICS\\", "d:\\pics\\"},
      {"c:\\" + kSo, "c:\\" + kSo + "\\"},       // the trail byte is no backslash
      {"C:\\" + kA + "B", "c:\\" + kA + "b\\"},  // nor is this one a letter
  };
  for (const Case& c : cases) {
    // The text is changed in place, so the buffer needs room for one more byte than the input and
    // its terminator.
    char buffer[64];
    lstrcpy(buffer, c.in.c_str());
    EXPECT_EQ(NormalizeDirectory(buffer), buffer);
    EXPECT_EQ(std::string(buffer), c.expected) << c.in;
  }
}

TEST(ConcatText, JoinsAndCuts) {
  EXPECT_STREQ(ConcatText("Dorvik", "_Screen"), "Dorvik_Screen");
  std::string a(200, 'a'), b(200, 'b');
  // All 200 bytes of the first text fit, which leaves 55 of the second before the limit of 255.
  EXPECT_EQ(std::string(ConcatText(a.c_str(), b.c_str())), a + std::string(55, 'b'));
}

TEST(TextToInt, ConvertsLikeStrtolAndSaturates) {
  // Values out of range stop at the nearest limit instead of wrapping, and a sign counts only when
  // a digit follows it directly, so "- 5" gives 0. The lowest value is written as a subtraction
  // because 2147483648 does not fit an int before the minus is applied.
  struct Case {
    const char* text;
    LONG expected;
  } cases[] = {
      {" 12x", 12},
      {"abc", 0},
      {"99999999999", 2147483647},
      {"-99999999999", -2147483647 - 1},
      {"\t-42", -42},
      {"+7", 7},
      {"", 0},
      {"- 5", 0},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
  };
  for (const Case& c : cases) EXPECT_EQ(TextToInt(c.text), c.expected) << c.text;
}

TEST(TextToReal, ConvertsDecimalsAndGivesZeroOnOverflow) {
  // Only decimal notation counts: "0x10" stops after its first zero and "inf" is no number, where
  // the C99 strtod would give 16 and infinity. The expected values are exact in binary, so they
  // can be compared with ==.
  struct Case {
    const char* text;
    double expected;
  } cases[] = {
      {"3.5", 3.5},    {" -2e3x", -2000.0}, {"abc", 0.0}, {"1e999", 0.0},
      {"-1e999", 0.0}, {"0x10", 0.0},       {"inf", 0.0}, {".25", 0.25},
  };
  for (const Case& c : cases) EXPECT_EQ(TextToReal(c.text), c.expected) << c.text;
}

TEST(IntToText, RightAlignsWithoutCutting) {
  // The width is a minimum, so 123456 in a field of 3 stays whole. A negative width adds no
  // padding, unlike printf, where it would align to the left.
  struct Case {
    LONG value;
    int16_t width;
    const char* expected;
  } cases[] = {
      {42, 5, "   42"}, {123456, 3, "123456"}, {-5, 0, "-5"}, {-5, 4, "  -5"}, {7, -3, "7"},
  };
  for (const Case& c : cases) EXPECT_STREQ(IntToText(c.value, c.width), c.expected) << c.value;
  EXPECT_EQ(lstrlen(IntToText(1, 1000)), 255);  // the field is cut at the buffer
}

TEST(RealToText, TruncatesToTheDecimals) {
  // Surplus digits are dropped, not rounded: 0.999 gives "0.99", and -7.9 goes towards zero to
  // "-7". A value as large as 1e20 comes out in exponent form, whatever decimals are asked for.
  struct Case {
    double value;
    int16_t width, decimals;
    const char* expected;
  } cases[] = {
      {3.14159, 8, 2, "    3.14"}, {2.0, 0, 3, "2.000"},   {-7.9, 0, 0, "-7"},
      {0.999, 0, 2, "0.99"},       {12.5, 6, 1, "  12.5"}, {1e20, 0, 2, "1e+20"},
  };
  for (const Case& c : cases)
    EXPECT_STREQ(RealToText(c.value, c.width, c.decimals), c.expected) << c.value;
  EXPECT_EQ(lstrlen(RealToText(1.5, 0, 400)), 255);
}

TEST(HexTexts, UpperCaseZeroPaddedAndByteLists) {
  EXPECT_STREQ(LongToHexText(255, 4), "00FF");
  // The value is shown as 32 unsigned bits, and the width only pads: 0xABC with width 2 keeps its
  // three digits.
  EXPECT_STREQ(LongToHexText(-1, 0), "FFFFFFFF");
  EXPECT_STREQ(LongToHexText(0xABC, 2), "ABC");
  const BYTE bytes[] = {0x00, 0x7F, 0xFF};
  EXPECT_STREQ(BytesToHexText(bytes, 3), "00 7F FF ");
  EXPECT_STREQ(BytesToHexText(bytes, 0), "");
  // Each byte takes three characters, two digits and a blank. 153 bytes make 459 characters and
  // are shown, while 154 give an empty text and not a cut list.
  std::vector<BYTE> many(154, 0xAB);
  EXPECT_STREQ(BytesToHexText(many.data(), 154), "");
  EXPECT_EQ(lstrlen(BytesToHexText(many.data(), 153)), 459);
}

TEST(TextParts, LeftRightAndMidCountBytes) {
  EXPECT_STREQ(LeftText("abc", 5), "abc");
  EXPECT_STREQ(LeftText("abcdef", 2), "ab");
  EXPECT_STREQ(LeftText("abc", 0), "");
  EXPECT_STREQ(RightText("abcdef", 2), "ef");
  EXPECT_STREQ(RightText("ab", 5), "ab");
  EXPECT_STREQ(RightText("ab", -1), "");
  // Positions count from 0, so start 2 and length 3 take the bytes at offsets 2 to 4. A length
  // past the end is shortened to what is there; a start at the end or below 0 gives an empty text.
  EXPECT_STREQ(MidText("abcdef", 2, 3), "cde");
  EXPECT_STREQ(MidText("abcdef", 4, 9), "ef");
  EXPECT_STREQ(MidText("abc", 3, 1), "");
  EXPECT_STREQ(MidText("abc", -1, 2), "");
  EXPECT_STREQ(MidText("abc", 0, 0), "");
  std::string text(300, 'z');
  EXPECT_EQ(lstrlen(LeftText(text.c_str(), 300)), 255);
  EXPECT_EQ(lstrlen(RightText(text.c_str(), 300)), 255);
}

TEST(Searches, StepOverDoubleByteCharacters) {
  std::string soThenSlash = "a" + kSo + "\\b";  // bytes: a 83 5C 5C b
  std::string endsInSo = "x\\" + kSo;           // bytes: x 5C 83 5C
  // In the first case the 5C at offset 2 belongs to the double-byte character and is stepped over,
  // so both searches report offset 3.
  struct Case {
    std::string text;
    char ch;
    int16_t first, last;
  } cases[] = {
      {soThenSlash, '\\', 3, 3},
      {endsInSo, '\\', 1, 3},  // the last byte is compared before
                               // stepping
      {kSo + "a", '\\', -1, -1},
      {"a.b.c", '.', 1, 3},
      {"", '.', -1, -1},
      {"abc", 'z', -1, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindChar(c.text.c_str(), c.ch), c.first) << c.text;
    EXPECT_EQ(FindLastChar(c.text.c_str(), c.ch), c.last) << c.text;
  }
  EXPECT_EQ(FindChar("abc", 0x100 | 'b'), 1);  // only the low byte counts
}

TEST(Searches, FindTextFromAStart) {
  // The result is an offset from the beginning of the text, not from start: "bc" sought from 2 in
  // "abcabc" is at 4. An empty pattern matches at start itself, but not in an empty text. A start
  // at the end or below 0 finds nothing.
  struct Case {
    const char* text;
    const char* pattern;
    int16_t start, expected;
  } cases[] = {
      {"abcabc", "bc", 2, 4}, {"abcabc", "bc", 0, 1}, {"abcabc", "x", 0, -1}, {"abc", "", 1, 1},
      {"", "", 0, -1},        {"abc", "c", 3, -1},    {"abc", "a", -1, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(FindText(c.text, c.pattern, c.start), c.expected) << c.text;
}

std::vector<std::string> AllFields(const char* text) {
  std::vector<std::string> fields;
  // The first call starts a scan and the others continue it from a position kept inside NextField,
  // so two scans cannot be interleaved. An empty field is a pointer to an empty string and does
  // not end the loop; only null does.
  for (LPSTR f = NextField(text, 0); f; f = NextField(0, FIELD_CONTINUE)) fields.push_back(f);
  return fields;
}

TEST(NextField, SplitsAtBlanksCommasAndQuotes) {
  using V = std::vector<std::string>;
  // The comma after a quoted field is not taken along with it, so it yields an empty field of its
  // own: in the first case "b c" is followed by "" and then "d". Blanks alone give no field at
  // all.
  struct Case {
    const char* text;
    V expected;
  } cases[] = {
      {"a,,\"b c\" ,d", V{"a", "", "b c", "", "d"}},
      {"   \t ", V{}},
      {"\"q\",x", V{"q", "", "x"}},  // a quoted field followed by a comma
      {"\"open end", V{"open end"}},
      {"one\ttwo", V{"one", "two"}},
  };
  for (const Case& c : cases) EXPECT_EQ(AllFields(c.text), c.expected) << c.text;
  // Relies on the loop above having run its last scan to the end; a further continue must give
  // null again and not start over.
  EXPECT_EQ(NextField(0, FIELD_CONTINUE), nullptr);  // the scan stays at the end
}

TEST(TrimText, DropsOuterBlanksAndTabs) {
  // Blanks inside the text stay. A text of nothing but blanks and tabs becomes empty, and a
  // double-byte character at either edge keeps both its bytes.
  struct Case {
    std::string in, expected;
  } cases[] = {
      {" a b ", "a b"}, {" \t \t", ""}, {"", ""}, {"x", "x"}, {"\t" + kSo + "  ", kSo}, {kSo, kSo},
  };
  for (const Case& c : cases) EXPECT_EQ(std::string(TrimText(c.in.c_str())), c.expected) << c.in;
}

}  // namespace
}  // namespace services_test
