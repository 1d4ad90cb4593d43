// The control library's classes, its shared pattern brush and its globals.
#include "app/app.h"
#include "controls/controls.h"
#include "services/services.h"

HBITMAP hbmPattern;
HBRUSH hbrPattern;
int16_t nFrameSize;
HICON hControlIcons[MAX_CONTROL_ICONS];
HWND hwndLogo;
HWND hwndBar;
WORD wLogoTime;

// Registers the three classes with the arrow cursor and the light-gray background.
static int16_t RegisterControlClasses(HINSTANCE hInst) {
  HCURSOR hArrow = LoadCursor(0, IDC_ARROW);
  HBRUSH hGray = (HBRUSH)GetStockObject(LTGRAY_BRUSH);

  if (RegisterWindowClass(CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS, KELCUSTOMPROC, 0, 4, hInst, 0,
                          hArrow, hGray, NULL, KELCUSTOM_CLASS) != 0)
    return 1;
  if (RegisterWindowClass(CS_VREDRAW | CS_HREDRAW, KELLOGOPROC, 0, 0, hInst, 0, hArrow, hGray, NULL,
                          KELLOGO_CLASS) != 0)
    return 1;
  // The bar's 2 extra window bytes hold one WORD, the value that SetBarValue stores and the paint
  // reads back.
  if (RegisterWindowClass(CS_VREDRAW | CS_HREDRAW, KELBARPROC, 0, 2, hInst, 0, hArrow, hGray, NULL,
                          KELBAR_CLASS) != 0)
    return 1;
  return 0;
}

int16_t InitCustomControls(HINSTANCE hInst, HINSTANCE hPrevInstance) {
  char szSize[FRAME_SIZE_TEXT_SIZE];
  int16_t i;

  // A previous instance has already registered the classes, which 16-bit Windows shares between a
  // program's instances. A failed registration returns 1 before the globals below are set.
  if (hPrevInstance == 0 && RegisterControlClasses(hInst) != 0) return 1;

  // A bitmap that cannot be loaded is no failure: both handles end up 0 and the start goes on.
  hbmPattern = LoadBitmap(hInst, PATTERN_BITMAP_NAME);
  hbrPattern = hbmPattern ? CreatePatternBrush(hbmPattern) : 0;

  hwndLogo = 0;
  hwndBar = 0;
  wLogoTime = 0;
  lpfnSavedDlgProc = 0;
  lpfnDlgFrameProc = 0;
  for (i = 0; i < MAX_CONTROL_ICONS; i++) hControlIcons[i] = 0;
  nFrameSize = 0;

  // The empty default leaves szSize empty when the key is absent, so nFrameSize keeps its 0.
  GetPrivateProfileString("KEL FRAME", "size", "", szSize, FRAME_SIZE_TEXT_SIZE - 1, szIniPath);
  if (szSize[0] != '\0') nFrameSize = (int16_t)TextToInt(szSize);
  return 0;
}

void FreeCustomControlResources(void) {
  // Both handles are zeroed afterwards, so a second call does nothing.
  if (hbrPattern) DeleteObject(hbrPattern);
  if (hbmPattern) DeleteObject(hbmPattern);
  hbrPattern = 0;
  hbmPattern = 0;
}

// Stores the handle only: the icon it replaces is not destroyed. An index out of range changes
// nothing and returns 1.
int16_t SetControlIcon(int16_t nIndex, HICON hIcon) {
  if (nIndex < 0 || nIndex >= MAX_CONTROL_ICONS) return 1;
  hControlIcons[nIndex] = hIcon;
  return 0;
}
