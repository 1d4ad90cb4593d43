// The resource compiler, run as the build runs it, on scripts and images made here.
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kernel_fixture.h"
#include "tools/common/child_process.h"
#include "windows.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Appends the low n bytes of v, least significant first, as BMP and ICO files store numbers:
// Put(b, 40, 4) adds 28 00 00 00.
void Put(Bytes& b, uint32_t v, int n) {
  for (int i = 0; i < n; ++i) b.push_back((unsigned char)(v >> (8 * i)));
}

// A 4-bit DIB of w x h pixels (rows doubled for an icon's mask).
Bytes Dib(int w, int h, bool icon) {
  Bytes b;
  // The first 16 of the header's 40 bytes: its own size, width, height, one plane and 4 bits per
  // pixel. The six zero fields after them make up the other 24.
  Put(b, 40, 4), Put(b, w, 4), Put(b, icon ? 2 * h : h, 4), Put(b, 1, 2), Put(b, 4, 2);
  for (int i = 0; i < 6; ++i) Put(b, 0, 4);
  // The 16 palette entries are greys of four bytes each, the last byte zero: entry 5 is 55 55 55
  // 00.
  for (int i = 0; i < 16; ++i) Put(b, i * 0x111111, 4);
  // Rows are padded to whole 4-byte units. A width of 32 gives 16 bytes of pixels and 4 of mask; a
  // width of 64 gives 32 bytes of pixels.
  int stride = (w * 4 + 31) / 32 * 4, maskStride = (w + 31) / 32 * 4;
  for (int i = 0; i < stride * h; ++i) b.push_back((unsigned char)i);
  if (icon) b.insert(b.end(), size_t(maskStride * h), 0xFF);
  return b;
}

// Each test writes its inputs below root_, calls Compile, then inspects out.cpp through
// LiteralAfter or Read. No run is started, since the compiler is a separate process working on
// host paths.
class RcTest : public KernelTest {
 protected:
  // Runs the compiler on the scripts; returns its exit status and keeps its errors.
  int Compile(const std::vector<std::string>& scripts) {
    std::vector<std::string> args = {DORVIK_BINARY_DIR "/dorvik-rc",
                                     "--module",
                                     "Dorvik",
                                     "--symbol",
                                     "kRes",
                                     "-o",
                                     root_ + "/out.cpp",
                                     "-I",
                                     DORVIK_SOURCE_DIR "/platform/include"};
    for (const std::string& s : scripts) args.push_back(root_ + "/" + s);
    int status = tools::RunChild(args, {.err = root_ + "/errors.txt"});
    errors_ = Read("errors.txt");
    return status;
  }

  // Builds the string from a range, so zero bytes within the data are kept.
  void WriteBytes(const std::string& name, const Bytes& b) {
    Write(name, std::string(b.begin(), b.end()));
  }

  // The bytes of the C++ literal that follows `after` in the output.
  std::string LiteralAfter(const std::string& after) {
    std::string out = Read("out.cpp");
    size_t p = out.find(after);
    if (p == std::string::npos) return "(missing)";
    // The search starts past the anchor, so quotes inside `after` itself are not taken for the
    // start of the literal.
    p = out.find('"', p + after.size());
    std::string bytes;
    for (++p; out[p] != '"'; ++p) {
      if (out[p] == '\\') {
        // A backslash is taken to start an escape of exactly three octal digits, so \203 becomes
        // byte 0x83. The loop's own step then moves past the last digit.
        bytes += char(std::stoi(out.substr(p + 1, 3), nullptr, 8));
        p += 3;
      } else {
        bytes += out[p];
      }
    }
    return bytes;
  }

  std::string errors_;
};

