// The picture target on an 8-bit display, where every picture's palette is
// realised into the system palette.
#define FUZZ_DISPLAY_DEPTH 8
#include "picture.cpp"
