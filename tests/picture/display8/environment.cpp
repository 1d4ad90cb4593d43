// The tests of this program run on one headless run with an 8-bit display.
#include "../support.h"

namespace {

const auto* const kRun = ::testing::AddGlobalTestEnvironment(new picture_test::PictureRun(8));

}  // namespace
