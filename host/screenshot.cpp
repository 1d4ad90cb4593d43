/*
 * Finds the user's pictures folder by asking xdg-user-dir, and saves a window as a PNG under the
 * first free time-stamped name.
 */
#include "host/screenshot.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "win16/run.h"

namespace host {

std::string ScreenshotFolder() {
  std::string folder;
  if (FILE* out = popen("xdg-user-dir PICTURES 2>/dev/null", "r")) {
    char buffer[4096];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, out)) folder.append(buffer, n);
    // A failed command may still have printed something, so its output is dropped and "." is
    // returned.
    if (pclose(out) != 0) folder.clear();
  }
  while (!folder.empty() && (folder.back() == '\n' || folder.back() == '\r')) folder.pop_back();
  std::error_code ec;
  return !folder.empty() && std::filesystem::is_directory(folder, ec) ? folder : ".";
}

std::optional<std::string> SaveScreenshot(HWND hwnd, const std::string& folder) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H%M%S", &local);
  std::error_code ec;
  std::string path;
  for (int n = 1;; ++n) {
    path = folder + "/dorvik-" + stamp + (n > 1 ? "-" + std::to_string(n) : "") + ".png";
    // A lookup that fails also counts as a free name, which ends the loop and leaves the outcome
    // to SaveSnapshot.
    if (!std::filesystem::exists(path, ec)) break;
  }
  if (!run::SaveSnapshot(hwnd, path)) return std::nullopt;
  return path;
}

}  // namespace host
