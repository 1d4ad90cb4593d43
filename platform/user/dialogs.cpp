// Dialogs: windows made from templates (dialog units of the system font,
// controls in template order), the default dialog procedure, the keyboard
// interface and the modal loop, which runs on GetMessage with the owner
// disabled, so timers and the run go on inside it.
#include <algorithm>
#include <cstring>

#include "kernel/modules.h"
#include "kernel/procinstance.h"
#include "runtime/stack.h"
#include "user/state.h"
#include "win16/run.h"
#include "win16/testing.h"

namespace user {

// Builds dialogs from templates and runs them until they end. DialogBoxParam finds the template,
// creates the window and its controls, and hands over to RunModal, whose loop gives each message
// to IsDialogMessage before dispatching it normally. DefDlgProc calls the program's dialog
// procedure first and supplies the default behaviour for what it declines. EndDialog only records
// the result; the loop sees it, and RunModal then enables the owner and destroys the window. What
// a dialog needs beyond its window lives in g_dialogs, entered once the window exists and erased
// when the loop is over.
const char kDialogClass[] = "#32770";

namespace {

constexpr WORD kHasDefId = 0x534B;      // DC_HASDEFID
constexpr int kUnitX = 8, kUnitY = 16;  // dialog base units of the system font

struct Dialog {
  DLGPROC proc = nullptr;
  bool ended = false;
  int result = 0;
  // 0 means no default button; otherwise the id that Return sends when no button has the focus.
  WORD defId = 0;
  // The control that had the focus when the dialog was last deactivated.
  HWND lastFocus = 0;
};
// A map keeps its entries in place while nested dialogs add theirs, but an erased entry is gone,
// so code looks the dialog up again after sending messages.
std::map<HWND, Dialog> g_dialogs;

Dialog* FindDialog(HWND hwnd) {
  auto it = g_dialogs.find(hwnd);
  return it == g_dialogs.end() ? nullptr : &it->second;
}

// Messages whose answer is the dialog procedure's own return value.
bool ReturnsValue(UINT message) { return message == WM_CTLCOLOR || message == WM_INITDIALOG; }

HWND FirstTabStop(HWND dialog) { return GetNextDlgTabItem(dialog, 0, FALSE); }

bool Focusable(HWND h) {
  Window* w = Find(h);
  return w && (w->style & WS_TABSTOP) && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED);
}

// A dialog or box whose modal loop still runs and that can be active again.
bool StillRunning(HWND hwnd) {
  Dialog* d = FindDialog(hwnd);
  return d && !d->ended && IsWindowVisible(hwnd) && IsWindowEnabled(hwnd);
}

void FocusSaved(HWND dialog, Dialog* d) {
  // The IsChild test drops a saved control that has since been destroyed or moved elsewhere; the
  // first tab stop takes its place.
  HWND f = d->lastFocus && IsChild(dialog, d->lastFocus) ? d->lastFocus : FirstTabStop(dialog);
  if (f) SetFocus(f);
}

}  // namespace

