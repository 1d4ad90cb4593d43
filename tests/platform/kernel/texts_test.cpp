/*
 * Checks number and text formatting, the lstr functions, stepping through text by character, and
 * case changes. Texts are bytes in code page 932, where a character may take two bytes and the
 * second may look like an ASCII letter or a backslash, so many cases are built around such pairs.
 * No run is started for these tests, so the functions have to work without one.
 */
#include <cstring>
#include <string>

#include "kernel_fixture.h"
#include "windows.h"

namespace {

// Formats through a va_list and so exercises wvsprintf, and checks on each call that the result is
// the length of the text. The buffer is larger than the 1024 bytes at which output stops.
std::string Format(const char* format, ...) {
  char out[1100];
  va_list args;
  va_start(args, format);
  int n = wvsprintf(out, format, args);
  va_end(args);
  EXPECT_EQ(n, int(std::strlen(out))) << format;
  return out;
}

}  // namespace

TEST(Wsprintf, ShortNumbersShowTheirLow16Bits) {
  // Without an l only the low 16 bits count: 0x12345 becomes 0x2345 = 9029, and 32768 becomes
  // -32768 when signed. A width includes the minus sign, so -7 with %04d gives "-007".
  struct {
    const char* format;
    int value;
    const char* expected;
  } cases[] = {
      {"%d", 5, "5"},         {"%d", -5, "-5"},        {"%d", 0x12345, "9029"},
      {"%d", 0xFFFF, "-1"},   {"%i", 32768, "-32768"}, {"%u", -1, "65535"},
      {"%x", 0xABCD, "abcd"}, {"%X", 255, "FF"},       {"%04d", 7, "0007"},
      {"%04d", -7, "-007"},   {"[%-4d]", 7, "[7   ]"}, {"[%5d]", -42, "[  -42]"},
      {"%c", 'A', "A"},       {"[%3c]", 'z', "[  z]"}, {"%04X", 0x1F, "001F"},
      {"%#x", 255, "0xff"},   {"100%%", 0, "100%"},    {"%5.3d", 7, "  007"},
  };
  for (auto& c : cases) EXPECT_EQ(Format(c.format, c.value), c.expected) << c.format;
}

TEST(Wsprintf, LongNumbersTextsAndMixtures) {
  // With an l all 32 bits are shown, so -1 in hex has eight digits.
  struct {
    const char* format;
    LONG value;
    const char* expected;
  } longs[] = {
      {"%ld", 100000, "100000"},
      {"%ld", -1, "-1"},
      {"%lX", -1, "FFFFFFFF"},
      {"%08lX", 0x1234, "00001234"},
      {"%lu", LONG(3000000000u), "3000000000"},
      {"%ld", LONG(0x80000000u), "-2147483648"},
      {"%li", 70000, "70000"},
  };
  for (auto& c : longs) EXPECT_EQ(Format(c.format, c.value), c.expected) << c.format;
  struct {
    const char* format;
    const char* text;
    const char* expected;
  } texts[] = {
      {"%s", "abc", "abc"},
      {"[%5s]", "ab", "[   ab]"},
      {"[%-5s]", "ab", "[ab   ]"},
      {"%.2s", "abc", "ab"},
      {"%s", "", ""},
      {"%s", nullptr, "(null)"},
  };
  for (auto& c : texts) EXPECT_EQ(Format(c.format, c.text), c.expected) << c.format;
  EXPECT_EQ(Format("%s: %d of %ld, %c", "x", 3, LONG(70000), '!'), "x: 3 of 70000, !");
  char out[64];
  // Two bytes, one digit and two bytes make 5.
  EXPECT_EQ(wsprintf(out, "\x82\xa0%d\x95\x5c", 1), 5);  // code page 932 text passes as is
  EXPECT_STREQ(out,
               "\x82\xa0"
               "1\x95\x5c");
}

