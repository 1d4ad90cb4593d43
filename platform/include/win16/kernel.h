// KERNEL: global memory, files, profile strings, texts and code page 932,
// modules, procedure instances, resources and the run-time library.
#pragma once

#include <cstdarg>

#include "win16/types.h"

// ---- Windows mode -------------------------------------------------------
#define WF_PMODE 0x0001
#define WF_CPU286 0x0002
#define WF_CPU386 0x0004
#define WF_CPU486 0x0008
#define WF_STANDARD 0x0010
#define WF_WIN286 0x0010
#define WF_ENHANCED 0x0020
#define WF_WIN386 0x0020
DWORD GetWinFlags(void);

// ---- Clock -----------------------------------------------------------
// Milliseconds of the run's clock (virtual when headless).
DWORD GetCurrentTime(void);
DWORD GetTickCount(void);

// ---- Global memory ---------------------------------------------------------
#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_NOCOMPACT 0x0010
#define GMEM_NODISCARD 0x0020
#define GMEM_ZEROINIT 0x0040
#define GMEM_MODIFY 0x0080
#define GMEM_DISCARDABLE 0x0100
#define GMEM_SHARE 0x2000
#define GMEM_DDESHARE 0x2000
#define GMEM_DISCARDED 0x4000
#define GMEM_LOCKCOUNT 0x00FF
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

HGLOBAL GlobalAlloc(UINT flags, DWORD bytes);
void* GlobalLock(HGLOBAL h);
BOOL GlobalUnlock(HGLOBAL h);   // TRUE while the block is still locked
HGLOBAL GlobalFree(HGLOBAL h);  // 0 on success, h when locked or invalid
DWORD GlobalSize(HGLOBAL h);
DWORD GlobalCompact(DWORD minFree);
UINT GlobalFlags(HGLOBAL h);  // GMEM_LOCKCOUNT bits: lock count

// ---- Files ----------------------------------------------------------------
#define HFILE_ERROR ((HFILE)-1)
#define OF_READ 0x0000
#define OF_WRITE 0x0001
#define OF_READWRITE 0x0002
#define OF_SHARE_COMPAT 0x0000
#define OF_SHARE_EXCLUSIVE 0x0010
#define OF_SHARE_DENY_WRITE 0x0020
#define OF_SHARE_DENY_READ 0x0030
#define OF_SHARE_DENY_NONE 0x0040
#define OF_PARSE 0x0100
#define OF_DELETE 0x0200
#define OF_VERIFY 0x0400
#define OF_CANCEL 0x0800
#define OF_CREATE 0x1000
#define OF_PROMPT 0x2000
#define OF_EXIST 0x4000
#define OF_REOPEN 0x8000
#define OFS_MAXPATHNAME 128

struct OFSTRUCT {
  BYTE cBytes;
  BYTE fFixedDisk;
  UINT nErrCode;
  BYTE reserved[4];
  char szPathName[OFS_MAXPATHNAME];
};

#define READ 0
#define WRITE 1
#define READ_WRITE 2
#define FILE_BEGIN 0
#define FILE_CURRENT 1
#define FILE_END 2

// A bare name is looked for in the current, Windows, system and program
// directories, then in the DOS directories of DORVIK_PATH (';' between them).
HFILE OpenFile(LPCSTR fileName, OFSTRUCT* of, UINT style);
HFILE _lopen(LPCSTR path, int mode);
HFILE _lcreat(LPCSTR path, int attribute);
UINT _lread(HFILE f, void* buffer, UINT bytes);         // (UINT)HFILE_ERROR on error
UINT _lwrite(HFILE f, const void* buffer, UINT bytes);  // (UINT)HFILE_ERROR on error
LONG _llseek(HFILE f, LONG offset, int origin);         // -1 on error
HFILE _lclose(HFILE f);                                 // 0, or HFILE_ERROR

// ---- Profile strings (read only) ------------------------------------------
int GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR buffer, int size,
                            LPCSTR fileName);
UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR fileName);
int GetProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR buffer, int size);
UINT GetWindowsDirectory(LPSTR buffer, UINT size);
UINT GetSystemDirectory(LPSTR buffer, UINT size);

// ---- Texts (code page 932 bytes) --------------------------------------------
LPSTR lstrcpy(LPSTR dest, LPCSTR src);
LPSTR lstrcat(LPSTR dest, LPCSTR src);
int lstrlen(LPCSTR text);
int lstrcmp(LPCSTR a, LPCSTR b);
int lstrcmpi(LPCSTR a, LPCSTR b);
// %s %c %d %i %u %x %X %ld ... with widths, '0' and '-' flags; no floating
// point. %d reads an int and shows its low 16 bits signed; with 'l' it reads a
// 32-bit LONG. Output is at most 1024 bytes, as on the original system.
int wsprintf(LPSTR out, LPCSTR format, ...);
int wvsprintf(LPSTR out, LPCSTR format, va_list args);

BOOL IsDBCSLeadByte(BYTE b);
LPSTR AnsiNext(LPCSTR current);
LPSTR AnsiPrev(LPCSTR start, LPCSTR current);
LPSTR AnsiLower(LPSTR text);  // single-byte letters only
LPSTR AnsiUpper(LPSTR text);

// ---- Modules, instances and procedure instances ---------------------------
HINSTANCE GetModuleHandle(LPCSTR moduleName);
int GetModuleFileName(HINSTANCE instance, LPSTR buffer, int size);
// Procedure instances are counted objects; calling a freed one through the
// platform is a detected error that stops the run.
FARPROC MakeProcInstance(FARPROC proc, HINSTANCE instance);
void FreeProcInstance(FARPROC procInstance);
HTASK GetCurrentTask(void);

// ---- Resources -----------------------------------------------------------
int LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int size);

// ---- Run-time library ------------------------------------------------------
// A 15-bit pseudo-random generator (0 .. 32767); a run started with a seed
// ignores the program's seed and uses its own.
int rtl_rand(void);
void rtl_srand(unsigned seed);
// Calendar time in seconds (virtual when headless).
long rtl_time(long* out);
// Ends the run at once with status (the shell sees its low 8 bits).
[[noreturn]] void rtl_exit(int status);
// DOS drives (1 = A) and current directories.
int _getdrive(void);
int _chdrive(int drive);                            // 0 on success
char* _getdcwd(int drive, char* buffer, int size);  // "C:\DIR", 0 on error
int _chdir(LPCSTR path);                            // 0 on success, -1 on failure
