// Host paths as the DOS paths Dorvik is given.
#pragma once

#include <optional>
#include <string>

namespace host {

// The longest DOS path Dorvik keeps (its path buffers hold 145 bytes with the
// terminating zero), and the longest directory or name part of a path it is
// shown (127 characters).
constexpr size_t kDosPathMax = 144;
constexpr size_t kDosPartMax = 127;

// Why code page 932 cannot spell the name of a host path's file; nothing
// when it can. Its directory may still be served through a drive of its own.
std::optional<std::string> NameProblem(const std::string& hostPath);

// The DOS path (code page 932) of a UTF-8 host path, relative to startDir
// unless absolute. A path no drive reaches, whose directory code page 932
// cannot spell, or whose DOS form is longer than Dorvik keeps, is served
// through a free drive letter mapped to the file's directory. Nothing when
// the file's name cannot be spelt in code page 932 or no drive letter is
// free; *problem then says which. A name too long even then is given as it is.
std::optional<std::string> DosPathOf(const std::string& hostPath, const std::string& startDir,
                                     std::string* problem = nullptr);

}  // namespace host
