// Ctrl+S in the real window: the host window as a PNG file in the user's
// pictures folder, named by the date and time.
#pragma once

#include <optional>
#include <string>

#include "windows.h"

namespace host {

// The folder screenshots go to: what `xdg-user-dir PICTURES` names when it
// is a folder, else the current folder.
std::string ScreenshotFolder();
// Saves hwnd's client area as FOLDER/dorvik-YYYY-MM-DD-HHMMSS.png (local
// time; -2, -3, ... before .png when that name is taken). The path, or
// nothing when it cannot be written.
std::optional<std::string> SaveScreenshot(HWND hwnd, const std::string& folder);

}  // namespace host
