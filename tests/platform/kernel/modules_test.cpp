/*
 * Checks lookup of strings, bitmaps, icons and dialogs, module handles and file names, procedure
 * instances, the mode flags and the random numbers. The tables at the top form one hand-made
 * module, which tests load into a started run with run::LoadModule. The lookup tests compare
 * pointers with the addresses of those tables, so they also show that the tables themselves are
 * handed out and not copies. Handles and procedure instances are released inside the tests, since
 * several checks depend on what is still alive.
 */
#include <string>

#include "kernel/modules.h"
#include "kernel/procinstance.h"
#include "kernel_fixture.h"
#include "windows.h"

namespace {

// Id 9 exists with an empty text, which LoadString answers with 0 just as it does for an id that
// is not there.
const RESOURCE_STRING kStrings[] = {
    {2, "Dorvik"},
    {8,
     "\x83\x81\x83\x82\x83\x8a\x82\xaa\x91\xab\x82\xe8\x82\xdc\x82\xb9\x82\xf1"},  // メモリが足りません
    {9, ""},
};
const BYTE kPixels[4] = {1, 2, 3, 4};
// The name "#5" stands for the number 5, so MAKEINTRESOURCE(5) and the text "#5" must lead to the
// same entry.
const RESOURCE_BLOB kBitmaps[] = {{"KEL_LOGO", kPixels, 4}, {"#5", kPixels, 2}};
const RESOURCE_BLOB kIcons[] = {{"ICON_1", kPixels, 3}};
const RESOURCE_DIALOG kDialogs[] = {
    {"DLG_ABOUT", 0, 0, 0, 100, 50, "About", 0, nullptr, nullptr, 0}};
// The name equals that of kDialogs[0] except for case, so an override matches it and only the
// pointer tells the two apart.
const RESOURCE_DIALOG kReplacement = {"dlg_about", 0, 0, 0, 10, 5, "Other", 0, nullptr, nullptr, 0};
const RESOURCE_MODULE kModule = {"Dorvik", kStrings, 3, kBitmaps, 2, kIcons, 1, kDialogs, 1};

using ModulesTest = KernelTest;

// The two results differ so that a call through an instance shows which procedure it reached.
LRESULT Procedure(HWND, UINT, WPARAM, LPARAM) { return 7; }
LRESULT Other(HWND, UINT, WPARAM, LPARAM) { return 8; }

}  // namespace

