// One headless run for all services tests, drive C mapped to a scratch
// directory that is also the current directory.
#include <unistd.h>

#include "services_run.h"

namespace services_test {

std::string scratchHost;
std::vector<std::string> events;

namespace {

class ServicesRun : public ::testing::Environment {
 public:
  void SetUp() override {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("dorvik-services-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    scratchHost = dir.string() + "/";
    run::Settings settings;
    settings.drives = {{'C', dir.string()}};
    settings.workDir = dir.string();
    settings.windowsDir = dir.string();
    settings.systemDir = dir.string();
    settings.programDir = dir.string();
    run::Start(settings);
    run::SetEventSink([](const std::string& line) { events.push_back(line); });
    lstrcpy(szAppCaption, "Dorvik");
    lstrcpy(szNoMemoryText, "no memory");
  }
  void TearDown() override {
    run::Finish();
    std::filesystem::remove_all(scratchHost);
  }
};

const auto* const kRun = ::testing::AddGlobalTestEnvironment(new ServicesRun);

}  // namespace
}  // namespace services_test
