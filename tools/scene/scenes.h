// The demo scene: a village at dusk and the same village at night, each a
// script with its pictures.
#pragma once

#include <string>
#include <vector>

#include "canvas.h"

namespace scene {

// One file of the scene: a picture (a bitmap file, or a container packed with
// `method` and placed at x, y) or a script text.
struct Item {
  std::string name;
  Canvas picture{1, 1};
  bool container = false;
  int method = 0;
  int x = 0, y = 0;
  std::string text;  // a script when not empty
};

struct Output {
  std::string dir;
  std::string picpack;
  std::vector<Item> items;
};

void DrawDemo(Output& out);
// Writes the items once everything is drawn, so that every picture carries the
// complete palette.
void WriteAll(const Output& out);

}  // namespace scene
