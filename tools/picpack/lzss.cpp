// LZSS packing with hash chains over three-byte keys. The stream is matched
// against a virtual history of 4078 zeros (the ring's cleared part) followed
// by the data itself, never reaching further back than the ring holds.
#include <algorithm>
#include <array>

#include "encoders.h"

namespace picpack {
namespace {

constexpr int kRing = 4096;
constexpr int kZeros = 4078;  // ring positions cleared before every stream
constexpr int kStart = 0xFEE;
constexpr int kMinMatch = 3;
constexpr int kMaxMatch = 18;
constexpr int kChainLimit = 256;
constexpr int kHashBits = 15;

int Hash(const uint8_t* p) { return ((p[0] << 10) ^ (p[1] << 5) ^ p[2]) & ((1 << kHashBits) - 1); }

}  // namespace

Bytes EncodeLzss(const Bytes& data) {
  Bytes history(kZeros, 0);
  history.insert(history.end(), data.begin(), data.end());
  const size_t total = history.size();

  std::vector<int> head(1 << kHashBits, -1);
  std::vector<int> prev(total, -1);
  auto insert = [&](size_t at) {
    if (at + kMinMatch > total) return;
    int h = Hash(&history[at]);
    prev[at] = head[h];
    head[h] = static_cast<int>(at);
  };
  for (size_t at = 0; at < kZeros; at++) insert(at);

  Bytes out;
  size_t flagAt = 0;
  int bit = 8;
  auto item = [&](bool literal) {
    if (bit == 8) {
      flagAt = out.size();
      out.push_back(0);
      bit = 0;
    }
    if (literal) out[flagAt] |= static_cast<uint8_t>(1 << bit);
    bit++;
  };

  size_t at = kZeros;
  while (at < total) {
    int bestLen = 0;
    size_t bestFrom = 0;
    size_t maxLen = std::min<size_t>(kMaxMatch, total - at);
    if (maxLen >= kMinMatch) {
      int chain = kChainLimit;
      for (int from = head[Hash(&history[at])]; from >= 0 && chain-- > 0; from = prev[from]) {
        if (at - from > kRing) break;  // older than the ring holds
        size_t len = 0;
        while (len < maxLen && history[from + len] == history[at + len]) len++;
        if (static_cast<int>(len) > bestLen) {
          bestLen = static_cast<int>(len);
          bestFrom = from;
          if (len == maxLen) break;
        }
      }
    }
    if (bestLen >= kMinMatch) {
      item(false);
      int pos = static_cast<int>((kStart + (bestFrom - kZeros)) & (kRing - 1));
      out.push_back(static_cast<uint8_t>(pos & 0xFF));
      out.push_back(static_cast<uint8_t>(((pos >> 4) & 0xF0) | (bestLen - kMinMatch)));
      for (int k = 0; k < bestLen; k++) insert(at + k);
      at += bestLen;
    } else {
      item(true);
      out.push_back(history[at]);
      insert(at);
      at++;
    }
  }
  return out;
}

}  // namespace picpack
