// The run without a script: the host shows FILE.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/driver.h"
#include "host/options.h"

namespace host {

// The steps that show FILE: a host window with a 640 x 480 client area,
// attach, show. They have no script line.
std::vector<Step> ShowingSteps(const std::string& file);

// The steps of a run without a script: a host window with a 640 x 480 client
// area, attach, show FILE, start --record; headless, then wait --run
// milliseconds, end the recording and save --snapshot. Headless, the source also tells whether FILE
// was shown: it was not when Dorvik raised a message box while showing it, or announced no new
// picture to the host for a picture (the display refused the bitmap, or the name was too long for
// Dorvik to take) or for a script that Dorvik ignores because no "Rud Data" line starts it (no
// message says why). Why not is reported on standard error, naming FILE.
class ShowFileSource : public ScriptSource {
 public:
  explicit ShowFileSource(const Options& options);
  Next NextStep(bool block, Step* step) override;
  void BoxShown(const run::MessageBoxShown& box) override;
  void CommandReceived(WPARAM id) override;
  void StepSettled(const Step& step) override;
  // Why FILE was not shown (a message box's text in double quotes), or nothing.
  const std::optional<std::string>& NotShown() const { return notShown_; }

 private:
  std::string file_;      // as the user named it
  std::string hostPath_;  // the absolute path shown
  bool watch_;            // headless
  bool showing_ = false;
  std::optional<std::string> box_;  // the text of the first box raised while showing
  bool announced_ = false;          // a new picture was announced to the host
  std::optional<std::string> notShown_;
};

// The folder of the demo scene (demo.rud and the scenes it leads to), found
// beside the executable: PREFIX/share/dorvik for PREFIX/bin/dorvik, or the
// share/dorvik that a build makes beside its executables. Nothing, with the
// reason in error, when it is not there.
std::optional<std::string> DemoFolder(std::string* error);

// Runs Dorvik showing FILE. The exit status is RunSession's, except that a
// headless run whose FILE was not shown ends with kNotShownStatus where it
// would have ended with 0.
int RunShowFile(const Options& options);
constexpr int kNotShownStatus = 1;

}  // namespace host
