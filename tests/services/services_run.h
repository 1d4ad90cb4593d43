// The services' tests share one headless run whose drive C is a scratch
// directory; files are written there and named by their DOS paths.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/app.h"
#include "services/services.h"
#include "win16/run.h"
#include "win16/testing.h"

namespace services_test {

extern std::string scratchHost;          // host directory, with a trailing slash
extern std::vector<std::string> events;  // the run's event log since the last clear

inline std::string DosPath(const std::string& name) { return "c:\\" + name; }

inline void WriteHostFile(const std::string& name, const std::string& content) {
  std::ofstream(scratchHost + name, std::ios::binary) << content;
}

inline std::string ReadHostFile(const std::string& name) {
  std::ifstream in(scratchHost + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline int Live(const char* kind) {
  auto counts = testing_controls::LiveObjects();
  auto it = counts.find(kind);
  return it == counts.end() ? 0 : it->second;
}

// Every test starts with free slots, no planned faults and an empty log, and
// must leave no slot open and no block behind.
class ServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetFileSlots();
    events.clear();
    globalsBefore_ = Live("global");
  }
  void TearDown() override {
    CloseAllFileSlots();
    testing_controls::ClearFaults();
    run::SetAnswerPolicy(run::AnswerPolicy::Default);
    EXPECT_EQ(Live("file"), 0);
    EXPECT_EQ(Live("global"), globalsBefore_);
  }

 private:
  int globalsBefore_ = 0;
};

}  // namespace services_test
