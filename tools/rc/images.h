// Bitmap and icon files, checked and turned into the packed DIBs that a
// module's resources hold.
#pragma once

#include <string>
#include <vector>

namespace rc {

// A .bmp file without its 14-byte file header: info header, colour table,
// bits. Throws rc::Error (at the script's file and line) for a file that is
// missing, malformed, or holds less than its headers promise.
std::vector<unsigned char> PackedBitmap(const std::string& path, const std::string& script,
                                        int line);
// The first image of a .ico file: a packed DIB of doubled height (colour
// image, then the 1-bit mask).
std::vector<unsigned char> PackedIcon(const std::string& path, const std::string& script, int line);

}  // namespace rc