// Mixes the accepted spellings on purpose: an id with and without a comma, BEGIN/END and braces, a
// negative id, and NOT in a style. String 28 puts a character whose second code page 932 byte is a
// backslash next to bytes given as \x escapes.
const char kGoodScript[] =
    "// resources\n"
    "#include <windows.h>\n"
    "#define IDC_NOTICE 101\n"
    "STRINGTABLE DISCARDABLE\n"
    "BEGIN\n"
    "  2, \"Dorvik\"\n"
    "  8 \"メモリが足りません\\r%s\"\n"
    "  28, \"表\\x82\\xa0 \\\"q\\\" \\\\ \\t\"\n"
    "END\n"
    "KEL_LOGO BITMAP \"logo.bmp\"\n"
    "ICON_1 ICON \"icon.ico\"\n"
    "DLG_ABOUT DIALOG 10, 20, 180, 100\n"
    "STYLE DS_MODALFRAME | WS_POPUP | WS_SYSMENU\n"
    "CAPTION \"バージョン情報\"\n"
    "FONT 12, \"System\"\n"
    "{\n"
    "  CONTROL \"\", IDC_NOTICE, \"KelCustom\", NOT WS_VISIBLE | WS_BORDER, 5, 5, 100, 20\n"
    "  ICON ICON_1, -1, 8, 8\n"
    "  DEFPUSHBUTTON \"OK\", IDOK, 70, 80, 40, 14, WS_GROUP\n"
    "}\n";

}  // namespace

TEST_F(RcTest, GoodScriptsMakeOneModuleWithCodePage932Texts) {
  Bytes bmp = {'B', 'M'};
  Bytes dib = Dib(64, 32, false);
  // Completes the 14-byte file header: file size, a reserved zero, and the offset of the pixels at
  // 14 + 40 + 64 = 118, past the header and palette.
  Put(bmp, uint32_t(14 + dib.size()), 4), Put(bmp, 0, 4), Put(bmp, 14 + 40 + 64, 4);
  bmp.insert(bmp.end(), dib.begin(), dib.end());
  WriteBytes("logo.bmp", bmp);
  Bytes ico, image = Dib(32, 32, true);
  // A directory of one icon takes 6 bytes and its entry 16, which is why the entry gives 22 as the
  // image's offset.
  Put(ico, 0, 2), Put(ico, 1, 2), Put(ico, 1, 2);
  Put(ico, 32, 1), Put(ico, 32, 1), Put(ico, 16, 1), Put(ico, 0, 1), Put(ico, 1, 2), Put(ico, 4, 2);
  Put(ico, uint32_t(image.size()), 4), Put(ico, 22, 4);
  ico.insert(ico.end(), image.begin(), image.end());
  WriteBytes("icon.ico", ico);
  Write("good.rc", kGoodScript);
  Write("more.rc", "STRINGTABLE { 69, \"%sが読めません\" }\n");

  ASSERT_EQ(Compile({"good.rc", "more.rc"}), 0) << errors_;
  EXPECT_EQ(LiteralAfter("{2, "), "Dorvik");
  EXPECT_EQ(LiteralAfter("{8, "), run::Utf8ToCp932("メモリが足りません\r%s"));
  // The same text again as literal bytes, so the check does not rest on Utf8ToCp932 alone.
  EXPECT_EQ(LiteralAfter("{8, "),
            "\x83\x81\x83\x82\x83\x8a\x82\xaa\x91\xab\x82\xe8\x82\xdc\x82\xb9\x82\xf1\r%s");
  EXPECT_EQ(LiteralAfter("{28, "), "\x95\x5c\x82\xa0 \"q\" \\ \t");
  EXPECT_EQ(run::Cp932ToUtf8(LiteralAfter("{69, ")), "%sが読めません");
  EXPECT_EQ(run::Cp932ToUtf8(LiteralAfter("u, 10, 20, 180, 100, ")), "バージョン情報");
  std::string out = Read("out.cpp");
  auto hex = [](uint32_t v) {
    std::ostringstream s;
    s << "0x" << std::hex << v << "u";
    return s.str();
  };
  // The script's STYLE has no WS_CAPTION; the CAPTION statement adds it.
  EXPECT_NE(out.find(hex(DS_MODALFRAME | WS_POPUP | WS_SYSMENU | WS_CAPTION)), std::string::npos);
  // NOT WS_VISIBLE takes away the visibility a control has by default, leaving the child style and
  // the border.
  EXPECT_NE(out.find("101, 5, 5, 100, 20, " + hex(WS_CHILD | WS_BORDER)), std::string::npos);
  // The id -1 is written as its unsigned 16-bit value, 65535, and the omitted width and height as
  // zeroes.
  EXPECT_NE(out.find("\"ICON_1\", 65535, 8, 8, 0, 0, " + hex(WS_CHILD | WS_VISIBLE | SS_ICON)),
            std::string::npos);
  EXPECT_NE(out.find(hex(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON)),
            std::string::npos);
  EXPECT_NE(out.find("sizeof kBitmapData0"), std::string::npos);
  // Four strings in one table: 2, 8 and 28 from good.rc and 69 from more.rc.
  EXPECT_NE(out.find("kStrings, 4, kBitmaps, 1, kIcons, 1, kDialogs, 1}"), std::string::npos);
  // The bitmap is the file without its 14-byte header; the icon its one image.
  size_t commas = 0, at = out.find("kBitmapData0[] = {"), end = out.find("};", at);
  // Each byte in the array is followed by a comma, the last one too, so the commas count the
  // bytes: 40 + 64 + 32 * 32 = 1128 for the bitmap.
  for (size_t i = at; i < end; ++i) commas += out[i] == ',';
  EXPECT_EQ(commas, bmp.size() - 14);
  commas = 0, at = out.find("kIconData0[] = {"), end = out.find("};", at);
  for (size_t i = at; i < end; ++i) commas += out[i] == ',';
  EXPECT_EQ(commas, image.size());
}

