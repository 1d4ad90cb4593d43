// Run table packing: the most frequent units get the table's entries (the
// fifteen most frequent the one-byte indexes); runs of a table value become
// repeat commands, everything else literal runs.
#include <algorithm>
#include <cstring>
#include <map>

#include "encoders.h"

namespace picpack {
namespace {

uint32_t UnitAt(const Bytes& pixels, size_t unit) {
  uint32_t v;
  std::memcpy(&v, pixels.data() + 4 * unit, 4);
  return v;
}

// The low four bits hold the index and bits 4 to 6 the count; 15 and 7 in those places mean that
// the value follows in a byte of its own, index before count. Index 3 with count 2 gives 23 hex;
// index 20 with count 9 gives 7F 14 09.
void PutRepeat(Bytes& out, int index, int count) {
  uint8_t c = 0;
  uint8_t extra[2];
  int nExtra = 0;
  if (index < 15) {
    c = static_cast<uint8_t>(index);
  } else {
    c = 0x0F;
    extra[nExtra++] = static_cast<uint8_t>(index);
  }
  if (count < 7) {
    c |= static_cast<uint8_t>(count << 4);
  } else {
    c |= 0x70;
    extra[nExtra++] = static_cast<uint8_t>(count);
  }
  out.push_back(c);
  out.insert(out.end(), extra, extra + nExtra);
}

void FlushLiterals(Bytes& out, const Bytes& pixels, size_t first, size_t end) {
  while (first < end) {
    size_t count = std::min<size_t>(end - first, 127);
    // The high bit marks literals and leaves seven bits for the count, so 130 units become FF with
    // 127 units, then 83 with the last three.
    out.push_back(static_cast<uint8_t>(0x80 | count));
    out.insert(out.end(), pixels.begin() + 4 * first, pixels.begin() + 4 * (first + count));
    first += count;
  }
}

}  // namespace

Bytes EncodeRunTable(const Bytes& pixels, Bytes& table) {
  size_t units = pixels.size() / 4;
  std::map<uint32_t, size_t> frequency;
  for (size_t i = 0; i < units; i++) frequency[UnitAt(pixels, i)]++;
  std::vector<std::pair<size_t, uint32_t>> ranked;
  for (auto [value, count] : frequency)
    if (count > 1) ranked.emplace_back(count, value);
  // The map yields ascending values and the sort is stable, so equal counts keep that order and
  // the same pixels give the same table.
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](auto& a, auto& b) { return a.first > b.first; });
  if (ranked.size() > 256) ranked.resize(256);

  std::map<uint32_t, int> indexOf;
  table.clear();
  for (auto [count, value] : ranked) {
    // The right side is evaluated before the new key is inserted, so the first value gets index 0.
    indexOf[value] = static_cast<int>(indexOf.size());
    for (int b = 0; b < 4; b++) table.push_back(static_cast<uint8_t>(value >> (8 * b)));
  }

  Bytes out;
  size_t literalStart = 0;
  size_t i = 0;
  while (i < units) {
    auto found = indexOf.find(UnitAt(pixels, i));
    if (found == indexOf.end()) {
      i++;
      continue;
    }
    FlushLiterals(out, pixels, literalStart, i);
    size_t run = 1;
    while (i + run < units && run < 255 && UnitAt(pixels, i + run) == found->first) run++;
    PutRepeat(out, found->second, static_cast<int>(run));
    i += run;
    literalStart = i;
  }
  FlushLiterals(out, pixels, literalStart, units);
  // As a command, a zero byte can only be the end mark: a repeat carries a count of at least 1 and
  // a literal run has its high bit set.
  out.push_back(0);
  return out;
}

}  // namespace picpack
