#include <gtest/gtest.h>

#include "kernel/cp932.h"
#include "win16/run.h"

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
  EXPECT_EQ(run::Utf8ToCp932("a\xff"), std::nullopt);
  EXPECT_EQ(run::Utf8ToCp932("\xe3\x81"), std::nullopt);        // cut off
  EXPECT_EQ(run::Utf8ToCp932("\xc0\xaf"), std::nullopt);        // overlong
  EXPECT_EQ(kernel::Cp932ToUnicode("a\x82"), U"a\uFFFD");       // a lead byte at the end
  EXPECT_EQ(kernel::Cp932ToUnicode("\x82\x20z"), U"\uFFFD z");  // a lead byte before a blank
}
