// A run whose drive C is a fresh temporary directory:
//   C:\WORK (current directory), C:\WINDOWS, C:\WINDOWS\SYSTEM, C:\PROG.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/scratch_dir.h"
#include "win16/run.h"
#include "win16/testing.h"

// Lays out a scratch directory on the host and leaves the start of the run to the test, which can
// first write files or alter the settings. SetUp only makes the directories that DefaultSettings
// names, so StartRun must come before calls that need a running program. TearDown ends the run if
// StartRun was reached, and clears injected faults so that none reaches the next test.
class KernelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* dir : {"work", "windows/system", "prog"})
      std::filesystem::create_directories(root_ + "/" + dir);
  }

  void TearDown() override {
    // A test may already have called Finish itself; started_ stays true then, and Finish runs
    // again here.
    if (started_) run::Finish();
    testing_controls::ClearFaults();
  }

  run::Settings DefaultSettings() const {
    run::Settings s;
    s.drives = {{'C', root_}};
    s.workDir = root_ + "/work";
    s.windowsDir = root_ + "/windows";
    s.systemDir = root_ + "/windows/system";
    s.programDir = root_ + "/prog";
    return s;
  }

  void StartRun() { StartRun(DefaultSettings()); }
  void StartRun(const run::Settings& s) {
    run::Start(s);
    started_ = true;
  }

  // Writes a host file below the temporary root, making its directories.
  std::string Write(const std::string& relative, const std::string& content) {
    std::filesystem::path p = root_ + "/" + relative;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << content;
    return p.string();
  }

  std::string Read(const std::string& relative) const {
    std::ifstream in(root_ + "/" + relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  int Live(const char* kind) const {
    auto counts = testing_controls::LiveObjects();
    auto it = counts.find(kind);
    return it == counts.end() ? 0 : it->second;
  }

  // Must stay declared before root_, whose initializer reads its path.
  testsupport::ScratchDir scratch_;
  std::string root_ = scratch_.path().string();
  bool started_ = false;
};
