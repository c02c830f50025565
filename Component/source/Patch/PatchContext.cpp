#include "Component/source/Patch/PatchContext.h"

#include <cstring>
#include <string_view>

namespace Component::Patch {

namespace {

constexpr const char kPatchProtocolName[] = "YorbPatchSystem v01";
constexpr std::string_view kPatchProtocolFamily = "YorbPatchSystem";

}  // namespace

void NamePatchFile(const Yorb::Misc::Utf8String& path, Yorb::Misc::Utf8String& name, std::string& version) {
  const std::string_view full(path.GetBuffer(), path.GetByteLength());
  const std::size_t slash = full.find_last_of("/\\");
  std::string_view file = slash == std::string_view::npos ? full : full.substr(slash + 1);
  const std::size_t dot = file.rfind('.');
  if (dot != std::string_view::npos) file = file.substr(0, dot);
  name = Yorb::Misc::Utf8String(std::string(file));
  version = file.empty() ? std::string() : std::string(file.substr(1));
}

PatchInstallContext MakeInstallContext(const Yorb::Misc::Utf8String& path, std::uint64_t length) {
  PatchInstallContext context;
  context.path = path;
  context.length = length;
  NamePatchFile(path, context.name, context.version);
  return context;
}

const char* GetPatchProtocolName() {
  return kPatchProtocolName;
}

bool CheckPatchProtocol(const char* name, std::uint32_t length) {
  if (name == nullptr || length < kPatchProtocolFamily.size()) return false;
  return std::memcmp(name, kPatchProtocolFamily.data(), kPatchProtocolFamily.size()) == 0;
}

}  // namespace Component::Patch
