// Message boxes: a modal dialog built from the style (icon, the text broken
// at CR into lines, buttons with the default one focused), written to the
// event log when it appears and when it is answered. Headless runs answer
// the innermost box by the run's policy.
#include <algorithm>

#include "gdi/screen.h"
#include "kernel/cp932.h"
#include "runtime/runtime_run.h"
#include "user/frame_metrics.h"
#include "user/state.h"
#include "user/user_run.h"
#include "win16/run.h"

namespace user {
namespace {

// The ids of the static parts lie far above the button ids, so looking up a button by its id does
// not find the icon or a first text line instead.
constexpr WORD kIconId = 0xFFF0;
constexpr WORD kTextId = 0xFFF1;
constexpr int kMargin = 16, kButtonWidth = 88, kButtonHeight = 26, kGap = 8, kLine = 16;

struct Box {
  HWND dlg = 0;
  UINT style = 0;
  std::vector<int> ids;
  // The answer a policy falls back on when the box has no button for its own choice.
  int defId = IDOK;
  // Set by the first answer and never reset; the box then stays in g_boxes, ignoring further
  // commands, until MessageBox removes it.
  bool answered = false;
};
std::vector<Box> g_boxes;  // innermost last

// The pointer leads into g_boxes, so it holds only until the next box is added or removed. Null
// means the dialog is not registered.
Box* FindBox(HWND dlg) {
  for (Box& b : g_boxes)
    if (b.dlg == dlg) return &b;
  return nullptr;
}

bool Has(const Box& b, int id) { return std::find(b.ids.begin(), b.ids.end(), id) != b.ids.end(); }

void Answer(Box& b, int id) {
  // Marked before EndDialog, so a command that arrives while the dialog is closing cannot answer a
  // second time.
  b.answered = true;
  EndDialog(b.dlg, id);
}

BOOL MsgBoxProc(HWND dlg, UINT message, WPARAM wParam, LPARAM) {
  Box* b = FindBox(dlg);
  // Messages sent while the dialog is still being created arrive before MessageBox has registered
  // it, and take the default handling.
  if (!b) return FALSE;
  if (message == WM_INITDIALOG) {
    SetFocus(GetDlgItem(dlg, b->defId));
    return FALSE;
  }
  if (message != WM_COMMAND || b->answered) return FALSE;
  int id = wParam;
  // Escape and Close answer Cancel where there is one, and OK in an OK box.
  if (id == IDCANCEL && !Has(*b, IDCANCEL) && b->ids.size() == 1 && b->ids[0] == IDOK) id = IDOK;
  // An id without a button, such as IDCANCEL in a Yes/No box, is swallowed and the box stays open.
  if (Has(*b, id)) Answer(*b, id);
  return TRUE;
}

// The order is both the left-to-right layout and the index that the default-button bits of the
// style select.
std::vector<int> ButtonsOf(UINT style) {
  switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL:
      return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
      return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL:
      return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
      return {IDYES, IDNO};
    case MB_RETRYCANCEL:
      return {IDRETRY, IDCANCEL};
  }
  // MB_OK and unknown types end here, so the list is never empty and MessageBox may index it.
  return {IDOK};
}

std::string Label(int id) {
  const char* utf8 = "OK";
  switch (id) {
    case IDCANCEL:
      utf8 = "キャンセル";
      break;
    case IDABORT:
      utf8 = "中止";
      break;
    case IDRETRY:
      utf8 = "再試行";
      break;
    case IDIGNORE:
      utf8 = "無視";
      break;
    case IDYES:
      utf8 = "はい";
      break;
    case IDNO:
      utf8 = "いいえ";
      break;
  }
  return kernel::Utf8ToCp932(utf8).value_or("?");
}

// The number goes to CreateSystemIcon; 0 means no icon and also lets the text start at the left
// margin.
int IconOf(UINT style) {
  switch (style & MB_ICONMASK) {
    case MB_ICONHAND:
      return 32513;
    case MB_ICONQUESTION:
      return 32514;
    case MB_ICONEXCLAMATION:
      return 32515;
    case MB_ICONASTERISK:
      return 32516;
  }
  return 0;
}

// "a\r\nb\n" gives "a", "b" and an empty line; empty text gives one empty line, so the box always
// has some text height.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out(1);
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // Testing single bytes is enough in CP932, as the second byte of a double-byte character is
    // never CR or LF.
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out.emplace_back();
    } else {
      out.back() += c;
    }
  }
  return out;
}

// Rounds up, 87 to 88, so that halving into dialog units loses no pixel.
int Even(int px) { return (px + 1) & ~1; }

}  // namespace

bool AnswerOpenMessageBox(run::AnswerPolicy policy) {
  if (g_boxes.empty() || policy == run::AnswerPolicy::Manual) return false;
  Box& b = g_boxes.back();
  // An answered box that is still closing stops the search; the boxes outside it must wait for
  // their turn.
  if (b.answered) return false;
  int id = IDOK;
  switch (policy) {
    case run::AnswerPolicy::Cancel:
      id = IDCANCEL;
      break;
    case run::AnswerPolicy::Retry:
      id = IDRETRY;
      break;
    case run::AnswerPolicy::Default:
      id = (b.style & MB_TYPEMASK) == MB_RETRYCANCEL ? IDCANCEL : IDOK;
      break;
    default:
      break;
  }
  // With the Cancel policy a Yes/No box has no Cancel button, so its default button is answered:
  // IDNO if the second one is the default.
  Answer(b, Has(b, id) ? id : b.defId);
  return true;
}

bool MessageBoxOpen() { return !g_boxes.empty(); }

