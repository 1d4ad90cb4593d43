// The C++ source that defines a module's resources as constant data.
#pragma once

#include <string>

#include "script.h"

namespace rc {

std::string EmitModule(const Module& module, const std::string& moduleName,
                       const std::string& symbol);

}  // namespace rc
