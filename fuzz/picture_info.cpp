// dorvik-picpack's `info` on whole files: the header fields and Dorvik's
// verdict, written out as JSON. Nothing may be left behind.
#include <algorithm>

#include "harness.h"
#include "tools/picpack/info.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartProgramPastFirstBox();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::LeakCheck leaks;
  fuzz::WriteScratch("p.pic", {reinterpret_cast<const char*>(data), size});
  nlohmann::ordered_json info =
      picpack::Describe((fuzz::scratchHost / "p.pic").string(),
                        picpack::Bytes(data, data + std::min(size, picpack::kFieldsEnd)), size);
  info.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  fuzz::ResetProgram();  // also idles, which ends the count of boxes answered in a row
  leaks.Verify();
  return 0;
}
