// The settings file and the working directory: which file is used, the main
// window's placement, the start directory and the heap compaction setting.
// The file is only read.
#include "app/app.h"
#include "services/services.h"

char szIniPath[INI_PATH_SIZE];
char szWorkDir[WORK_DIR_SIZE];

#define MARKER_SECTION "Kel Directory"
#define MARKER_ABSENT "NO"
#define VIEW_SECTION "Kel DefView"
#define DIR_SECTION "Kel CurDir"
#define DIR_KEY "DEFDIR"
#define MEMORY_SECTION "GlobalMemory"
#define COMPACT_KEY "compact"
#define DCWD_SIZE 260

// Drive letters are the run's drive map: the platform maps each letter to a
// host directory, and DOS paths are resolved against that map.
void QueryCurrentDirectory(LPSTR lpszBuffer) {
  char szDcwd[DCWD_SIZE];
  int nDrive = _getdrive();
  lstrcpy(lpszBuffer, "?:\\");
  lpszBuffer[0] = (char)('a' + nDrive - 1);
  // _getdcwd gives "C:\DIR"; the part after "C:\" is what DOS reports. A
  // directory too long for the buffer with its backslash is cut.
  if (_getdcwd(nDrive, szDcwd, DCWD_SIZE) && lstrlen(szDcwd) > 3) {
    LPCSTR lpszDir = LeftText(szDcwd + 3, WORK_DIR_SIZE - 5);
    lstrcat(lpszBuffer, lpszDir);
  }
  NormalizeDirectory(lpszBuffer);
}

// 1 when the [Kel Directory] section of lpszFile lists a key other than "no".
static BOOL HasMarkerSection(LPCSTR lpszFile) {
  char szKeys[INI_VALUE_SIZE];
  GetPrivateProfileString(MARKER_SECTION, 0, MARKER_ABSENT, szKeys, INI_VALUE_SIZE, lpszFile);
  return lstrcmpi(szKeys, MARKER_ABSENT) != 0;
}

// Candidates that would not fit szIniPath are passed over rather than cut.
LPSTR ResolveIniPath(LPCSTR lpszModuleName, LPCSTR lpszWorkDir) {
  char szBareName[INI_PATH_SIZE];
  OFSTRUCT of;
  lstrcpy(szBareName, LeftText(ConcatText(lpszModuleName, ".ini"), INI_PATH_SIZE - 1));
  lstrcpy(szTextBuffer, ConcatText(lpszWorkDir, szBareName));
  if (lstrlen(szTextBuffer) < INI_PATH_SIZE && HasMarkerSection(szTextBuffer)) return szTextBuffer;
  if (OpenFile(szBareName, &of, OF_EXIST) != HFILE_ERROR &&
      lstrlen(of.szPathName) < INI_PATH_SIZE) {
    lstrcpy(szTextBuffer, of.szPathName);
    return AnsiLower(szTextBuffer);
  }
  lstrcpy(szTextBuffer, ConcatText(lpszWorkDir, INI_FALLBACK_NAME));
  if (lstrlen(szTextBuffer) < INI_PATH_SIZE && HasMarkerSection(szTextBuffer)) return szTextBuffer;
  return lstrcpy(szTextBuffer, INI_FALLBACK_NAME);
}

static int16_t ReadPlacement(LPCSTR lpszKey, LPCSTR lpszIniPath) {
  char szValue[INI_VALUE_SIZE];
  GetPrivateProfileString(VIEW_SECTION, lpszKey, "", szValue, INI_VALUE_SIZE, lpszIniPath);
  return szValue[0] ? (int16_t)TextToInt(szValue) : (int16_t)CW_USEDEFAULT;
}

void ReadViewSettings(LPCSTR lpszIniPath) {
  nWindowX = ReadPlacement("XS", lpszIniPath);
  nWindowY = ReadPlacement("YS", lpszIniPath);
  nWindowWidth = ReadPlacement("XP", lpszIniPath);
  nWindowHeight = ReadPlacement("YP", lpszIniPath);
}

// A DEFDIR that would not fit szWorkDir with its backslash (144 characters
// or more, or cut by the 145-byte read) is refused like a missing directory.
void ReadDirectorySettings(LPCSTR lpszIniPath) {
  char szValue[INI_VALUE_SIZE];
  if (szCommandLine[0]) return;
  GetPrivateProfileString(DIR_SECTION, DIR_KEY, "", szValue, INI_VALUE_SIZE, lpszIniPath);
  if (!szValue[0]) return;
  if (lstrlen(szValue) > WORK_DIR_SIZE - 2) return;
  if (ChangeCurrentDirectory(szValue)) {
    ChangeCurrentDirectory(szWorkDir);
    return;
  }
  lstrcpy(szWorkDir, szValue);
  NormalizeDirectory(szWorkDir);
}

int16_t ChangeCurrentDirectory(LPCSTR lpszPath) {
  char szDir[WORK_DIR_SIZE + 1];
  lstrcpy(szDir, LeftText(lpszPath, WORK_DIR_SIZE - 1));
  NormalizeDirectory(szDir);
  int nLength = lstrlen(szDir);
  if (nLength > 3) szDir[nLength - 1] = 0;
  int nOldDrive = _getdrive();
  int nDrive = (BYTE)szDir[0] - 'a' + 1;
  _chdrive(nDrive);
  if (_getdrive() != nDrive) {
    _chdrive(nOldDrive);
    return 1;
  }
  return _chdir(szDir) != 0;
}

void CompactMemorySetting(void) {
  char szValue[INI_VALUE_SIZE];
  GetPrivateProfileString(MEMORY_SECTION, COMPACT_KEY, "", szValue, INI_VALUE_SIZE, szIniPath);
  if (lstrcmpi(szValue, "yes") == 0) GlobalCompact((DWORD)-1);
}
