// DOS drives and paths over the host file system. Each mapped drive letter
// names a host directory; each drive has a current directory. DOS paths are
// code page 932 texts; host paths are UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kernel {

// A name without drive or directory, which OpenFile looks for on its search path.
bool IsBareName(std::string_view path);
// The full form of a DOS path ("C:\DIR\NAME.EXT", upper case), completed with
// the current drive and directory. Nothing for a path that climbs above its
// drive's root through "..".
std::optional<std::string> FullDosPath(std::string_view path);
// The host path of a DOS path, completed as FullDosPath does. Each component
// that exists is matched without regard to case; the rest are taken as
// written (for files about to be made). Nothing when the path climbs above
// its root, the drive is not mapped or a name cannot be converted.
std::optional<std::string> HostPathOf(std::string_view dosPath);
// The current directory of the current drive, in full form.
std::string CurrentDirectory();
// The Windows, system and program directories, in full form.
std::string WindowsDirectory();
std::string SystemDirectory();
std::string ProgramDirectory();

}  // namespace kernel