TEST_F(ModulesTest, StringsCutToTheBufferAndNeverSplitACharacter) {
  StartRun();
  HINSTANCE h = run::LoadModule(&kModule);
  char buf[64];
  EXPECT_EQ(LoadString(h, 2, buf, sizeof buf), 6);
  EXPECT_STREQ(buf, "Dorvik");
  // The size includes the closing zero, the result does not: 4 bytes hold "Dor" and its zero, and
  // 3 is returned.
  EXPECT_EQ(LoadString(h, 2, buf, 4), 3);
  EXPECT_STREQ(buf, "Dor");
  // Nine characters of two bytes each give 18: lengths count bytes, not characters.
  EXPECT_EQ(LoadString(h, 8, buf, sizeof buf), 18);
  EXPECT_EQ(run::Cp932ToUtf8(buf), "メモリが足りません");
  EXPECT_EQ(LoadString(h, 8, buf, 6), 4);  // five bytes would split the third character
  EXPECT_STREQ(buf, "\x83\x81\x83\x82");
  EXPECT_EQ(LoadString(h, 9, buf, sizeof buf), 0);
  EXPECT_EQ(LoadString(h, 77, buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(LoadString(0, 2, buf, sizeof buf), 0);
  run::FreeModule(h);
}

TEST_F(ModulesTest, ResourcesByNameOrNumber) {
  StartRun();
  HINSTANCE h = run::LoadModule(&kModule);
  EXPECT_EQ(kernel::ModuleResources(h), &kModule);
  EXPECT_EQ(kernel::FindBitmapResource(h, "kel_logo"), &kBitmaps[0]);
  EXPECT_EQ(kernel::FindBitmapResource(h, MAKEINTRESOURCE(5)), &kBitmaps[1]);
  EXPECT_EQ(kernel::FindBitmapResource(h, "#5"), &kBitmaps[1]);
  // Each kind has its own names: an icon's name finds no bitmap.
  EXPECT_EQ(kernel::FindBitmapResource(h, "ICON_1"), nullptr);
  EXPECT_EQ(kernel::FindIconResource(h, "Icon_1"), &kIcons[0]);
  EXPECT_EQ(kernel::FindDialogResource(h, "Dlg_About"), &kDialogs[0]);
  testing_controls::OverrideDialogResource(h, &kReplacement);
  EXPECT_EQ(kernel::FindDialogResource(h, "DLG_ABOUT"), &kReplacement);
  EXPECT_EQ(kernel::FindDialogResource(h, nullptr), nullptr);
  run::FreeModule(h);
  // After the module is freed its handle must find nothing, even though the tables still exist.
  EXPECT_EQ(kernel::ModuleResources(h), nullptr);
  EXPECT_EQ(kernel::FindBitmapResource(h, "KEL_LOGO"), nullptr);
}

TEST_F(ModulesTest, SecondInstanceSharesTheModule) {
  StartRun();
  HINSTANCE first = run::LoadModule(&kModule);
  HINSTANCE second = run::LoadModule(&kModule);
  ASSERT_NE(first, 0);
  EXPECT_NE(second, first);
  EXPECT_EQ(kernel::ModuleResources(second), &kModule);
  // While both instances are loaded the name gives the first one; once that is freed, the same
  // name gives the second.
  EXPECT_EQ(GetModuleHandle("DORVIK"), first);
  EXPECT_EQ(GetModuleHandle("c:\\prog\\dorvik.exe"), first);
  EXPECT_EQ(GetModuleHandle("other"), 0);
  char path[145];
  // The drive table maps C to the temporary root, so programDir shows up as C:\PROG. The 18
  // characters are counted without the closing zero.
  EXPECT_EQ(GetModuleFileName(second, path, sizeof path), 18);
  EXPECT_STREQ(path, "C:\\PROG\\DORVIK.EXE");
  run::FreeModule(first);
  EXPECT_EQ(GetModuleHandle("Dorvik"), second);
  run::FreeModule(second);
  EXPECT_EQ(GetModuleHandle("Dorvik"), 0);
}

TEST_F(ModulesTest, ProcedureInstancesAreCountedDistinctValues) {
  StartRun();
  HINSTANCE h = run::LoadModule(&kModule);
  auto proc = reinterpret_cast<FARPROC>(&Procedure);
  FARPROC a = MakeProcInstance(proc, h);
  // The same procedure and module again must give another value, so that each instance can be
  // freed by itself.
  FARPROC b = MakeProcInstance(proc, h);
  FARPROC c = MakeProcInstance(reinterpret_cast<FARPROC>(&Other), h);
  ASSERT_NE(a, nullptr);
  EXPECT_NE(a, proc);
  EXPECT_NE(a, b);
  EXPECT_EQ(Live("procinstance"), 3);
  // An instance is not the address of its procedure, so it goes through Resolve before it can be
  // called.
  EXPECT_EQ(kernel::Resolve(reinterpret_cast<WNDPROC>(a))(0, 0, 0, 0), 7);
  EXPECT_EQ(kernel::Resolve(reinterpret_cast<WNDPROC>(c))(0, 0, 0, 0), 8);
  EXPECT_EQ(kernel::ResolveProc(proc), proc);  // a plain procedure
  FreeProcInstance(a);
  FreeProcInstance(b);
  FreeProcInstance(c);
  EXPECT_EQ(Live("procinstance"), 0);
  FARPROC d = MakeProcInstance(proc, h);
  EXPECT_NE(d, a);  // a freed value is not handed out again soon
  FreeProcInstance(d);

  testing_controls::FailCall(testing_controls::Fault::MakeProcInstance);
  // The armed fault makes this call fail, and a failed call must not add to the live count.
  EXPECT_EQ(MakeProcInstance(proc, h), nullptr);
  EXPECT_EQ(Live("procinstance"), 0);
  run::FreeModule(h);
}

TEST_F(ModulesTest, CallingAFreedInstanceStopsTheRun) {
  StartRun();
  FARPROC a = MakeProcInstance(reinterpret_cast<FARPROC>(&Procedure), 0);
  FreeProcInstance(a);
  // EXPECT_DEATH runs the call in a child process, so the test program survives, and looks for the
  // text in what the child wrote to stderr.
  EXPECT_DEATH(kernel::ResolveProc(a), "freed procedure instance");
}

TEST_F(ModulesTest, WindowsModeComesFromTheRun) {
  struct {
    run::WinMode mode;
    DWORD flags;
  } cases[] = {{run::WinMode::Enhanced, WF_ENHANCED | WF_PMODE | WF_CPU386},
               {run::WinMode::Standard, WF_STANDARD | WF_PMODE},
               {run::WinMode::Real, 0}};
  for (auto& c : cases) {
    // The mode is part of the settings given to run::Start, so each case needs a run of its own.
    run::Settings s = DefaultSettings();
    s.mode = c.mode;
    StartRun(s);
    EXPECT_EQ(GetWinFlags(), c.flags);
    run::Finish();
  }
  // The loop has already finished each run; with the flag cleared, TearDown does not call
  // run::Finish once more.
  started_ = false;
}

TEST_F(ModulesTest, RandomNumbersAreFifteenBitsAndTheRunSeedWins) {
  // Joins 50 numbers into one text, so that a single comparison covers the whole sequence drawn
  // from a seed.
  auto draw = [](unsigned seed) {
    rtl_srand(seed);
    std::string values;
    for (int i = 0; i < 50; ++i) {
      int r = rtl_rand();
      EXPECT_GE(r, 0);
      EXPECT_LE(r, 32767);
      values += std::to_string(r) + ",";
    }
    return values;
  };
  StartRun();
  EXPECT_NE(draw(1), draw(2));
  EXPECT_EQ(draw(3), draw(3));
  run::Finish();
  run::Settings s = DefaultSettings();
  s.seed = 7;
  StartRun(s);
  EXPECT_EQ(draw(1), draw(2));  // the program's seed is ignored
  long t = 0;
  // EXPECT_EQ takes t by reference, so the comparison sees the value that rtl_time has stored in
  // it.
  EXPECT_EQ(rtl_time(&t), t);
  EXPECT_GT(t, 0);
}
