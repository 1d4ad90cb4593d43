// Every test of this program runs on one headless run with a 24-bit display.
#include "support.h"

namespace {

const auto* const kRun = ::testing::AddGlobalTestEnvironment(new picture_test::PictureRun(24));

}  // namespace
