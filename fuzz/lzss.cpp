// The LZSS unpacker alone, two calls on the same ring (the second sees what
// the first left in its last 18 bytes): for each call an output size and an
// input length (16 bits each), then its input. Blocks are exactly as large as
// the unpacker is told; the count it returns must fit the output.
#include <cstring>
#include <vector>

#include "harness.h"

static void Unpack(fuzz::Reader& in, std::string_view& rest, bool last) {
  LONG outSize = static_cast<LONG>(in.Take16());
  size_t length = in.Take16();
  rest = in.Rest();
  if (last || length > rest.size()) length = rest.size();
  std::vector<BYTE> packed(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(length));
  std::vector<BYTE> out(static_cast<size_t>(outSize));
  LONG written = DecodeLzss(packed.data(), out.data(), static_cast<LONG>(length), outSize);
  if (written < 0 || written > outSize) std::abort();
  rest.remove_prefix(length);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::memset(abLzssRing, 0, sizeof abLzssRing);
  fuzz::Reader in(data, size);
  std::string_view rest;
  Unpack(in, rest, false);
  fuzz::Reader second(reinterpret_cast<const uint8_t*>(rest.data()), rest.size());
  Unpack(second, rest, true);
  return 0;
}
