#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "yorb/Misc/Utf8String.h"

namespace Component::Patch {

// One patch as the version check announced it: its metainfo file saved in the
// download directory, the patch's size and the signature of that file.
struct PatchDownloadContext {
  Yorb::Misc::Utf8String path;
  std::uint64_t length = 0;
  std::string signature;        // Base64 text
  std::string version;          // the file name without directory, extension and first character
  Yorb::Misc::Utf8String name;  // the file name without directory and extension
};

// One downloaded patch file, ready to be applied.
struct PatchInstallContext {
  Yorb::Misc::Utf8String path;
  std::uint64_t length = 0;
  std::string version;
  Yorb::Misc::Utf8String name;
};

// name and version of a patch file path: the file name without directory and
// extension, and that without its first character.
void NamePatchFile(const Yorb::Misc::Utf8String& path, Yorb::Misc::Utf8String& name, std::string& version);

PatchInstallContext MakeInstallContext(const Yorb::Misc::Utf8String& path, std::uint64_t length);

// The protocol name every peer handshake of the patch client carries.
const char* GetPatchProtocolName();
// A received protocol name is ours when it begins with "YorbPatchSystem".
bool CheckPatchProtocol(const char* name, std::uint32_t length);

}  // namespace Component::Patch
