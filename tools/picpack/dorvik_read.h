// A picture read by Dorvik's own reader, in a headless run of the platform
// with the program started: what the tool says of a file is what Dorvik does
// with it, by construction.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "bitmap_file.h"
#include "win16/run.h"

namespace picpack {

struct Reading {
  std::string problem;        // why the file could not be handed to the reader at all
  bool shown = false;         // the reader made a bitmap
  std::string message;        // the text of the box it showed (UTF-8); empty: none
  int messageId = 0;          // that text's string id; 0 when none or not the reader's
  int width = 0, height = 0;  // of the bitmap
  // The BITMAPINFO handed to GDI (header and 256 colours) and the pixel data
  // as unpacked; empty when the reader did not get that far.
  Bytes header;
  Bytes bits;
  // The bitmap as a 24-bit display shows it: the rows of a 24-bit DIB
  // (bottom-up, blue first, each padded to 4 bytes).
  Bytes shownRows;
};

// The bytes of one row of Reading::shownRows.
inline size_t ShownStride(int width) { return (static_cast<size_t>(width) * 3 + 3) & ~size_t{3}; }

// The shown rows as top-down RGB.
run::RgbImage ShownImage(const Reading& r);

// Starts the run and the program, once per process (a run already started,
// with the program, is used as it is).
void StartReader();

// Reads the host file. The colours of a shown bitmap are taken only when
// `withPixels`. Nothing the reader made is kept.
Reading ReadWithDorvik(const std::string& hostPath, bool withPixels);

}  // namespace picpack