LRESULT DefDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (Dialog* d = FindDialog(hwnd); d && d->proc) {
    // Nonzero means the procedure dealt with the message. Its real answer then comes from
    // DWL_MSGRESULT, except for the messages whose return value is itself the answer.
    BOOL r = kernel::Resolve(d->proc)(hwnd, message, wParam, lParam);
    if (r) return ReturnsValue(message) ? r : (LRESULT)GetWindowLong(hwnd, DWL_MSGRESULT);
  }
  Dialog* d = FindDialog(hwnd);
  switch (message) {
    case WM_ERASEBKGND: {
      // The dialog asks itself, so its procedure can choose the brush; otherwise the default one
      // comes back.
      HBRUSH brush = (HBRUSH)SendMessage(hwnd, WM_CTLCOLOR, wParam, MAKELPARAM(hwnd, CTLCOLOR_DLG));
      if (!brush) return 0;
      RECT r;
      GetClipBox((HDC)wParam, &r);
      FillRect((HDC)wParam, &r, brush);
      return 1;
    }
    case WM_CLOSE:
      // Closing acts as Cancel and destroys nothing here: the dialog procedure decides whether to
      // call EndDialog.
      PostMessage(hwnd, WM_COMMAND, IDCANCEL, MAKELPARAM(GetDlgItem(hwnd, IDCANCEL), BN_CLICKED));
      return 0;
    case DM_GETDEFID:
      // The mark in the high word tells a real id from a plain 0: id 1 answers 0x534B0001.
      return d && d->defId ? MAKELRESULT(d->defId, kHasDefId) : 0;
    case DM_SETDEFID:
      if (d) d->defId = wParam;
      return TRUE;
    case WM_ACTIVATE:
      if (!d) break;
      if (LOWORD(wParam) == WA_INACTIVE) {
        if (IsChild(hwnd, GetFocus())) d->lastFocus = GetFocus();
      } else {
        FocusSaved(hwnd, d);
      }
      return 0;
    case WM_SETFOCUS:
      if (d) FocusSaved(hwnd, d);
      return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

HWND CreateDialogFromTemplate(HINSTANCE instance, const RESOURCE_DIALOG* t, HWND owner,
                              DLGPROC proc) {
  // The window starts hidden even when the template says visible, so WM_INITDIALOG can fill it
  // before RunModal shows it.
  DWORD style = (t->style & ~(WS_VISIBLE | WS_CHILD)) | WS_POPUP;
  // A horizontal unit is a quarter of the base width and a vertical one an eighth of the base
  // height: 100 by 50 units make 200 by 100 pixels.
  int cx = t->cx * kUnitX / 4, cy = t->cy * kUnitY / 8;
  POINT at{t->x * kUnitX / 4, t->y * kUnitY / 8};
  // The template's place is relative to the owner's client area unless DS_ABSALIGN asks for screen
  // coordinates.
  if (owner && !(t->style & DS_ABSALIGN)) ClientToScreen(owner, &at);
  HWND dlg = CreateWindowInternal(0, kDialogClass, t->caption ? t->caption : "", style, at.x, at.y,
                                  cx, cy, owner, 0, instance, nullptr);
  if (!dlg) return 0;
  // The template gives the client size; the frame comes around it, and the
  // whole stays on the screen.
  Window* w = Find(dlg);
  // The difference between window and client size is the frame: a client width of 200 with 2
  // pixels on either side needs 204.
  int width = cx + (w->rect.right - w->rect.left) - (w->client.right - w->client.left);
  int height = cy + (w->rect.bottom - w->rect.top) - (w->client.bottom - w->client.top);
  int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  // Right and bottom are corrected before left and top, so a dialog larger than the screen keeps
  // its top left corner visible. On a screen 640 wide, a width of 204 at x = 500 moves to 436; a
  // width of 700 first gives -60, then 0.
  if (at.x + width > sw) at.x = sw - width;
  if (at.y + height > sh) at.y = sh - height;
  if (at.x < 0) at.x = 0;
  if (at.y < 0) at.y = 0;
  MoveWindow(dlg, at.x, at.y, width, height, FALSE);
  // The entry is made only now, so messages sent while the window was created and moved do not
  // reach the dialog procedure.
  Dialog& d = g_dialogs[dlg];
  d.proc = proc;
  for (WORD i = 0; i < t->controlCount; ++i) {
    const RESOURCE_CONTROL& c = t->controls[i];
    HWND ctl = CreateWindowInternal(0, c.className, c.text ? c.text : "", c.style | WS_CHILD,
                                    c.x * kUnitX / 4, c.y * kUnitY / 8, c.cx * kUnitX / 4,
                                    c.cy * kUnitY / 8, dlg, (HMENU)c.id, instance, nullptr);
    // One control that cannot be made fails the whole dialog, and the window and its entry are
    // taken back.
    if (!ctl) {
      DestroyWindow(dlg);
      g_dialogs.erase(dlg);
      return 0;
    }
    // The first default push button in template order sets the id; later ones do not change it.
    if (!FindDialog(dlg)->defId && lstrcmpi(c.className, "BUTTON") == 0 &&
        (c.style & 0x0F) == BS_DEFPUSHBUTTON)
      FindDialog(dlg)->defId = c.id;
  }
  return dlg;
}

// Enough for the deepest work one level of a modal loop does (painting,
// text, a snapshot's PNG), with the sanitizers' larger frames.
constexpr size_t kStackForModalLoop = 256 * 1024;

bool RoomForModalLoop() { return runtime::StackLeft() >= kStackForModalLoop; }

// Sends WM_INITDIALOG, shows the dialog and runs its loop until EndDialog.
int RunModal(HWND dlg, HWND owner, LPARAM param) {
  HWND activeBefore = GetActiveWindow();
  HWND first = FirstTabStop(dlg);
  if (SendMessage(dlg, WM_INITDIALOG, first, param) && first && IsWindow(first)) SetFocus(first);
  bool disabled = owner && IsWindow(owner) && IsWindowEnabled(owner);
  if (disabled) EnableWindow(owner, FALSE);
  // A dialog ended while it was made is never shown.
  if (IsWindow(dlg) && FindDialog(dlg) && !FindDialog(dlg)->ended) {
    ShowWindow(dlg, SW_SHOWNORMAL);
    UpdateWindow(dlg);
  }
  int result = -1;
  for (;;) {
    Dialog* d = FindDialog(dlg);
    if (!d || !IsWindow(dlg)) break;
    if (d->ended) {
      result = d->result;
      break;
    }
    MSG msg;
    if (!GetMessage(&msg, 0, 0, 0)) {
      PostQuitMessage(msg.wParam);
      result = 0;
      break;
    }
    if (!IsDialogMessage(dlg, &msg)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  if (disabled && IsWindow(owner)) EnableWindow(owner, TRUE);
  // The dialog or box that was active beneath this one, if its loop still
  // runs, takes the activation back before the owner could (the About box
  // owned by the host ends over an open message box owned by Dorvik).
  if (activeBefore != dlg && GetActiveWindow() == dlg && StillRunning(activeBefore))
    SetActiveWindow(activeBefore);
  if (IsWindow(dlg)) DestroyWindow(dlg);
  g_dialogs.erase(dlg);
  return result;
}

void FinishDialogs() { g_dialogs.clear(); }

}  // namespace user

using namespace user;

int DialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc) {
  return DialogBoxParam(instance, templateName, owner, proc, 0);
}

int DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc,
                   LPARAM initParam) {
  if (testing_controls::ShouldFail(testing_controls::Fault::DialogBox)) return -1;
  if (!RoomForModalLoop()) return -1;
  const RESOURCE_DIALOG* t = kernel::FindDialogResource(instance, templateName);
  if (!t) return -1;
  HWND dlg = CreateDialogFromTemplate(instance, t, owner, proc);
  if (!dlg) return -1;
  std::string caption = t->caption ? t->caption : "";
  run::LogEvent("dialog " + run::QuoteText(caption));
  int result = RunModal(dlg, owner, initParam);
  run::LogEvent("dialog-end " + run::QuoteText(caption) + " " + std::to_string(result));
  return result;
}

