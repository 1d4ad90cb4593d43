// One headless run for all services tests, drive C mapped to a scratch
// directory that is also the current directory.
#include <optional>

#include "services_run.h"
#include "tests/support/scratch_dir.h"

namespace services_test {

std::string scratchHost;
std::vector<std::string> events;

namespace {

class ServicesRun : public ::testing::Environment {
 public:
  void SetUp() override {
    std::string dir = scratch_.emplace().path().string();
    scratchHost = dir + "/";
    run::Settings settings;
    settings.drives = {{'C', dir}};
    settings.workDir = dir;
    settings.windowsDir = dir;
    settings.systemDir = dir;
    settings.programDir = dir;
    run::Start(settings);
    run::SetEventSink([](const std::string& line) { events.push_back(line); });
    lstrcpy(szAppCaption, "Dorvik");
    lstrcpy(szNoMemoryText, "no memory");
  }
  void TearDown() override {
    run::Finish();
    scratch_.reset();
  }

 private:
  std::optional<testsupport::ScratchDir> scratch_;
};

const auto* const kRun = ::testing::AddGlobalTestEnvironment(new ServicesRun);

}  // namespace
}  // namespace services_test
