#include "Component/source/Install/InstallModule.h"

#include <new>

#include "Component/source/Install/InstallDecoder.h"
#include "Component/source/Install/InstallEncoder.h"

namespace Component::Install {

InstallModuleInterface::InstallerInterface* InstallModule::CreateDecoder(
    const Yorb::Misc::Utf8String& destinationDir, const Yorb::Misc::Utf8String& installFile,
    std::int32_t unpackerCount) {
  if (destinationDir.IsEmpty()) return nullptr;
  auto* decoder = new (std::nothrow) InstallDecoder(destinationDir, unpackerCount);
  if (!decoder) return nullptr;
  if (!decoder->Open(installFile)) {
    decoder->Release();
    return nullptr;
  }
  return decoder;
}

InstallModuleInterface::InstallerInterface* InstallModule::CreateEncoder(
    const Yorb::Misc::Utf8String& outputPath, const Yorb::Misc::Utf8String& sourceDir, std::uint32_t splitMiB,
    std::uint32_t blockLimit, std::int32_t level, bool swap) {
  auto* encoder = new (std::nothrow) InstallEncoder(splitMiB, blockLimit, level, swap);
  if (!encoder) return nullptr;
  if (!encoder->Open(outputPath, sourceDir, splitMiB)) {
    encoder->Release();
    return nullptr;
  }
  return encoder;
}

}  // namespace Component::Install
