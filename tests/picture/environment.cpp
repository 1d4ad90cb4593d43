// Every test of this program runs on one headless run with a 24-bit display.
#include "support.h"

namespace {

class PictureRun : public ::testing::Environment {
 public:
  void SetUp() override { picture_test::StartPictureRun(24); }
};

const auto* const kRun = ::testing::AddGlobalTestEnvironment(new PictureRun);

}  // namespace
