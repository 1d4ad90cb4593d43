// Host paths as the DOS paths Dorvik is given: the one translation of the
// host and of the picture tool, so that the tool reads a file under the name
// the host would show it by.
#pragma once

#include <optional>
#include <string>

namespace host {

// The longest DOS path Dorvik can open: OpenFile keeps the full path in the
// 128 bytes of OFSTRUCT's szPathName, zero included. Dorvik's other limits
// are wider (the show request's parts of 127 characters, the reader's joined
// path of 145), so a longer path that fits them would still fail to open.
constexpr size_t kDosPathMax = 127;

// Why code page 932 cannot spell the name of a host path's file; nothing
// when it can. Its directory may still be served through a drive of its own.
std::optional<std::string> NameProblem(const std::string& hostPath);

// The DOS path (code page 932) of a UTF-8 host path, relative to startDir
// unless absolute. A path no drive reaches, whose directory code page 932
// cannot spell, or whose DOS form is longer than Dorvik can open, is served
// through a free drive letter mapped to the file's directory (a second look
// finds that drive again, as the one with the longest root holding the
// path). Nothing when the file's name cannot be spelt in code page 932 or no
// drive letter is free; *problem then says which. A name too long even then
// is given as it is.
std::optional<std::string> DosPathOf(const std::string& hostPath, const std::string& startDir,
                                     std::string* problem = nullptr);

}  // namespace host
