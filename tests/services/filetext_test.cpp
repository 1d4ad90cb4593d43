// Text reading out of the buffer window: lines, tokens and numbers, the
// refill margin, the cut of long texts; and the writers.
#include <cstring>

#include "services_run.h"

namespace services_test {
namespace {

using FileTextTest = ServicesTest;

// One read as a test sees it: the reader's return value and the text it stored. The defaulted
// equality compares both, so a right text with a wrong byte count still fails.
struct Piece {
  LONG result;
  std::string text;
  bool operator==(const Piece&) const = default;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of Piece;
// failures then show count and text instead of raw bytes.
void PrintTo(const Piece& p, std::ostream* os) { *os << p.result << " \"" << p.text << "\""; }

using Reader = LONG (*)(HWND, int16_t, LPSTR);

// Every result of reader over content until it gives 0 or -1 (that one too).
std::vector<Piece> ReadAll(const std::string& content, Reader reader, WORD buffer = 2000) {
  WriteHostFile("text.txt", content);
  std::vector<Piece> pieces;
  // A failed open gives an empty list. Every expected list ends with a piece for 0 or -1, so the
  // comparison fails instead of passing unnoticed.
  if (OpenFileSlot(0, DosPath("text.txt").c_str(), OF_READ, 0, 1, buffer)) return pieces;
  // The bound ends the loop for a reader that never reports the end; the list is then far too long
  // to match.
  for (int i = 0; i < 1000; i++) {
    // The question mark shows up in the result when a reader reports success without storing a
    // text.
    char text[FILE_TEXT_SIZE] = "?";
    LONG n = reader(0, 0, text);
    // Text is kept for positive results only, so the empty text in a final piece says nothing
    // about what the reader left in the buffer.
    pieces.push_back({n, n > 0 ? text : ""});
    if (n <= 0) break;
  }
  CloseFileSlot(0);
  return pieces;
}

TEST_F(FileTextTest, Lines) {
  using V = std::vector<Piece>;
  // A line's result counts the bytes consumed, line end included: "Rud Data" is 8, and gives 10
  // with CR LF and 9 with LF alone. An empty line therefore gives 2 or 1, which keeps 0 free to
  // mean the end of the file.
  struct Case {
    std::string content;
    V expected;
  } cases[] = {
      {"Rud Data\r\n\r\nlast", V{{10, "Rud Data"}, {2, ""}, {4, "last"}, {0, ""}}},
      // An LF that no CR precedes ends a line too (text written on Linux).
      {"Rud Data\n\nlast\n", V{{9, "Rud Data"}, {1, ""}, {5, "last"}, {0, ""}}},
      {"ab\ncd\r\nef\n", V{{3, "ab"}, {4, "cd"}, {3, "ef"}, {0, ""}}},
      {"a\rb\r\n", V{{3, "a"}, {2, ""}, {0, ""}}},  // a CR takes the byte after it
      {"", V{{0, ""}}},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadAll(c.content, ReadFileLine), c.expected) << c.content;
}

TEST_F(FileTextTest, Tokens) {
  using V = std::vector<Piece>;
  // A token's result is the length of its text without quotes or separators, so "a b" in quotes
  // gives 3. Runs of blanks, commas and line ends yield no empty tokens. A line feed also ends a
  // quoted token, as in the case that splits into "a b", "c" and "d".
  struct Case {
    std::string content;
    V expected;
  } cases[] = {
      {"  NXT_SET, 5 ,\"a b\"\r\nnext",
       V{{7, "NXT_SET"}, {1, "5"}, {3, "a b"}, {4, "next"}, {0, ""}}},
      {"\"ab\"cd\r\n", V{{2, "ab"}, {2, "cd"}, {0, ""}}},
      {"\"ab\"cd ef\r\n", V{{2, "ab"}, {5, "cd ef"}, {0, ""}}},
      {"abc, \"d e\" 12\r\nx", V{{3, "abc"}, {3, "d e"}, {2, "12"}, {1, "x"}, {0, ""}}},
      {"\"\"", V{{0, ""}}},
      {" \t,,\r\n ", V{{0, ""}}},
      {"NOL_SET a.bmp\nTIM_SET\n\n 4\n",
       V{{7, "NOL_SET"}, {5, "a.bmp"}, {7, "TIM_SET"}, {1, "4"}, {0, ""}}},
      {"\"a b\nc\" d\r\n", V{{3, "a b"}, {1, "c"}, {1, "d"}, {0, ""}}},
      {"x,\n\r\n\n\"y\"\n", V{{1, "x"}, {1, "y"}, {0, ""}}},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadAll(c.content, ReadFileToken), c.expected) << c.content;
  EXPECT_EQ(ReadAll("a b", ReadScriptToken), (V{{1, "a"}, {1, "b"}, {0, ""}}));
  // ReadAll drops the text of a zero result, so this read is made by hand to see that the question
  // mark is replaced by an empty string.
  WriteHostFile("empty.txt", "\"\"");
  ASSERT_EQ(OpenFileSlot(0, DosPath("empty.txt").c_str(), OF_READ, 0, 1, 1000), 0);
  char text[FILE_TEXT_SIZE] = "?";
  EXPECT_EQ(ReadFileToken(0, 0, text), 0);  // an empty quoted token reads as the end
  EXPECT_STREQ(text, "");
}

TEST_F(FileTextTest, TextReadsNeedABufferedReadSlot) {
  using V = std::vector<Piece>;
  // The open succeeds in these cases, or the list would be empty; it is the read that gives -1. A
  // buffer of 999 is refused and 1000 is accepted.
  EXPECT_EQ(ReadAll("abc\r\n", ReadFileLine, 999), (V{{-1, ""}}));
  EXPECT_EQ(ReadAll("abc\r\n", ReadFileToken, 0), (V{{-1, ""}}));
  EXPECT_EQ(ReadAll("abc\r\n", ReadFileLine, 1000), (V{{5, "abc"}, {0, ""}}));
  WriteHostFile("rw.txt", "abc\r\n");
  // The buffer is large enough here, so only the read-write mode can be the reason for the -1. The
  // slot is left for TearDown to close.
  ASSERT_EQ(OpenFileSlot(0, DosPath("rw.txt").c_str(), OF_READWRITE, 0, 1, 2000), 0);
  char text[FILE_TEXT_SIZE];
  EXPECT_EQ(ReadFileLine(0, 0, text), -1);
}

TEST_F(FileTextTest, LongLinesAndTokensAreCutButConsumedWhole) {
  std::string longText(300, 'q');
  using V = std::vector<Piece>;
  std::string cut(FILE_TEXT_SIZE - 1, 'q');
  // The line's result still counts all it consumed, 300 letters and CR LF, although the stored
  // text is shorter. That the next read gives "next" shows that the cut rest was skipped.
  EXPECT_EQ(ReadAll(longText + "\r\nnext\r\n", ReadFileLine),
            (V{{302, cut}, {6, "next"}, {0, ""}}));
  // For a token the result is the length stored after the cut, not the 300 bytes consumed.
  EXPECT_EQ(ReadAll(longText + " next", ReadFileToken),
            (V{{FILE_TEXT_SIZE - 1, cut}, {4, "next"}, {0, ""}}));
}

TEST_F(FileTextTest, WindowIsRefilledBeforeALineCanStraddleIt) {
  std::string content, line;
  // With CR LF each line takes 101 bytes, so the tenth covers offsets 909 to 1009 and crosses the
  // end of a 1000-byte window. The 40 lines make 4040 bytes and need several refills.
  for (int i = 0; i < 99; i++) line += (char)('A' + i % 26);
  for (int i = 0; i < 40; i++) content += line + "\r\n";
  std::vector<Piece> pieces = ReadAll(content, ReadFileLine, 1000);
  // Has to stop the test on failure, because the checks below index up to pieces[40].
  ASSERT_EQ(pieces.size(), 41u);
  for (int i = 0; i < 40; i++) EXPECT_EQ(pieces[i], (Piece{101, line})) << i;
  EXPECT_EQ(pieces[40], (Piece{0, ""}));
}

// Texts made of separators, quotes, line ends and letters, read whole with
// small windows: every read ends, stores at most FILE_TEXT_SIZE bytes, and
// the position never runs past the end of the file and its last line end.
TEST_F(FileTextTest, ArbitraryTextsReadWithinBounds) {
  // Holds 13 characters before the terminating zero, and the modulus 13 below keeps that zero out
  // of the texts. CR and LF are drawn one at a time, so lone ones occur as well as pairs.
  const char alphabet[] = "ab \t,\"\r\n\r\nxyz";
  // A fixed start value gives the same texts on every run, so a failure can be repeated.
  uint32_t seed = 12345;
  for (int file = 0; file < 40; file++) {
    std::string content;
    int size = 200 + file * 97;
    for (int i = 0; i < size; i++) {
      seed = seed * 1103515245 + 12345;
      // About one draw in seven adds a run longer than the text buffer, to force the cut. Both
      // choices use the same bits, but 7 and 13 share no factor, so each letter stays reachable.
      content += (seed >> 16) % 7 == 0 ? std::string(300, 'q')
                                       : std::string(1, alphabet[(seed >> 16) % 13]);
    }
    for (Reader reader : {ReadFileLine, ReadFileToken}) {
      WriteHostFile("any.txt", content);
      ASSERT_EQ(OpenFileSlot(0, DosPath("any.txt").c_str(), OF_READ, 0, 1, 1000), 0);
      // The extra bytes are a guard zone: the buffer is filled with '!' before each read, and the
      // byte at FILE_TEXT_SIZE must still hold it afterwards.
      char text[FILE_TEXT_SIZE + 16];
      int calls = 0;
      for (LONG n = 1; n > 0; calls++) {
        memset(text, '!', sizeof text);
        n = reader(0, 0, text);
        ASSERT_GE(n, 0);
        if (n > 0) {
          EXPECT_LT(strlen(text), (size_t)FILE_TEXT_SIZE);
        }
        EXPECT_EQ(text[FILE_TEXT_SIZE], '!');
        EXPECT_LE(FileSlots[0].lPosition, (LONG)content.size() + 1);
        // A read that consumes nothing yet returns a positive result would loop for ever; this
        // stops the test once there are more reads than bytes could account for.
        ASSERT_LE(calls, (int)content.size() + 1);
      }
      CloseFileSlot(0);
    }
  }
}

TEST_F(FileTextTest, TextReadAfterASeekGoesOnFromThere) {
  WriteHostFile("seek.txt", "one\r\ntwo\r\nthree\r\n");
  ASSERT_EQ(OpenFileSlot(0, DosPath("seek.txt").c_str(), OF_READ, 0, 1, 1000), 0);
  char text[FILE_TEXT_SIZE];
  EXPECT_EQ(ReadFileLine(0, 0, text), 5);
  // The lines start at offsets 0, 5 and 10. This seek skips "two" and the later one goes back to
  // it, so both directions are covered, and neither read may go on from where the last one ended.
  ASSERT_EQ(SeekFileSlot(0, 10, SEEK_TO_START), 0);
  EXPECT_EQ(ReadFileLine(0, 0, text), 7);
  EXPECT_STREQ(text, "three");
  ASSERT_EQ(SeekFileSlot(0, 5, SEEK_TO_START), 0);
  EXPECT_EQ(ReadFileLine(0, 0, text), 5);
  EXPECT_STREQ(text, "two");
}

TEST_F(FileTextTest, NumbersReadAsTokens) {
  WriteHostFile("num.txt", "12x 2.5 abc");
  ASSERT_EQ(OpenFileSlot(0, DosPath("num.txt").c_str(), OF_READ, 0, 1, 1000), 0);
  LONG value = -1;
  double real = -1;
  // The result is the length of the whole token "12x", while the value comes from its leading
  // digits. A token without digits thus gives value 0 with result 3, and only result 0 means the
  // end.
  EXPECT_EQ(ReadFileInteger(0, 0, &value), 3);
  EXPECT_EQ(value, 12);
  EXPECT_EQ(ReadFileReal(0, 0, &real), 3);
  EXPECT_EQ(real, 2.5);
  EXPECT_EQ(ReadFileInteger(0, 0, &value), 3);
  EXPECT_EQ(value, 0);
  // Set to something other than zero, so that the check below proves the call itself stores 0 at
  // the end of the file.
  value = 9;
  EXPECT_EQ(ReadFileInteger(0, 0, &value), 0);
  EXPECT_EQ(value, 0);
  real = 9;
  EXPECT_EQ(ReadFileReal(0, 0, &real), 0);
  EXPECT_EQ(real, 0.0);
}

TEST_F(FileTextTest, Writers) {
  ASSERT_EQ(OpenFileSlot(0, DosPath("out.txt").c_str(), OF_CREATE, 0, 1, 0), 0);
  // A braced list is evaluated from left to right, so these calls write to the file in the order
  // listed and the expected texts can simply be joined. Numbers are followed by a blank: 42 in a
  // field of 5 gives 6 bytes. The long text is cut to 253 so that with CR LF it makes 255.
  struct Case {
    LONG result;
    std::string written;
  } results[] = {
      {WriteFileText(0, 0, "", 0), ""},
      {WriteFileText(0, 0, "", 1), "\r\n"},
      {WriteFileText(0, 0, "hi", 0), "hi"},
      {WriteFileInteger(0, 0, 42, 5, 0), "   42 "},
      {WriteFileInteger(0, 0, -3, 0, 1), "-3 \r\n"},
      {WriteFileReal(0, 0, 3.14159, 0, 2, 1), "3.14 \r\n"},
      {WriteFileText(0, 0, std::string(300, 'w').c_str(), 1), std::string(253, 'w') + "\r\n"},
  };
  // The slot is closed before the host file is read back, so the comparison sees the finished
  // file.
  CloseFileSlot(0);
  std::string expected;
  for (const Case& c : results) {
    EXPECT_EQ(c.result, (LONG)c.written.size()) << c.written;
    expected += c.written;
  }
  EXPECT_EQ(ReadHostFile("out.txt"), expected);
}

}  // namespace
}  // namespace services_test
