// The tests of this program run on one headless run with a 16-bit display.
#include "../support.h"

namespace {

class PictureRun : public ::testing::Environment {
 public:
  void SetUp() override { picture_test::StartPictureRun(16); }
};

const auto* const kRun = ::testing::AddGlobalTestEnvironment(new PictureRun);

}  // namespace
