// Encoders of the picture container's two packing methods.
#pragma once

#include <cstdint>
#include <vector>

namespace picpack {

using Bytes = std::vector<uint8_t>;

// Method 1: 32-bit units against a table of up to 256 frequent values.
// `pixels` is a whole number of units. Fills `table` (4 bytes per entry,
// little-endian units) and returns the command stream with its end code.
Bytes EncodeRunTable(const Bytes& pixels, Bytes& table);

// Method 2: LZSS over a 4096-byte ring that starts zero-filled with the write
// position at 0xFEE; matches of 3 to 18 bytes. Never refers to the ring's last
// 18 bytes before this stream has written them.
Bytes EncodeLzss(const Bytes& data);

}  // namespace picpack