// The loop notices the end when it next looks, so it is woken with WM_NULL.
void EndDialog(HWND dialog, int result) {
  Dialog* d = FindDialog(dialog);
  if (!d) return;
  d->ended = true;
  d->result = result;
  PostMessage(dialog, WM_NULL, 0, 0);
}

BOOL IsDialogMessage(HWND dialog, MSG* msg) {
  // FALSE leaves messages of other windows to the caller. TRUE means the message was used up or
  // dispatched here and must not be dispatched again.
  if (!msg || !Find(dialog) || (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd))) return FALSE;
  if (msg->message == WM_KEYDOWN) {
    LRESULT code = SendMessage(msg->hwnd, WM_GETDLGCODE, msg->wParam, (LPARAM)msg);
    if (!(code & DLGC_WANTALLKEYS)) {
      switch (msg->wParam) {
        case VK_TAB:
          // A control that wants Tab for itself gets it: the break leads to the dispatch at the
          // end.
          if (code & DLGC_WANTTAB) break;
          if (HWND next = GetNextDlgTabItem(dialog, GetFocus(), GetKeyState(VK_SHIFT) < 0))
            SetFocus(next);
          return TRUE;
        case VK_RETURN: {
          WORD id = IDOK;
          HWND focus = GetFocus();
          // A focused button takes Return for itself; otherwise the dialog's default id is used,
          // and IDOK if there is none.
          if (focus && IsChild(dialog, focus) &&
              (SendMessage(focus, WM_GETDLGCODE, 0, 0) &
               (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)))
            id = (WORD)GetDlgCtrlID(focus);
          else if (LRESULT def = SendMessage(dialog, DM_GETDEFID, 0, 0); HIWORD(def) == kHasDefId)
            id = LOWORD(def);
          HWND ctl = GetDlgItem(dialog, id);
          // Return on a disabled button is swallowed. When no control has the id, the command is
          // still sent, with 0 as its control.
          if (ctl && !IsWindowEnabled(ctl)) return TRUE;
          SendMessage(dialog, WM_COMMAND, id, MAKELPARAM(ctl, BN_CLICKED));
          return TRUE;
        }
        case VK_ESCAPE:
          SendMessage(dialog, WM_COMMAND, IDCANCEL,
                      MAKELPARAM(GetDlgItem(dialog, IDCANCEL), BN_CLICKED));
          return TRUE;
      }
    }
  }
  DispatchMessage(msg);
  return TRUE;
}