// Only the records go; no dialog is ended here.
void FinishMessageBoxes() { g_boxes.clear(); }

}  // namespace user

using namespace user;

// Returns the id that ended the dialog, or 0 when there is no room for another modal loop or the
// dialog cannot be created.
int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style) {
  if (!RoomForModalLoop()) return 0;
  std::string body = text ? text : "";
  std::string title = caption ? caption : "Error";
  std::vector<std::string> lines = Lines(body);
  std::vector<int> ids = ButtonsOf(style);
  int icon = IconOf(style);

  // Layout in pixels (even, as dialog units are two pixels here).
  int textWidth = 0;
  for (const std::string& l : lines) textWidth = std::max(textWidth, TextWidth(l));
  int textHeight = (int)lines.size() * kLine;
  int textX = icon ? kMargin + 32 + kMargin : kMargin;
  // Text shorter than the icon is centred beside it: one 16 pixel line starts at 16 + (32 - 16) /
  // 2 = 24.
  int textY = kMargin + (icon && textHeight < 32 ? (32 - textHeight) / 2 : 0);
  int contentHeight = std::max(textHeight, icon ? 32 : 0);
  int buttonsWidth = (int)ids.size() * kButtonWidth + ((int)ids.size() - 1) * kGap;
  // Three buttons take 3 * 88 + 2 * 8 = 280 pixels, so such a box is at least 312 wide however
  // short its text.
  int width = Even(std::max(textX + textWidth + kMargin, buttonsWidth + 2 * kMargin));
  int buttonsY = kMargin + contentHeight + kMargin;
  int height = buttonsY + kButtonHeight + 12;
  // Style bits 8 to 11 hold the index. It is capped at the last button, so 0x200 on a Yes/No box
  // selects index 1.
  int defIndex = std::min((int)((style >> 8) & 0x0F), (int)ids.size() - 1);

  std::vector<RESOURCE_CONTROL> controls;
  std::vector<std::string> labels;
  // The controls keep c_str() pointers into this vector; without the reservation a growing vector
  // would move the strings and leave those pointers dangling.
  labels.reserve(ids.size());
  if (icon)
    controls.push_back(
        {"STATIC", "", kIconId, kMargin / 2, kMargin / 2, 16, 16, SS_ICON | WS_VISIBLE});
  for (size_t i = 0; i < lines.size(); ++i)
    controls.push_back({"STATIC", lines[i].c_str(), (WORD)(kTextId + i), (int16_t)(textX / 2),
                        (int16_t)((textY + (int)i * kLine) / 2),
                        (int16_t)(Even(TextWidth(lines[i]) + 8) / 2), (int16_t)(kLine / 2),
                        SS_LEFT | SS_NOPREFIX | WS_VISIBLE});
  int x = ((width - buttonsWidth) / 2) & ~1;
  for (size_t i = 0; i < ids.size(); ++i) {
    labels.push_back(Label(ids[i]));
    DWORD bs = ((int)i == defIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | WS_TABSTOP | WS_VISIBLE;
    controls.push_back({"BUTTON", labels.back().c_str(), (WORD)ids[i],
                        (int16_t)((x + (int)i * (kButtonWidth + kGap)) / 2),
                        (int16_t)(buttonsY / 2), (int16_t)(kButtonWidth / 2),
                        (int16_t)(kButtonHeight / 2), bs});
  }
  // The template gives the client size; the frame is added only to centre the whole window on the
  // screen.
  int frameWidth = width + 2 * frame::kThick,
      frameHeight = height + 2 * frame::kThick + frame::kCaption;
  int sx = std::max(0, (GetSystemMetrics(SM_CXSCREEN) - frameWidth) / 2);
  int sy = std::max(0, (GetSystemMetrics(SM_CYSCREEN) - frameHeight) / 2);
  RESOURCE_DIALOG t{"",
                    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_ABSALIGN,
                    (int16_t)(sx / 2),
                    (int16_t)(sy / 2),
                    (int16_t)(width / 2),
                    (int16_t)(height / 2),
                    title.c_str(),
                    0,
                    nullptr,
                    controls.data(),
                    (WORD)controls.size()};

  HWND dlg = CreateDialogFromTemplate(0, &t, owner && IsWindow(owner) ? owner : 0, MsgBoxProc);
  if (!dlg) return 0;
  HICON iconHandle = icon ? CreateSystemIcon(MAKEINTRESOURCE(icon)) : 0;
  if (iconHandle) SendDlgItemMessage(dlg, kIconId, STM_SETICON, iconHandle, 0);
  // Registered before the modal loop starts, since MsgBoxProc and AnswerOpenMessageBox find the
  // box through this list.
  g_boxes.push_back(Box{dlg, style, ids, ids[defIndex], false});

  runtime::TellMessageBox({owner, style, title, body});
  char styleText[8];
  std::snprintf(styleText, sizeof styleText, "0x%04X", style);
  run::LogEvent("messagebox owner=" + run::WindowName(owner) + " style=" + styleText +
                " caption=" + run::QuoteText(title) + " text=" + run::QuoteText(body));
  int result = RunModal(dlg, owner && IsWindow(owner) ? owner : 0, 0);
  // Removed by handle, because nested boxes or FinishMessageBoxes may have changed the list during
  // the loop.
  g_boxes.erase(
      std::remove_if(g_boxes.begin(), g_boxes.end(), [&](const Box& b) { return b.dlg == dlg; }),
      g_boxes.end());
  if (iconHandle) gdi::DestroyIcon(iconHandle);
  run::LogEvent("answer " + std::to_string(result));
  return result;
}

void MessageBeep(UINT type) { run::LogEvent("beep " + std::to_string(type)); }