TEST(Wsprintf, OutputStopsAt1024BytesWithItsZero) {
  std::string big(2000, 'a');
  char out[1100];
  // The first text alone fills the 1023 bytes that fit before the zero, so the "b" is dropped.
  EXPECT_EQ(wsprintf(out, "%s%s", big.c_str(), "b"), 1023);
  EXPECT_EQ(out[1022], 'a');
  EXPECT_EQ(out[1023], 0);
  EXPECT_EQ(wsprintf(out, "%5000d", 1), 1023);  // a width beyond the limit
}

TEST(Texts, CopyJoinCompare) {
  char buf[32];
  EXPECT_EQ(lstrcpy(buf, "dor"), buf);
  lstrcat(buf, "vik");
  EXPECT_STREQ(buf, "dorvik");
  EXPECT_EQ(lstrlen(buf), 6);
  EXPECT_EQ(lstrlen(nullptr), 0);
  EXPECT_EQ(lstrcmpi("Dorvik.INI", "dorvik.ini"), 0);
  EXPECT_LT(lstrcmpi("abc", "ABD"), 0);
  EXPECT_GT(lstrcmpi("abcd", "ABC"), 0);
  EXPECT_NE(lstrcmp("A", "a"), 0);
  // Trail bytes 0x41 ('A') and 0x61 ('a') are different characters.
  EXPECT_NE(lstrcmpi("\x83\x41", "\x83\x61"), 0);
  // The pair is compared as a whole, and the single letter after it is again compared without
  // regard to case.
  EXPECT_EQ(lstrcmpi("\x83\x41x", "\x83\x41X"), 0);
}

TEST(Texts, NextAndPreviousNeverSplitADoubleByteCharacter) {
  // "a", ソ (0x83 0x5C), "\", 表 (0x95 0x5C), 示 (0x8E 0xA6)
  const char text[] = "a\x83\x5c\\\x95\x5c\x8e\xa6";
  const char* s = text;
  // The offset at which each character starts; the last, 8, is that of the closing zero.
  const int starts[] = {0, 1, 3, 4, 6, 8};
  for (int i = 0; i + 1 < 6; ++i) {
    EXPECT_EQ(AnsiNext(s + starts[i]), s + starts[i + 1]) << i;
    EXPECT_EQ(AnsiPrev(s, s + starts[i + 1]), s + starts[i]) << i;
  }
  EXPECT_EQ(AnsiNext(s + 8), s + 8);  // at the end
  EXPECT_EQ(AnsiPrev(s, s), s);
  EXPECT_EQ(AnsiPrev(s, s + 2), s + 1);  // from inside a pair: its start
  const char lone[] = "x\x83";           // a lead byte cut off by the end
  // The step is one byte here, since two would go past the closing zero.
  EXPECT_EQ(AnsiNext(lone + 1), lone + 2);
  EXPECT_TRUE(IsDBCSLeadByte(0x81));
  EXPECT_TRUE(IsDBCSLeadByte(0xFC));
  // Lead bytes lie in 0x81 to 0x9F and 0xE0 to 0xFC; 0xA0 falls between the two ranges.
  EXPECT_FALSE(IsDBCSLeadByte(0xA0));
  EXPECT_FALSE(IsDBCSLeadByte(0x5C));
}

TEST(Texts, CaseChangesSingleByteLettersOnly) {
  // 0x41 is the second byte of a pair and 0xB1 a single-byte katakana, so neither may change
  // although 0x41 alone is an "A".
  char text[] = "ABC\x83\x41z\xb1\\D";
  EXPECT_EQ(AnsiLower(text), text);
  EXPECT_STREQ(text, "abc\x83\x41z\xb1\\d");
  AnsiUpper(text);
  EXPECT_STREQ(text, "ABC\x83\x41Z\xb1\\D");
  // A pointer whose value is just a character code is taken as that character, and the converted
  // character comes back in the same form.
  EXPECT_EQ(uintptr_t(AnsiLower(LPSTR(uintptr_t('Q')))), uintptr_t('q'));
  EXPECT_EQ(uintptr_t(AnsiUpper(LPSTR(uintptr_t('q')))), uintptr_t('Q'));
}
