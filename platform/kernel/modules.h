// Modules and their resources, as the rest of the platform sees them.
#pragma once

#include "win16/resources.h"

namespace kernel {

const RESOURCE_MODULE* ModuleResources(HINSTANCE instance);  // 0 if unknown
// Lookups by name (a text, case-insensitive, or MAKEINTRESOURCE); 0 if absent.
const RESOURCE_DIALOG* FindDialogResource(HINSTANCE instance, LPCSTR name);
const RESOURCE_BLOB* FindBitmapResource(HINSTANCE instance, LPCSTR name);
const RESOURCE_BLOB* FindIconResource(HINSTANCE instance, LPCSTR name);
// Called by run::FreeModule when the last instance of a module is released,
// so that the layers above free what they keep for it (classes, icons).
void SetModuleReleaseHandler(void (*handler)(const RESOURCE_MODULE* module));

}  // namespace kernel
