// Temporary definitions, replaced one area at a time.
#include <cstdlib>
#include <cstring>

#include "kernel/cp932.h"
#include "kernel/kernel_run.h"
#include "kernel/modules.h"
#include "kernel/procinstance.h"
#include "runtime/clock.h"
#include "runtime/exit.h"
#include "win16/kernel.h"
#include "win16/run.h"

DWORD GetWinFlags(void) { return WF_ENHANCED | WF_PMODE | WF_CPU386; }
DWORD GetCurrentTime(void) { return runtime::NowMs(); }
DWORD GetTickCount(void) { return runtime::NowMs(); }

// Reports every allocation as failed with handle 0, so the lock, size and flags calls below have
// no block to describe and answer null or 0.
HGLOBAL GlobalAlloc(UINT, DWORD) { return 0; }
void* GlobalLock(HGLOBAL) { return nullptr; }
BOOL GlobalUnlock(HGLOBAL) { return FALSE; }
// Handing the handle back is how GlobalFree says that the block was not freed; for handle 0 the
// result is 0, which reads as success.
HGLOBAL GlobalFree(HGLOBAL h) { return h; }
DWORD GlobalSize(HGLOBAL) { return 0; }
DWORD GlobalCompact(DWORD) { return 0; }
UINT GlobalFlags(HGLOBAL) { return 0; }

// The file calls all report failure and touch no host file.
HFILE OpenFile(LPCSTR, OFSTRUCT*, UINT) { return HFILE_ERROR; }
HFILE _lopen(LPCSTR, int) { return HFILE_ERROR; }
HFILE _lcreat(LPCSTR, int) { return HFILE_ERROR; }
// The cast turns the error value -1 into the largest UINT, so callers must compare with the same
// cast value; a test for a negative count never matches.
UINT _lread(HFILE, void*, UINT) { return (UINT)HFILE_ERROR; }
UINT _lwrite(HFILE, const void*, UINT) { return (UINT)HFILE_ERROR; }
LONG _llseek(HFILE, LONG, int) { return -1; }
HFILE _lclose(HFILE) { return HFILE_ERROR; }

// Answers with the default whatever the section, key and file; a null default counts as empty.
// strncpy writes no zero when the default fills its limit, hence the explicit one: size 4 with
// "abcdef" leaves "abc" and returns 3.
int GetPrivateProfileString(LPCSTR, LPCSTR, LPCSTR def, LPSTR buffer, int size, LPCSTR) {
  if (size <= 0) return 0;
  std::strncpy(buffer, def ? def : "", size - 1);
  buffer[size - 1] = 0;
  return (int)std::strlen(buffer);
}
// A negative default comes back as its unsigned equivalent, so the caller has to convert it to int
// again.
UINT GetPrivateProfileInt(LPCSTR, LPCSTR, int def, LPCSTR) { return (UINT)def; }
int GetProfileString(LPCSTR s, LPCSTR k, LPCSTR d, LPSTR b, int n) {
  return GetPrivateProfileString(s, k, d, b, n, "win.ini");
}
// Length 0 means failure; the buffer is still emptied when it has room for one byte, so a caller
// that skips the check reads an empty string.
UINT GetWindowsDirectory(LPSTR b, UINT n) {
  if (n) b[0] = 0;
  return 0;
}
UINT GetSystemDirectory(LPSTR b, UINT n) {
  if (n) b[0] = 0;
  return 0;
}

LPSTR lstrcpy(LPSTR d, LPCSTR s) { return std::strcpy(d, s); }
LPSTR lstrcat(LPSTR d, LPCSTR s) { return std::strcat(d, s); }
int lstrlen(LPCSTR t) { return t ? (int)std::strlen(t) : 0; }
int lstrcmp(LPCSTR a, LPCSTR b) { return std::strcmp(a, b); }
int lstrcmpi(LPCSTR a, LPCSTR b) { return strcasecmp(a, b); }
int wvsprintf(LPSTR out, LPCSTR format, va_list args) { return vsprintf(out, format, args); }
// The arguments go through a va_list, so both entry points share one formatter; va_end must run
// before the return.
int wsprintf(LPSTR out, LPCSTR format, ...) {
  va_list a;
  va_start(a, format);
  int n = wvsprintf(out, format, a);
  va_end(a);
  return n;
}
BOOL IsDBCSLeadByte(BYTE b) { return kernel::IsLeadByte(b); }
// Stays on the terminating zero, so a loop over AnsiNext cannot walk past the end of the string.
LPSTR AnsiNext(LPCSTR c) { return const_cast<LPSTR>(*c ? c + 1 : c); }
LPSTR AnsiPrev(LPCSTR s, LPCSTR c) { return const_cast<LPSTR>(c > s ? c - 1 : s); }
LPSTR AnsiLower(LPSTR t) { return t; }
LPSTR AnsiUpper(LPSTR t) { return t; }

