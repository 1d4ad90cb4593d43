// The compiled form of a module's resource script, emitted by the resource
// compiler as constant data and handed to the run when the module starts.
#pragma once

#include "win16/types.h"

#define RT_CURSOR 1
#define RT_BITMAP 2
#define RT_ICON 3
#define RT_MENU 4
#define RT_DIALOG 5
#define RT_STRING 6

struct RESOURCE_STRING {
  WORD id;
  const char* text;  // code page 932
};

// BITMAP: a packed DIB (info header, colour table, bits).
// ICON: a packed DIB whose height is doubled: colour image, then 1-bit AND mask.
struct RESOURCE_BLOB {
  const char* name;  // "#123" for a numeric name
  const BYTE* data;
  DWORD size;
};

struct RESOURCE_CONTROL {
  const char* className;  // "STATIC", "BUTTON" or a registered class name
  const char* text;       // code page 932; an icon name for SS_ICON
  WORD id;
  int16_t x, y, cx, cy;   // dialog units
  DWORD style;
};

struct RESOURCE_DIALOG {
  const char* name;
  DWORD style;
  int16_t x, y, cx, cy;  // dialog units
  const char* caption;   // code page 932
  WORD pointSize;        // 0 when the template names no font
  const char* fontName;
  const RESOURCE_CONTROL* controls;
  WORD controlCount;
};

struct RESOURCE_MODULE {
  const char* moduleName;
  const RESOURCE_STRING* strings;
  WORD stringCount;
  const RESOURCE_BLOB* bitmaps;
  WORD bitmapCount;
  const RESOURCE_BLOB* icons;
  WORD iconCount;
  const RESOURCE_DIALOG* dialogs;
  WORD dialogCount;
};
