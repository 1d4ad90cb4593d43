// The run-table unpacker alone: output size (16 bits), the number of table
// units, the table, then the command stream. Both blocks are exactly as large
// as the unpacker is told, so a write or read past either end is found.
#include <algorithm>
#include <cstring>
#include <vector>

#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Reader in(data, size);
  LONG outSize = static_cast<LONG>(in.Take16());
  size_t tableBytes = std::min<size_t>(in.Take8() * 4u, PICTURE_TABLE_AREA);
  std::string_view rest = in.Rest();
  tableBytes = std::min(tableBytes, rest.size());
  BYTE table[PICTURE_TABLE_AREA] = {};
  std::memcpy(table, rest.data(), tableBytes);
  std::vector<BYTE> packed(rest.begin() + static_cast<std::ptrdiff_t>(tableBytes), rest.end());
  std::vector<BYTE> out(static_cast<size_t>(outSize));
  if (DecodeRunTable(out.data(), outSize, packed.data(), static_cast<LONG>(packed.size()), table))
    std::abort();
  return 0;
}
