/*
 * Checks the conversion between code page 932 and Unicode against fixed samples and against the C
 * library's iconv. The run functions work on UTF-8 and answer std::nullopt for text they cannot
 * encode, while kernel::Cp932ToUnicode puts U+FFFD in place of what it cannot decode. The code
 * page name is state shared by the whole process, so the test that changes it has to put it back.
 */
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstring>
#include <stdexcept>

#include "kernel/cp932.h"
#include "win16/run.h"

// The tilde and minus rows pin down the code page's own choice: 0x8160 is U+FF5E and 0x817C is
// U+FF0D, where other Shift_JIS tables have U+301C and U+2212.
TEST(Cp932, RoundTripsTheCodePageItsOwnWay) {
  struct {
    const char* utf8;
    const char* cp932;
  } cases[] = {
      {"A", "A"},
      {"\xe3\x81\x82", "\x82\xa0"},  // あ
      {"\xe8\xa1\xa8", "\x95\x5c"},  // 表, trail byte 0x5C
      {"\xef\xbd\xb1", "\xb1"},      // half-width ｱ
      {"\xe2\x91\xa0", "\x87\x40"},  // ① of the vendor rows
      {"\xef\xbd\x9e", "\x81\x60"},  // full-width tilde
      {"\xef\xbc\x8d", "\x81\x7c"},  // full-width minus
      {"\xe3\x82\xbf\xe3\x82\xa4\xe3\x83\x9e", "\x83\x5e\x83\x43\x83\x7d"},  // タイマ
  };
  for (auto& c : cases) {
    EXPECT_EQ(run::Utf8ToCp932(c.utf8), c.cp932) << c.utf8;
    EXPECT_EQ(run::Cp932ToUtf8(c.cp932), c.utf8) << c.utf8;
  }
}

TEST(Cp932, UnmappedAndMalformedInput) {
  EXPECT_EQ(run::Utf8ToCp932("\xe2\x82\xac"), std::nullopt);  // € has no code
  // One bad byte fails the whole string; the valid "a" before it is not returned.
  EXPECT_EQ(run::Utf8ToCp932("a\xff"), std::nullopt);
  EXPECT_EQ(run::Utf8ToCp932("\xe3\x81"), std::nullopt);        // cut off
  EXPECT_EQ(run::Utf8ToCp932("\xc0\xaf"), std::nullopt);        // overlong
  EXPECT_EQ(kernel::Cp932ToUnicode("a\x82"), U"a\uFFFD");       // a lead byte at the end
  // Only the lead byte is replaced. A blank cannot be a trail byte, so it is read again as a
  // character of its own.
  EXPECT_EQ(kernel::Cp932ToUnicode("\x82\x20z"), U"\uFFFD z");  // a lead byte before a blank
}

// Every code as the C library's converter gives it when asked one code at a
// time: the tables are built in bulk and must agree code for code.
TEST(Cp932, TablesAgreeWithTheConverterAskedOneCodeAtATime) {
  // Naming the byte order keeps iconv from writing a byte order mark, so one character is exactly
  // 4 bytes. Copying them into a char32_t below needs a little-endian host.
  iconv_t dec = iconv_open("UTF-32LE", "CP932"), enc = iconv_open("CP932", "UTF-32LE");
  ASSERT_NE(dec, iconv_t(-1));
  ASSERT_NE(enc, iconv_t(-1));
  auto convert = [](iconv_t cd, std::string in, size_t outSize) -> std::optional<std::string> {
    std::string out(outSize, '\0');
    char *src = in.data(), *dst = out.data();
    size_t srcLeft = in.size(), dstLeft = out.size();
    // A call without buffers resets the converter, so an earlier failed code cannot affect this
    // one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == size_t(-1) || srcLeft) return std::nullopt;
    out.resize(out.size() - dstLeft);
    return out;
  };
  int checked = 0;
  for (int lead = 1; lead < 256; lead++) {
    bool pair = kernel::IsLeadByte(static_cast<unsigned char>(lead));
    // A single byte goes round once, with trail unused. A lead byte goes through 0x40 to 0xFC
    // without 0x7F, 188 codes.
    for (int trail = 0x40; trail <= (pair ? 0xFC : 0x40); trail++) {
      if (pair && trail == 0x7F) continue;
      std::string code = pair ? std::string{char(lead), char(trail)} : std::string(1, char(lead));
      std::optional<std::string> unit = convert(dec, code, 8);
      std::u32string ours = kernel::Cp932ToUnicode(code);
      if (!unit || unit->size() != 4) {
        EXPECT_EQ(ours, U"\uFFFD") << std::hex << lead << " " << trail;
        continue;
      }
      char32_t cp;
      std::memcpy(&cp, unit->data(), 4);
      EXPECT_EQ(ours, std::u32string(1, cp)) << std::hex << lead << " " << trail;
      // The way back is compared with iconv's answer and not with code, since several codes can
      // share one character and only one of them comes back.
      std::optional<std::string> back = convert(enc, *unit, 4);
      if (back && (back->size() > 2 || back->empty())) back.reset();
      std::string utf8 = run::Cp932ToUtf8(code);
      EXPECT_EQ(run::Utf8ToCp932(utf8), back) << std::hex << lead << " " << trail;
      checked++;
    }
  }
  // Guards against a run in which iconv rejects nearly everything and the loop compares almost
  // nothing.
  EXPECT_GT(checked, 7000);
  iconv_close(dec);
  iconv_close(enc);
}

TEST(Cp932, AMissingConverterIsAnErrorWithItsReason) {
  kernel::SetCodePageName("DORVIK-NO-SUCH-CODE-PAGE");
  try {
    kernel::CheckCodePage();
    // ADD_FAILURE does not return, unlike FAIL, so the code page is still restored below.
    ADD_FAILURE() << "the tables were built without a converter";
  } catch (const std::runtime_error& e) {
    std::string what = e.what();
    EXPECT_NE(what.find("DORVIK-NO-SUCH-CODE-PAGE"), std::string::npos) << what;
    EXPECT_NE(what.find("iconv_open"), std::string::npos) << what;
  }
  kernel::SetCodePageName("CP932");
  kernel::CheckCodePage();
  EXPECT_EQ(run::Utf8ToCp932("\xe3\x81\x82"), "\x82\xa0");
}