TEST_F(RcTest, MalformedScriptsFailWithTheirLine) {
  Write("short.bmp", "BM\x10\x00\x00\x00\x00\x00\x00\x00\x36\x00\x00\x00");
  struct {
    const char* script;
    const char* expected;
  } cases[] = {
      {"STRINGTABLE\nBEGIN\n 1 \"ok\"\n 2 \"€\"\nEND\n",
       "bad.rc:4: error: text cannot be written in code page 932"},
      {"STRINGTABLE\nBEGIN\n 1 \"open\nEND\n", "bad.rc:3: error: unterminated text"},
      {"STRINGTABLE\nBEGIN\n 1 \"x\"\n 1 \"y\"\nEND\n",
       "bad.rc:4: error: a second string with id 1"},
      {"STRINGTABLE\nBEGIN\n 1 \"x\"\n", "bad.rc:4: error: END expected"},
      {"\n\nX DIALOG 1, 2, 3\nBEGIN\nEND\n", "bad.rc:4: error: ',' expected"},
      {"X DIALOG 1, 2, 3, 4\nSTYLE WS_POPUP |\n  WS_BOGUS\nBEGIN\nEND\n",
       "bad.rc:3: error: unknown name WS_BOGUS"},
      {"A BITMAP \"missing.bmp\"\n", "bad.rc:1: error: cannot read"},
      {"\nA BITMAP \"short.bmp\"\n", "bad.rc:2: error: bitmap"},
      {"/* a comment\nover lines */ A CURSOR \"x.cur\"\n",
       "bad.rc:2: error: DIALOG, BITMAP or ICON expected"},
      {"#if 1\n", "bad.rc:1: error: unsupported directive #if"},
      {"STRINGTABLE\nBEGIN\n 1 \"\\q\"\nEND\n", "bad.rc:3: error: unknown escape"},
  };
  for (auto& c : cases) {
    Write("bad.rc", c.script);
    // Removes what an earlier case could have left, so that the last check speaks for this case
    // alone: a failed compile must leave no output behind.
    std::filesystem::remove(root_ + "/out.cpp");
    EXPECT_EQ(Compile({"bad.rc"}), 1) << c.script;
    // Looks for a part of the errors, since the script is passed by its full path and the message
    // may begin with it.
    EXPECT_NE(errors_.find(c.expected), std::string::npos) << errors_ << " for\n" << c.script;
    EXPECT_FALSE(std::filesystem::exists(root_ + "/out.cpp")) << c.script;
  }
}