HINSTANCE GetModuleHandle(LPCSTR) { return 0; }
// The size is signed here, so the test also keeps a negative one from writing to the buffer.
int GetModuleFileName(HINSTANCE, LPSTR b, int n) {
  if (n > 0) b[0] = 0;
  return 0;
}
// The procedure serves as its own instance thunk, which is why FreeProcInstance has nothing to
// release and kernel::ResolveProc returns its argument.
FARPROC MakeProcInstance(FARPROC p, HINSTANCE) { return p; }
void FreeProcInstance(FARPROC) {}
HTASK GetCurrentTask(void) { return 1; }
int LoadString(HINSTANCE, UINT, LPSTR b, int n) {
  if (n > 0) b[0] = 0;
  return 0;
}

// The mask keeps results within 0 to 32767, even where the host's RAND_MAX is larger.
int rtl_rand(void) { return std::rand() & 0x7FFF; }
void rtl_srand(unsigned s) { std::srand(s); }
long rtl_time(long* out) {
  long t = runtime::CalendarSeconds();
  if (out) *out = t;
  return t;
}
[[noreturn]] void rtl_exit(int status) { runtime::ExitRun(status); }
// Drives count from 1 for A, so 3 is C, the drive that _getdcwd names.
int _getdrive(void) { return 3; }
int _chdrive(int) { return 0; }
// The path takes three characters and a zero, so a buffer under 4 bytes gets null instead of a cut
// path.
char* _getdcwd(int, char* b, int n) {
  if (n < 4) return nullptr;
  std::strcpy(b, "C:\\");
  return b;
}
int _chdir(LPCSTR) { return 0; }

namespace kernel {
// The gap between the two ranges matters: 0xA1 to 0xDF are single-byte katakana in code page 932.
// So 0x83 starts a pair and 0xB1 stands alone.
bool IsLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
std::u32string Cp932ToUnicode(std::string_view s) { return std::u32string(s.begin(), s.end()); }
std::string Cp932ToUtf8(std::string_view s) { return std::string(s); }
// The bytes pass unchanged, so the optional always holds a value here.
std::optional<std::string> Utf8ToCp932(std::string_view s) { return std::string(s); }
void Start(const run::Settings&) {}
void Finish() {}
const RESOURCE_MODULE* ModuleResources(HINSTANCE) { return nullptr; }
const RESOURCE_DIALOG* FindDialogResource(HINSTANCE, LPCSTR) { return nullptr; }
const RESOURCE_BLOB* FindBitmapResource(HINSTANCE, LPCSTR) { return nullptr; }
const RESOURCE_BLOB* FindIconResource(HINSTANCE, LPCSTR) { return nullptr; }
void OverrideDialogResource(HINSTANCE, const RESOURCE_DIALOG*) {}
FARPROC ResolveProc(FARPROC p) { return p; }
}  // namespace kernel

namespace run {
// Every module gets the same nonzero handle, so handles do not tell modules apart.
HINSTANCE LoadModule(const RESOURCE_MODULE*) { return 1; }
void FreeModule(HINSTANCE) {}
std::string Cp932ToUtf8(std::string_view s) { return kernel::Cp932ToUtf8(s); }
std::optional<std::string> Utf8ToCp932(std::string_view s) { return kernel::Utf8ToCp932(s); }
std::optional<std::string> HostPathToDos(const std::string&) { return std::nullopt; }
char MapFreeDrive(const std::string&) { return 0; }
}  // namespace run
