// A module's resources as the scripts describe them, and the reader of scripts.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "defines.h"

namespace rc {

struct Control {
  std::string className, text;  // text in code page 932
  uint16_t id = 0;
  int16_t x = 0, y = 0, cx = 0, cy = 0;
  uint32_t style = 0;
};

struct Dialog {
  std::string name;
  uint32_t style = 0;
  int16_t x = 0, y = 0, cx = 0, cy = 0;
  std::string caption, fontName;
  uint16_t pointSize = 0;
  std::vector<Control> controls;
};

struct Blob {
  std::string name;
  std::vector<unsigned char> data;
};

struct Module {
  std::map<uint16_t, std::string> strings;
  std::vector<Blob> bitmaps, icons;
  std::vector<Dialog> dialogs;
};

// Reads one script into module; throws rc::Error with the file and line of
// the first fault.
void ReadScript(const std::string& path, Defines& defines, Module& module);

}  // namespace rc
