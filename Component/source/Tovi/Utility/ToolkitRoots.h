#pragma once

// The three path roots the toolkit resolves its file names against, and the
// resolution itself. Paths stay in the toolkit's '\' form; they reach the
// system through Yorb::File::LocalFile (Yorb::Misc::ToNativePath).
//
// The roots are process-wide: the application sets the root and the relative
// root at start-up; the loaders may move the current directory at any time,
// so every access is locked and answers a copy.

#include <cstdint>
#include <string_view>

#include "yorb/Misc/Utf8String.h"

namespace Tovi::Utility {

// The separator of the toolkit's paths.
inline constexpr char kPathSeparator = '\\';

// Absolute directory of the toolkit's files (data base directory +
// "\client\tovi").
void SetRootPath(const Yorb::Misc::Utf8String& path);
Yorb::Misc::Utf8String GetRootPath();
// The same directory relative to the data base directory ("\client\tovi").
void SetRelativeRootPath(const Yorb::Misc::Utf8String& path);
Yorb::Misc::Utf8String GetRelativeRootPath();
// When not empty, plain names resolve against it. Each set counts, so that a
// loader can tell that someone moved it in between.
void SetCurrentDirectory(const Yorb::Misc::Utf8String& path);
Yorb::Misc::Utf8String GetCurrentDirectory();
std::uint32_t GetCurrentDirectoryCounter();

// False for a name that could reach outside the toolkit's directories once
// joined to a root: one with a ".." segment (either separator) or a drive
// prefix ("c:..."), or one with a NUL byte.
bool IsNameInsideRoot(std::string_view name);

// The path of `name`:
//   "\x"  data base directory + relative root + "\x" (ignores the current
//         directory);
//   "x"   current directory + "\" + "x" when one is set, else
//         root + "\" + "x".
// Empty for a name that IsNameInsideRoot refuses: names come from markup and
// commands, and the toolkit never reads outside its own directories.
Yorb::Misc::Utf8String GetFullPath(const Yorb::Misc::Utf8String& name);
bool FileExists(const Yorb::Misc::Utf8String& name);
// The file's size in bytes; 0 when it cannot be opened.
std::uint32_t GetFileSize(const Yorb::Misc::Utf8String& name);

}  // namespace Tovi::Utility
