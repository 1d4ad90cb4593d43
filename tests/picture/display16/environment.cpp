// The tests of this program run on one headless run with a 16-bit display.
#include "../support.h"

namespace {

const auto* const kRun = ::testing::AddGlobalTestEnvironment(new picture_test::PictureRun(16));

}  // namespace