HWND GetDlgItem(HWND dialog, int id) {
  Window* w = Find(dialog);
  if (!w) return 0;
  for (HWND h : w->children)
    if (Find(h)->id == (WORD)id) return h;
  return 0;
}

int GetDlgCtrlID(HWND hwnd) {
  Window* w = Find(hwnd);
  return w && (w->style & WS_CHILD) ? w->id : 0;
}

void SetDlgItemText(HWND dialog, int id, LPCSTR text) {
  SetWindowText(GetDlgItem(dialog, id), text);
}

int GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size) {
  HWND h = GetDlgItem(dialog, id);
  if (!h) {
    if (buffer && size > 0) buffer[0] = 0;
    return 0;
  }
  return GetWindowText(h, buffer, size);
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND h = GetDlgItem(dialog, id);
  return h ? SendMessage(h, message, wParam, lParam) : 0;
}

void MapDialogRect(HWND, RECT* rect) {
  if (!rect) return;
  // The same conversion as for templates: right 50 becomes 100 and bottom 14 becomes 28.
  rect->left = rect->left * kUnitX / 4;
  rect->right = rect->right * kUnitX / 4;
  rect->top = rect->top * kUnitY / 8;
  rect->bottom = rect->bottom * kUnitY / 8;
}

LONG GetDialogBaseUnits(void) { return MAKELONG(kUnitX, kUnitY); }

// The next (or previous) control with WS_TABSTOP that is shown and enabled,
// in template order, going round.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  Window* w = Find(dialog);
  if (!w || w->children.empty()) return 0;
  // A copy is reversed, since the window's own list sets the order of its children.
  std::vector<HWND> c = w->children;
  if (previous) std::reverse(c.begin(), c.end());
  size_t n = c.size(), start = 0;
  // The search starts after the given control and comes to it last, so a sole tab stop returns
  // itself. A control not in the list, such as 0, leaves the start at the first child, or at the
  // last when going back.
  for (size_t i = 0; i < n; ++i)
    if (c[i] == control) start = i + 1;
  for (size_t k = 0; k < n; ++k) {
    HWND h = c[(start + k) % n];
    if (Focusable(h)) return h;
  }
  return 0;
}
