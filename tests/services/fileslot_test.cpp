// The file slot table: opening and its refusals, positions by style, block
// and record transfers, the read window and the write-behind buffer.
#include "services_run.h"

namespace services_test {
namespace {

using FileSlotTest = ServicesTest;

// The byte at offset i is i % 10, so a block shows where it was read from: one taken at offset 3
// starts with '3'.
std::string Digits(int n) {
  std::string s;
  for (int i = 0; i < n; i++) s += (char)('0' + i % 10);
  return s;
}

// Rewrites a host file's bytes in place, as another program would.
void Overwrite(const std::string& name, const std::string& content) {
  // Opening for both input and output keeps the old content, so the file must exist and only the
  // bytes written change. The stream closes on return, so the new bytes are in the file before the
  // next read.
  std::fstream f(scratchHost + name, std::ios::in | std::ios::out | std::ios::binary);
  f << content;
}

// The buffer holds the largest count a WORD can express. End of file (0) and a refusal (-1) both
// come back as an empty string; pass `result` to tell them apart.
std::string Read(int16_t slot, WORD count, int16_t direction = FS_FORWARD, LONG* result = nullptr) {
  char buffer[70000];
  LONG n = ReadFileBlock(0, slot, buffer, count, direction);
  if (result) *result = n;
  return n > 0 ? std::string(buffer, (size_t)n) : std::string();
}

TEST_F(FileSlotTest, AllThirtySlotsInUse) {
  WriteHostFile("all.txt", "x");
  for (int16_t i = 0; i < MAX_FILE_SLOTS; i++) {
    // Slots are handed out from the lowest free number. The same file is opened in every slot, so
    // only the table sets the limit.
    ASSERT_EQ(FindFreeFileSlot(), i);
    ASSERT_EQ(OpenFileSlot(0, DosPath("all.txt").c_str(), OF_READ, i, 1, 0), 0);
  }
  EXPECT_EQ(FindFreeFileSlot(), -1);
  EXPECT_EQ(Live("file"), MAX_FILE_SLOTS);
  // Frees one in the middle, which must then be the slot found.
  EXPECT_EQ(CloseFileSlot(7), 0);
  EXPECT_EQ(FindFreeFileSlot(), 7);
  EXPECT_EQ(CloseFileSlot(7), 0);  // a free slot is left alone
}

TEST_F(FileSlotTest, OpenRefusals) {
  WriteHostFile("open.txt", "abc");
  std::string path = DosPath("open.txt");
  // Takes slot 5 in advance for the case that tries a slot already open.
  ASSERT_EQ(OpenFileSlot(0, path.c_str(), OF_READ, 5, 1, 0), 0);
  // A buffer size of 0 means unbuffered; any other must hold two records. For records of 6 bytes,
  // 10 is refused and 12 accepted. With 33000 the double is 66000, which no longer fits in 16 bits
  // and must not wrap round to a small number.
  struct Case {
    const char* path;
    int16_t slot;
    WORD record, buffer;
    int16_t expected;
  } cases[] = {
      {path.c_str(), 0, 6, 10, 1},        // buffer below two records
      {path.c_str(), 0, 6, 0, 0},         // unbuffered: any record size
      {path.c_str(), 1, 6, 12, 0},        // exactly two records
      {path.c_str(), 2, 33000, 2000, 1},  // twice the record passes 16 bits
      {path.c_str(), 3, 0, 0, 1},         // record size 0
      {path.c_str(), 3, 1, 65535, 1},     // a buffer no read can fill
      {path.c_str(), 5, 1, 0, 1},         // slot already open
      {path.c_str(), -1, 1, 0, 1},       {path.c_str(), MAX_FILE_SLOTS, 1, 0, 1},
      {"c:\\missing.txt", 4, 1, 0, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OpenFileSlot(0, c.path, OF_READ, c.slot, c.record, c.buffer), c.expected) << c.slot;
    // Leaves out slot 5, which still holds its own open file, and the slot numbers outside the
    // table, which must not be used as an index.
    if (c.expected == 1 && c.slot >= 0 && c.slot < MAX_FILE_SLOTS && c.slot != 5) {
      EXPECT_EQ(FileSlots[c.slot].hFile, -1) << c.slot;
    }
  }
  // Slot 5 and the two accepted cases, slots 0 and 1; the refused ones hold no file.
  EXPECT_EQ(Live("file"), 3);
}

TEST_F(FileSlotTest, CancelledBufferClosesTheFile) {
  WriteHostFile("buf.txt", "abc");
  run::SetAnswerPolicy(run::AnswerPolicy::Cancel);
  // It is the buffer that cannot be had, not the file. The open must then report 1 and give the
  // file handle back, leaving the slot free.
  testing_controls::FailCall(testing_controls::Fault::GlobalAlloc, 1, 0);
  EXPECT_EQ(OpenFileSlot(0, DosPath("buf.txt").c_str(), OF_READ, 0, 1, 2000), 1);
  EXPECT_EQ(FileSlots[0].hFile, -1);
  EXPECT_EQ(Live("file"), 0);
}

TEST_F(FileSlotTest, PositionAtOpenFollowsTheStyle) {
  // OF_WRITE appends, so it starts at the old end, 5. OF_CREATE empties the file, so position and
  // size are both 0. The other styles start at 0 and leave the content alone.
  struct Case {
    UINT style;
    LONG position, size;
  } cases[] = {
      {OF_READ, 0, 5},
      {OF_WRITE, 5, 5},
      {OF_READWRITE, 0, 5},
      {OF_CREATE, 0, 0},
  };
  for (const Case& c : cases) {
    // Written afresh each round, so that what one style does to the file cannot affect the next.
    WriteHostFile("style.txt", "12345");
    ASSERT_EQ(OpenFileSlot(0, DosPath("style.txt").c_str(), c.style, 0, 1, 0), 0);
    EXPECT_EQ(FileSlots[0].lPosition, c.position) << c.style;
    EXPECT_EQ(GetFileSlotSize(0), c.size) << c.style;
    CloseFileSlot(0);
  }
  ASSERT_EQ(OpenFileSlot(0, DosPath("style.txt").c_str(), OF_WRITE, 0, 1, 0), 0);
  EXPECT_EQ(WriteFileBlock(0, 0, "678", 3, FS_FORWARD), 3);
  EXPECT_EQ(GetFileSlotSize(0), 0);  // OF_CREATE emptied it; the size is the one at open
  CloseFileSlot(0);
  EXPECT_EQ(ReadHostFile("style.txt"), "678");
  EXPECT_EQ(GetFileSlotSize(0), 0);
  EXPECT_EQ(GetFileSlotPath(0), nullptr);
}

TEST_F(FileSlotTest, WritingStylesRefuseReadsAndSeeks) {
  WriteHostFile("ro.txt", "abc");
  char buffer[16];
  // Transfers are refused with -1, a seek with 1. Writing styles take blocks forward only, so the
  // backward write is refused too.
  for (UINT style : {OF_WRITE, OF_CREATE}) {
    ASSERT_EQ(OpenFileSlot(0, DosPath("ro.txt").c_str(), style, 0, 1, 1000), 0);
    EXPECT_EQ(ReadFileBlock(0, 0, buffer, 1, FS_FORWARD), -1);
    EXPECT_EQ(SeekFileSlot(0, 0, SEEK_TO_START), 1);
    EXPECT_EQ(ReadFileLine(0, 0, buffer), -1);
    EXPECT_EQ(ReadFileToken(0, 0, buffer), -1);
    EXPECT_EQ(WriteFileBlock(0, 0, "x", 1, FS_BACKWARD), -1);
    CloseFileSlot(0);
  }
  // The OF_CREATE round emptied the file, so it gets its content back for the OF_READ checks.
  WriteHostFile("ro.txt", "abc");
  ASSERT_EQ(OpenFileSlot(0, DosPath("ro.txt").c_str(), OF_READ, 0, 1, 0), 0);
  EXPECT_EQ(WriteFileBlock(0, 0, "x", 1, FS_FORWARD), -1);
  CloseFileSlot(0);
  EXPECT_EQ(ReadHostFile("ro.txt"), "abc");
  EXPECT_EQ(ReadFileBlock(0, 0, buffer, 1, FS_FORWARD), -1);  // a free slot
  EXPECT_EQ(ReadFileBlock(0, 31, buffer, 1, FS_FORWARD), -1);
  EXPECT_EQ(SeekFileSlot(-1, 0, SEEK_TO_START), 1);
}

TEST_F(FileSlotTest, ReadsAtAndPastTheEnd) {
  WriteHostFile("end.txt", "abcdefghij");
  // Unbuffered and buffered slots must behave alike at the end of the file.
  for (WORD buffer : {(WORD)0, (WORD)1000}) {
    ASSERT_EQ(OpenFileSlot(0, DosPath("end.txt").c_str(), OF_READ, 0, 1, buffer), 0);
    LONG refused = 0;
    // This count is refused and must not move the position: the next read still starts at "abcd".
    Read(0, 65535, FS_FORWARD, &refused);
    EXPECT_EQ(refused, -1);
    EXPECT_EQ(Read(0, 4), "abcd");
    EXPECT_EQ(Read(0, 100), "efghij");
    // A value the read does not return, so the 0 checked below must have come from the call.
    LONG n = -2;
    EXPECT_EQ(Read(0, 4, FS_FORWARD, &n), "");
    EXPECT_EQ(n, 0);
    EXPECT_EQ(SeekFileSlot(0, 0, SEEK_TO_END), 0);
    EXPECT_EQ(FileSlots[0].lPosition, 10);
    EXPECT_EQ(SeekFileSlot(0, -3, SEEK_TO_START), 1);
    CloseFileSlot(0);
  }
}

TEST_F(FileSlotTest, BackwardWalk) {
  std::string content = Digits(250);
  WriteHostFile("walk.bin", content);
  for (WORD buffer : {(WORD)0, (WORD)1000}) {
    ASSERT_EQ(OpenFileSlot(0, DosPath("walk.bin").c_str(), OF_READ, 0, 1, buffer), 0);
    // A backward read takes the block at the position and then steps back by its size. From 150 it
    // gives bytes 150 to 249 and goes to 50, then gives 50 to 149. Only 50 bytes remain before
    // those, so the third read gives 0 to 49 and the fourth nothing.
    ASSERT_EQ(SeekFileSlot(0, 150, SEEK_TO_START), 0);
    EXPECT_EQ(Read(0, 100, FS_BACKWARD), content.substr(150, 100)) << buffer;
    EXPECT_EQ(Read(0, 100, FS_BACKWARD), content.substr(50, 100)) << buffer;
    EXPECT_EQ(Read(0, 100, FS_BACKWARD), content.substr(0, 50)) << buffer;
    LONG n = -2;
    Read(0, 100, FS_BACKWARD, &n);
    EXPECT_EQ(n, 0) << buffer;
    CloseFileSlot(0);
  }
}

TEST_F(FileSlotTest, WindowServesReadsInsideItAndRefillsOutside) {
  WriteHostFile("win.bin", std::string(3000, 'a'));
  ASSERT_EQ(OpenFileSlot(0, DosPath("win.bin").c_str(), OF_READ, 0, 1, 1000), 0);
  EXPECT_EQ(Read(0, 10), std::string(10, 'a'));
  // From here on the letter tells the source: 'a' comes from the buffer and 'b' from the file.
  // Offset 500 is inside the window of bytes 0 to 999, while 2000 forces a refill.
  Overwrite("win.bin", std::string(3000, 'b'));
  ASSERT_EQ(SeekFileSlot(0, 500, SEEK_TO_START), 0);
  EXPECT_EQ(Read(0, 10), std::string(10, 'a'));  // from the buffer, the file untouched
  ASSERT_EQ(SeekFileSlot(0, 2000, SEEK_TO_START), 0);
  EXPECT_EQ(Read(0, 10), std::string(10, 'b'));
  EXPECT_EQ(FileSlots[0].lWindowStart, 2000);
  // The end is inclusive: 2000 + 1000 - 1. With records of one byte, the record number equals the
  // position.
  EXPECT_EQ(FileSlots[0].lWindowEnd, 2999);
  EXPECT_EQ(FileSlots[0].lRecordNumber, 2010);
}

TEST_F(FileSlotTest, RefilledWindowPlacementByDirection) {
  WriteHostFile("place.bin", Digits(5000));
  // Forward, the window starts at the position. Backward, it ends with the block: 3000 - 1000 +
  // 100 = 2100, so it covers 2100 to 3099 and serves the reads that follow towards the start.
  // Centred, it starts half a buffer earlier than the block's end, at 2600.
  struct Case {
    int16_t direction;
    LONG start;
  } cases[] = {
      {FS_FORWARD, 3000},
      {FS_BACKWARD, 3000 - 1000 + 100},
      {FS_CENTRED, 3000 - 500 + 100},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(OpenFileSlot(0, DosPath("place.bin").c_str(), OF_READ, 0, 1, 1000), 0);
    ASSERT_EQ(SeekFileSlot(0, 3000, SEEK_TO_START), 0);
    EXPECT_EQ(Read(0, 100, c.direction), Digits(5000).substr(3000, 100));
    EXPECT_EQ(FileSlots[0].lWindowStart, c.start) << c.direction;
    CloseFileSlot(0);
  }
}

TEST_F(FileSlotTest, BufferedReadGivesAtMostOneBufferFull) {
  WriteHostFile("big.bin", Digits(3000));
  for (int16_t direction : {FS_FORWARD, FS_BACKWARD, FS_CENTRED}) {
    ASSERT_EQ(OpenFileSlot(0, DosPath("big.bin").c_str(), OF_READ, 0, 1, 1000), 0);
    ASSERT_EQ(SeekFileSlot(0, 100, SEEK_TO_START), 0);
    std::string got = Read(0, 2500, direction);
    // How much arrives may depend on the direction, so the content is compared over the length
    // received; the checks below hold that between 1 and 1000 bytes.
    EXPECT_EQ(got, Digits(3000).substr(100, got.size())) << direction;
    EXPECT_LE(got.size(), 1000u);
    EXPECT_GT(got.size(), 0u);
    CloseFileSlot(0);
  }
}

TEST_F(FileSlotTest, Records) {
  WriteHostFile("rec.bin", Digits(50));
  ASSERT_EQ(OpenFileSlot(0, DosPath("rec.bin").c_str(), OF_READWRITE, 0, 10, 0), 0);
  char buffer[16] = {};
  // Record 2 starts at 2 * 10 = 20; reading it forward leaves the slot at record 3, which -1 then
  // selects.
  EXPECT_EQ(ReadFileRecord(0, 0, buffer, 2, FS_FORWARD), 10);
  EXPECT_EQ(std::string(buffer, 10), Digits(50).substr(20, 10));
  EXPECT_EQ(FileSlots[0].lRecordNumber, 3);
  EXPECT_EQ(ReadFileRecord(0, 0, buffer, -1, FS_FORWARD), 10);  // the current record, 3
  EXPECT_EQ(std::string(buffer, 10), Digits(50).substr(30, 10));
  ASSERT_EQ(SeekFileSlot(0, 15, SEEK_TO_START), 0);
  // Position 15 lies inside a record, so there is no current record and -1 is refused. An explicit
  // number works from anywhere, as the write to record 1 shows.
  EXPECT_EQ(ReadFileRecord(0, 0, buffer, -1, FS_FORWARD), -1);
  EXPECT_EQ(WriteFileRecord(0, 0, "ABCDEFGHIJ", 1, FS_FORWARD), 10);
  // Record 1 ended at 20, so the current record is 2. Reading it backward steps from 20 to 10.
  EXPECT_EQ(ReadFileRecord(0, 0, buffer, -1, FS_BACKWARD), 10);  // record 2, then back
  EXPECT_EQ(FileSlots[0].lPosition, 10);
  CloseFileSlot(0);
  EXPECT_EQ(ReadHostFile("rec.bin"), Digits(10) + "ABCDEFGHIJ" + Digits(50).substr(20));
}

TEST_F(FileSlotTest, WriteBehindReachesTheFileOnlyOnOverflowAndClose) {
  for (UINT style : {OF_CREATE, OF_WRITE}) {
    WriteHostFile("wb.txt", "");
    ASSERT_EQ(OpenFileSlot(0, DosPath("wb.txt").c_str(), style, 0, 1, 16), 0);
    EXPECT_EQ(WriteFileBlock(0, 0, "0123456789", 10, FS_FORWARD), 10);
    EXPECT_EQ(ReadHostFile("wb.txt"), "");
    // 10 + 6 = 16 bytes just fit, so nothing is written yet. The 17th byte sends the full buffer
    // to the file and then waits in it until the close, although lPosition already counts it.
    EXPECT_EQ(WriteFileBlock(0, 0, "abcdef", 6, FS_FORWARD), 6);  // fills the buffer exactly
    EXPECT_EQ(ReadHostFile("wb.txt"), "");
    EXPECT_EQ(WriteFileBlock(0, 0, "X", 1, FS_FORWARD), 1);  // would overflow
    EXPECT_EQ(ReadHostFile("wb.txt"), "0123456789abcdef");
    EXPECT_EQ(FileSlots[0].lPosition, 17);
    CloseFileSlot(0);
    EXPECT_EQ(ReadHostFile("wb.txt"), "0123456789abcdefX") << style;
  }
}

TEST_F(FileSlotTest, WriteBehindBlockLargerThanTheBuffer) {
  ASSERT_EQ(OpenFileSlot(0, DosPath("large.txt").c_str(), OF_CREATE, 0, 1, 8), 0);
  EXPECT_EQ(WriteFileBlock(0, 0, "abc", 3, FS_FORWARD), 3);
  // Ten bytes can never fit in a buffer of 8. The waiting "abc" has to go out first to keep the
  // order, and the block must reach the file before the close.
  EXPECT_EQ(WriteFileBlock(0, 0, "0123456789", 10, FS_FORWARD), 10);
  EXPECT_EQ(ReadHostFile("large.txt"), "abc0123456789");
  EXPECT_EQ(WriteFileBlock(0, 0, "z", 1, FS_FORWARD), 1);
  CloseFileSlot(0);
  EXPECT_EQ(ReadHostFile("large.txt"), "abc0123456789z");
}

TEST_F(FileSlotTest, ReadWriteSlotsWriteThroughInBothDirections) {
  WriteHostFile("rw.txt", "..........");
  ASSERT_EQ(OpenFileSlot(0, DosPath("rw.txt").c_str(), OF_READWRITE, 0, 1, 1000), 0);
  // Fills the read window first, so that it holds bytes the writes below make out of date.
  EXPECT_EQ(Read(0, 4), "....");
  EXPECT_EQ(WriteFileBlock(0, 0, "ab", 2, FS_FORWARD), 2);
  EXPECT_EQ(ReadHostFile("rw.txt"), "....ab....");
  // Written at 6, where "ab" ended; the position then steps back by 2 to 4, so the next read
  // starts at "ab".
  EXPECT_EQ(WriteFileBlock(0, 0, "CD", 2, FS_BACKWARD), 2);
  EXPECT_EQ(FileSlots[0].lPosition, 4);
  EXPECT_EQ(Read(0, 6), "abCD..");  // the window was emptied by the writes
  CloseFileSlot(0);
  EXPECT_EQ(ReadHostFile("rw.txt"), "....abCD..");
}

TEST_F(FileSlotTest, NamedFiles) {
  WriteHostFile("named.txt", "n");
  // Here 0 means the file exists and 1 that it does not; DeleteNamedFile likewise answers 0 for
  // success and 1 for a missing file. Names match whatever their case.
  EXPECT_EQ(NamedFileExists(DosPath("named.txt").c_str()), 0);
  EXPECT_EQ(NamedFileExists(DosPath("NAMED.TXT").c_str()), 0);
  ASSERT_EQ(OpenFileSlot(0, DosPath("Named.txt").c_str(), OF_READ, 0, 1, 0), 0);
  ASSERT_NE(GetFileSlotPath(0), nullptr);
  EXPECT_EQ(lstrcmpi(GetFileSlotPath(0), "c:\\named.txt"), 0);
  CloseFileSlot(0);
  EXPECT_EQ(DeleteNamedFile(DosPath("named.txt").c_str()), 0);
  EXPECT_EQ(NamedFileExists(DosPath("named.txt").c_str()), 1);
  EXPECT_EQ(DeleteNamedFile(DosPath("named.txt").c_str()), 1);
}

}  // namespace
}  // namespace services_test
