// Every code page 932 conversion as text, one line a code, so that two builds
// of the converter can be compared code by code: each single byte and each
// pair of a lead byte with any second byte decoded, then each character of
// the Basic Multilingual Plane encoded.
#pragma once

#include <string>

namespace web {

std::string DumpCodePage();

}  // namespace web
