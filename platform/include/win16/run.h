// The run of the system: what starts the platform, drives its idle step and
// shows its screen. Used by the host program and by tests; the program itself
// never includes this header.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "win16/resources.h"
#include "win16/types.h"

namespace run {

enum class WinMode { Enhanced, Standard, Real };

// How much memory global blocks and bitmaps may take. A request beyond the
// limits fails as one for memory that is not there.
struct MemoryLimits {
  uint64_t block = 0;  // bytes of one global block
  uint64_t total = 0;  // bytes of all blocks and bitmaps together
  // The old platform's figures: the total counts global blocks only, and a
  // bitmap holds up to 128 MiB of pixels apart from it.
  bool classic = false;
};
// 256 MiB a block; in all 1 GiB or a quarter of the machine's memory,
// whichever is less.
MemoryLimits DefaultMemoryLimits();
// totalBytes in all, a block up to 256 MiB of it.
MemoryLimits MemoryLimitsOfTotal(uint64_t totalBytes);
// 16 MB - 64 KB a block, 64 MB in all.
MemoryLimits ClassicMemoryLimits();

struct Settings {
  bool headless = true;  // virtual clock, no window
  int screenWidth = 1024;
  int screenHeight = 768;
  int depth = 24;                // 8, 16 or 24
  std::optional<unsigned> seed;  // seed of rtl_rand instead of the program's
  WinMode mode = WinMode::Enhanced;
  // Drive letter -> host directory. Empty: C is "/".
  std::vector<std::pair<char, std::string>> drives;
  std::string workDir;     // host directory; empty: the process's
  std::string windowsDir;  // host directory of the Windows directory
  std::string systemDir;   // host directory of the system directory
  std::string programDir;  // host directory the program was started from
  MemoryLimits memory = DefaultMemoryLimits();
  std::string fontPath;  // the system font's hex file; empty: the one in use (the build's)
  // The real window: window pixels per screen pixel (nearest neighbour), and
  // whether the host resizes the screen to the window (else the window is at
  // most the screen's size and crops it when smaller).
  int windowScale = 1;
  bool screenFollowsWindow = false;
};

// Starts the platform: display, clock, drives, tables. One run per process.
void Start(const Settings& settings);
// Tears the platform down (the live-object counts stay readable) and forgets
// the run's idle handler, window events and window namer; the event sink and
// the exit handler stay.
void Finish();
const Settings& CurrentSettings();

// A module with its resources; returns its instance handle.
HINSTANCE LoadModule(const RESOURCE_MODULE* module);
void FreeModule(HINSTANCE instance);

// ---- The idle step ------------------------------------------------------
// Called by GetMessage when nothing is ready. Returns true when it did some
// work (the queue may now hold something); false when it had nothing to do.
using IdleHandler = std::function<bool()>;
void SetIdleHandler(IdleHandler handler);
// The platform's own idle work: headless, advance the virtual clock to the
// next timer; with a window, wait for input or the next timer and present.
// Returns false when nothing at all can ever happen (no timer, no input).
bool DefaultIdle();
// Headless: advances the virtual clock to the next timer or to `until`,
// whichever comes first; true when time moved or a timer is due. With a
// window: waits for input or the next timer, at most until `until`.
bool IdleUntil(DWORD until);
// The earliest timer deadline on the run's clock, or nothing.
std::optional<DWORD> NextTimerDue();

// ---- Event log ------------------------------------------------------------
// Lines are UTF-8 without the newline.
void SetEventSink(std::function<void(const std::string& line)> sink);
void LogEvent(const std::string& line);
// How the event log names a window (for example "main", "host", "none").
// Without a namer every window is "other" and 0 is "none".
void SetWindowNamer(std::function<std::string(HWND)> namer);
std::string WindowName(HWND hwnd);
// A UTF-8 text as the event log writes its texts: \\, \", \r and \n escaped,
// and NUL and every byte that is not part of a valid UTF-8 character as \xHH
// (lower-case hex), so that the text stays within one line of valid UTF-8.
std::string EscapeText(std::string_view utf8);
// The same in double quotes.
std::string QuoteUtf8(std::string_view utf8);
// A text of the program (code page 932) converted and quoted so.
std::string QuoteText(std::string_view cp932);

// ---- What happened, as values ---------------------------------------------------
// A message box as it opens, before its modal loop runs: its owner, style,
// caption and text (code page 932). The event log's `messagebox` line is
// written from the same values; a host or tool that acts on boxes is told
// them here instead of reading the log.
struct MessageBoxShown {
  HWND owner = 0;
  UINT style = 0;
  std::string_view caption;
  std::string_view text;
};
// Told of every message box (none: no one is told). Like the event sink it
// outlives run::Finish.
void SetMessageBoxObserver(std::function<void(const MessageBoxShown& box)> observer);

// ---- Message-box answers ----------------------------------------------------
enum class AnswerPolicy { Ok, Cancel, Retry, Default, Manual };
void SetAnswerPolicy(AnswerPolicy policy);
AnswerPolicy GetAnswerPolicy();
// A run that answers 1000 message boxes in a row, with no other idle work
// between them, is stalled and ends with status 3. A caller that makes one
// request after another without idling between them (a tool reading file
// after file) starts each request anew here, so that only its own boxes count.
void StartNewRequest();

// ---- The end of the program ------------------------------------------------
// rtl_exit calls this handler (which must not return); without one the process
// exits with the status.
void SetExitHandler(std::function<void(int status)> handler);

// ---- Simulated input (screen coordinates) -------------------------------------
enum class MouseButton { Left, Right };
void MouseMove(int x, int y);
void MouseButtonEvent(MouseButton button, bool down, int x, int y);
void KeyEvent(int virtualKey, bool down);

// ---- The real window (runs that are not headless) -----------------------------
// The virtual screen at windowScale window pixels per screen pixel, cropped
// from the top-left when the window is smaller than the screen. The window
// takes the screen's size whenever the screen or the scale changes;
// Ctrl+Plus and Ctrl+Minus change the scale. Sizes and positions are in
// screen pixels.
struct WindowEvents {
  std::function<void()> closed;                        // the user closed the window
  std::function<void(int width, int height)> resized;  // its new size
  std::function<void()> focused;                       // it gained the input focus
  // The host paths of the files dropped at once, in order.
  std::function<void(const std::vector<std::string>& paths)> filesDropped;
  std::function<bool(int virtualKey)> keyDown;  // true: taken, not passed on
};
void SetWindowEvents(WindowEvents events);
// False in a headless run, or when no window could be opened.
bool WindowOpen();
// Why no window could be opened ("no display" when there is none).
std::string WindowError();
// The window's icon (its title bar, the task list), as the icon looks.
void SetWindowIcon(HICON icon);
// The window's title (UTF-8).
void SetWindowTitle(const std::string& title);
// Where a file that the run does not hold may come from (a page's server):
// called with the host path of a missing file before it is opened to be read
// or written. None unless set.
void SetMissingFileFetcher(std::function<void(const std::string& hostPath)> fetcher);
// Gives the screen a new size (at least 1 x 1); every window is drawn anew.
void ResizeScreen(int width, int height);

// ---- Snapshots ----------------------------------------------------------------
// 8-bit red, green, blue per pixel, rows top-down without padding.
struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
};
// 8-bit red, green, blue and opacity per pixel, rows top-down.
struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
};
// An icon as it looks on any background: where its mask keeps the screen
// and its image is black, fully transparent; empty for no icon.
RgbaImage IconImage(HICON icon);
bool WritePngRgba(const std::string& path, const RgbaImage& image);
// Each pixel as a square of factor x factor pixels (nearest neighbour).
RgbaImage Enlarge(const RgbaImage& image, int factor);
// The part of hwnd's client area, or of the whole screen for 0, that lies on
// the screen; empty when none of it does or hwnd is no window.
RgbImage CaptureWindow(HWND hwnd);
// CaptureWindow(hwnd) as a PNG file ("-": standard output); fails when it is
// empty.
bool SaveSnapshot(HWND hwnd, const std::string& pngPath);
bool WritePng(const std::string& path, const RgbImage& image);
// An 8-bit RGB reading of a PNG file; false when it cannot be read.
bool ReadPng(const std::string& path, RgbImage* image);

// ---- Texts and paths at the edges ------------------------------------------------
std::string Cp932ToUtf8(std::string_view cp932);
std::optional<std::string> Utf8ToCp932(std::string_view utf8);
// The DOS path of a host path through the drive map, or nothing.
std::optional<std::string> HostPathToDos(const std::string& hostPath);
// Maps a free drive letter to a host directory; returns the letter or 0.
char MapFreeDrive(const std::string& hostDir);

}  // namespace run
