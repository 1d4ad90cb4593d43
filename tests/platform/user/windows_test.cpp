// Windows and classes: creation and destruction order, subclassing, re-parenting,
// window words, lookups, planned failures and the live-object counts.
#include "user_fixture.h"

namespace usertest {
namespace {

using Windows = UserTest;

TEST_F(Windows, CreationSendsItsMessagesInOrder) {
  // Without WS_VISIBLE the window is not shown, so no showing, activation or painting messages
  // join the five listed.
  HWND w = Top(10, 20, 200, 100, WS_OVERLAPPED);
  ASSERT_NE(w, 0);
  std::vector<UINT> expected{WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE};
  EXPECT_EQ(MessagesOf(w), expected);
  char text[16];
  EXPECT_EQ(GetWindowText(w, text, sizeof text), 3);
  EXPECT_STREQ(text, "top");
}

TEST_F(Windows, CreationFailsWhenCreateAnswersMinusOne) {
  // Returning true makes the value in *r the answer, so creation sees -1. Returning false leaves
  // the earlier creation messages to DefWindowProc.
  Answer() = [](HWND, UINT m, WPARAM, LPARAM, LRESULT* r) {
    if (m != WM_CREATE) return false;
    *r = -1;
    return true;
  };
  EXPECT_EQ(Top(0, 0, 50, 50), 0);
  // The kind must be missing from the map altogether: a refused window leaves no live object
  // behind.
  EXPECT_EQ(testing_controls::LiveObjects().count("window"), 0u);
}

TEST_F(Windows, DestroyTellsTheWindowBeforeItsChildrenAndEndsWithNcDestroy) {
  HWND top = Top(0, 0, 300, 200);
  HWND child = Child(top, 0, 0, 50, 50);
  HWND grandchild = Child(child, 0, 0, 10, 10);
  Log().clear();
  ASSERT_TRUE(DestroyWindow(top));
  std::vector<std::pair<HWND, UINT>> order;
  for (const Seen& s : Log())
    if (s.message == WM_DESTROY || s.message == WM_NCDESTROY) order.push_back({s.hwnd, s.message});
  // WM_DESTROY travels down from the top window and WM_NCDESTROY comes back up, so a parent's
  // WM_NCDESTROY arrives only after its children are gone.
  std::vector<std::pair<HWND, UINT>> expected{{top, WM_DESTROY},        {child, WM_DESTROY},
                                              {grandchild, WM_DESTROY}, {grandchild, WM_NCDESTROY},
                                              {child, WM_NCDESTROY},    {top, WM_NCDESTROY}};
  EXPECT_EQ(order, expected);
  for (HWND h : {top, child, grandchild}) EXPECT_FALSE(IsWindow(h));
}

// A subclass procedure that counts what it sees and passes everything on.
WNDPROC g_saved;
// Global because a window procedure gets no context of its own; the test resets it before use.
int g_subclassed;
LRESULT SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER + 7) ++g_subclassed;
  return CallWindowProc(g_saved, hwnd, message, wParam, lParam);
}

TEST_F(Windows, SubclassingThroughAProcedureInstanceAndRestoring) {
  HWND w = Top(0, 0, 100, 100);
  g_subclassed = 0;
  FARPROC instance = MakeProcInstance((FARPROC)SubclassProc, kInstance);
  // Must be saved before the new procedure is installed, since SubclassProc passes every message
  // on through g_saved.
  g_saved = (WNDPROC)GetWindowLong(w, GWL_WNDPROC);
  EXPECT_EQ(g_saved, (WNDPROC)RecordingProc);
  EXPECT_EQ(SetWindowLong(w, GWL_WNDPROC, (LONG_PTR)instance), (LONG_PTR)RecordingProc);
  Log().clear();
  SendMessage(w, WM_USER + 7, 1, 2);
  EXPECT_EQ(g_subclassed, 1);
  EXPECT_EQ(Count(w, WM_USER + 7), 1);  // passed on to the window's own procedure
  // The old procedure goes back before the instance is freed; otherwise the window would still
  // point at a freed instance when the next message arrives. That message then raises only the
  // log's count, to 2, and leaves g_subclassed at 1.
  SetWindowLong(w, GWL_WNDPROC, (LONG_PTR)g_saved);
  FreeProcInstance(instance);
  SendMessage(w, WM_USER + 7, 1, 2);
  EXPECT_EQ(g_subclassed, 1);
  EXPECT_EQ(Count(w, WM_USER + 7), 2);
}

