// The line and token readers of the file slots on a file of any bytes. The
// first byte chooses the slot's buffer (0: none, else up to 64 KB), the next
// two the order of the readers (two bits each: line, token, integer, real),
// the rest is the file. Every destination is exactly as large as documented.
#include <memory>
#include <vector>

#include "harness.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartProgram();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::LeakCheck leaks;
  fuzz::Reader in(data, size);
  unsigned bufferChoice = in.Take8();
  unsigned order = in.Take16();
  fuzz::WriteScratch("t.txt", in.Rest());
  WORD buffer =
      bufferChoice == 0 ? 0 : static_cast<WORD>(MIN_TEXT_BUFFER + (bufferChoice - 1) * 253);
  std::string path = fuzz::ScratchDosPath("t.txt");
  int16_t slot = FindFreeFileSlot();
  if (OpenFileSlot(hMainWnd, path.c_str(), OF_READ, slot, 1, buffer) == 0) {
    auto text = std::make_unique<char[]>(FILE_TEXT_SIZE);
    for (int i = 0; i < 100000; i++) {
      LONG result = 0;
      LONG value = 0;
      double real = 0;
      switch ((order >> (2 * (i % 8))) & 3) {
        case 0:
          result = ReadFileLine(hMainWnd, slot, text.get());
          break;
        case 1:
          result = ReadFileToken(hMainWnd, slot, text.get());
          break;
        case 2:
          result = ReadFileInteger(hMainWnd, slot, &value);
          break;
        case 3:
          result = ReadFileReal(hMainWnd, slot, &real);
          break;
      }
      if (result <= 0) break;
    }
    CloseFileSlot(slot);
  }
  fuzz::Pump();
  fuzz::ClearScratch();
  leaks.Verify();
  return 0;
}