TEST_F(Windows, SetParentAndMoveWindowMakeAChildCoverAnotherWindowsClientArea) {
  // A framed host, so its client area does not start at the window's corner and a mix-up of the
  // two origins would show.
  HWND host = Top(40, 30, 300, 200, WS_OVERLAPPED | WS_VISIBLE);
  HWND hidden = Top(0, 0, 100, 100, WS_OVERLAPPED);
  HWND screen = Child(hidden, 0, 0, 0, 0);
  ASSERT_EQ(SetParent(screen, host), hidden);
  EXPECT_EQ(GetParent(screen), host);
  RECT client;
  GetClientRect(host, &client);
  Log().clear();
  // Coordinates are relative to the new parent's client area, so the client rectangle of `host`
  // can be passed on as it is.
  MoveWindow(screen, client.left, client.top, client.right, client.bottom, TRUE);
  RECT hostClient, screenRect;
  GetWindowRect(screen, &screenRect);
  POINT origin{0, 0};
  ClientToScreen(host, &origin);
  // Client width and height added to the client origin on screen give the rectangle that
  // GetWindowRect should report for the child.
  hostClient = {origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
  EXPECT_TRUE(EqualRect(&hostClient, &screenRect));
  ASSERT_EQ(Count(screen, WM_SIZE), 1);
  for (const Seen& s : Log()) {
    if (s.hwnd == screen && s.message == WM_SIZE) {
      EXPECT_EQ(s.lParam, MAKELPARAM(client.right, client.bottom));
    }
  }
  // The child was created under a parent that is not shown; under the visible host it must be
  // found in front of the host's own client area.
  EXPECT_EQ(WindowFromPoint(POINT{origin.x + 5, origin.y + 5}), screen);
  EXPECT_TRUE(IsChild(host, screen));
  EXPECT_FALSE(IsChild(hidden, screen));
}

TEST_F(Windows, ClassesBelongToTheirModuleAndDuplicatesFail) {
  WNDCLASS wc{};
  wc.lpfnWndProc = RecordingProc;
  wc.hInstance = kInstance;
  wc.lpszClassName = "usertest";  // names compare without case
  EXPECT_EQ(RegisterClass(&wc), 0);
  // A class is known by name and module together, so the name refused for kInstance is free for
  // another instance.
  wc.hInstance = kInstance + 1;
  EXPECT_NE(RegisterClass(&wc), 0);
  WNDCLASS info{};
  ASSERT_TRUE(GetClassInfo(kInstance, kClass, &info));
  EXPECT_EQ(info.lpfnWndProc, (WNDPROC)RecordingProc);
  EXPECT_FALSE(GetClassInfo(kInstance, "NoSuchClass", &info));
  EXPECT_EQ(CreateWindow("NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, 0, 0, kInstance, nullptr), 0);
  HWND w = Top(0, 0, 10, 10);
  EXPECT_FALSE(UnregisterClass(kClass, kInstance));  // it has a window
  // Once its last window is gone, the class can be unregistered.
  DestroyWindow(w);
  EXPECT_TRUE(UnregisterClass(kClass, kInstance));
}

TEST_F(Windows, WindowWordsAndLongsStayInsideTheExtraBytes) {
  WNDCLASS wc{};
  wc.lpfnWndProc = RecordingProc;
  wc.hInstance = kInstance;
  // Six bytes allow words at offsets 0 to 4 and longs at 0 to 2. The test puts a long in bytes 0
  // to 3 and a word in bytes 4 and 5, so they do not overlap; both setters answer 0, the bytes'
  // first value.
  wc.cbWndExtra = 6;
  wc.lpszClassName = "Extra";
  ASSERT_NE(RegisterClass(&wc), 0);
  HWND top = Top(0, 0, 100, 100);
  HWND w = CreateWindow("Extra", "", WS_CHILD, 0, 0, 5, 5, top, (HMENU)42, kInstance, nullptr);
  EXPECT_EQ(GetWindowWord(w, GWW_ID), 42);
  EXPECT_EQ(GetDlgCtrlID(w), 42);
  EXPECT_EQ(GetWindowWord(w, GWW_HWNDPARENT), top);
  EXPECT_EQ(GetDlgItem(top, 42), w);
  EXPECT_EQ(SetWindowWord(w, 4, 0xBEEF), 0);
  EXPECT_EQ(GetWindowWord(w, 4), 0xBEEF);
  EXPECT_EQ(SetWindowLong(w, 0, 0x12345678), 0);
  EXPECT_EQ(GetWindowLong(w, 0), 0x12345678);
  // The low word is stored first, so 0x12345678 has 0x5678 at offset 0 and 0x1234 at offset 2.
  EXPECT_EQ(GetWindowWord(w, 2), 0x1234);
  // Past the end nothing is read or written.
  EXPECT_EQ(SetWindowWord(w, 5, 1), 0);
  EXPECT_EQ(GetWindowLong(w, 4), 0);
  EXPECT_EQ(GetWindowWord(w, -100), 0);
}

TEST_F(Windows, FindWindowByClassAndTitle) {
  HWND a = Top(0, 0, 10, 10);
  SetWindowText(a, "alpha");
  // Created after `a` and so above it, which decides the search by class alone further down.
  HWND b = Top(0, 0, 10, 10);
  SetWindowText(b, "beta");
  EXPECT_EQ(FindWindow(kClass, "alpha"), a);
  EXPECT_EQ(FindWindow(nullptr, "beta"), b);
  EXPECT_EQ(FindWindow("USERTEST", nullptr), b);  // the topmost one
  EXPECT_EQ(FindWindow(kClass, "gamma"), 0);
}

TEST_F(Windows, GeometryAndCoordinates) {
  HWND top = Top(100, 50, 200, 150, WS_POPUP | WS_VISIBLE);
  HWND child = Child(top, 10, 20, 30, 40);
  RECT r;
  GetWindowRect(child, &r);
  EXPECT_EQ(r.left, 110);
  EXPECT_EQ(r.top, 70);
  GetClientRect(child, &r);
  EXPECT_EQ(r.right, 30);
  EXPECT_EQ(r.bottom, 40);
  // The child's client origin is (110, 70) on screen, so (1, 2) becomes (111, 72). Taking off the
  // top window's origin, (100, 50), leaves (11, 22).
  POINT p{1, 2};
  ClientToScreen(child, &p);
  EXPECT_EQ(p.x, 111);
  EXPECT_EQ(p.y, 72);
  ScreenToClient(top, &p);
  EXPECT_EQ(p.x, 11);
  EXPECT_EQ(p.y, 22);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 640);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 480);
  HWND framed = Top(0, 0, 200, 100, WS_OVERLAPPED);
  GetClientRect(framed, &r);
  EXPECT_LT(r.bottom, 100 - GetSystemMetrics(SM_CYCAPTION) + 2);
}

TEST_F(Windows, PlannedFailures) {
  // A planned failure is used up by one call: the first creation fails and the next succeeds. The
  // same holds for RegisterClass below, where the failed attempt must not leave the name taken.
  testing_controls::FailCall(testing_controls::Fault::CreateWindow);
  EXPECT_EQ(Top(0, 0, 10, 10), 0);
  EXPECT_NE(Top(0, 0, 10, 10), 0);
  testing_controls::FailCall(testing_controls::Fault::RegisterClass);
  WNDCLASS wc{};
  wc.lpfnWndProc = RecordingProc;
  wc.hInstance = kInstance;
  wc.lpszClassName = "Other";
  EXPECT_EQ(RegisterClass(&wc), 0);
  EXPECT_NE(RegisterClass(&wc), 0);
}

TEST_F(Windows, LiveCountsReturnToZero) {
  auto before = testing_controls::LiveObjects();
  HWND top = Top(0, 0, 200, 200);
  Child(top, 0, 0, 10, 10);
  SetTimer(top, 1, 10, nullptr);
  // FALSE asks for the window's own copy of the system menu, which is the extra menu counted
  // below.
  GetSystemMenu(top, FALSE);
  HDC dc = GetDC(top);
  // A copy of the counts, not const, so that operator[] reads a kind with no live objects as 0.
  auto during = testing_controls::LiveObjects();
  EXPECT_EQ(during["window"], before["window"] + 2);
  EXPECT_EQ(during["timer"], before["timer"] + 1);
  EXPECT_EQ(during["menu"], before["menu"] + 1);
  ReleaseDC(top, dc);
  // Must also free the child, the timer and the menu copy, none of which the test releases itself.
  DestroyWindow(top);
  UnregisterClass(kClass, kInstance);
  // Kinds without live objects are not listed, so any entry left is a leak and is reported by name
  // and count.
  for (auto [kind, count] : testing_controls::LiveObjects()) ADD_FAILURE() << kind << " " << count;
}

}  // namespace
}  // namespace usertest
