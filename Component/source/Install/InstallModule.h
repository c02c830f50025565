#pragma once

#include "Component/source/Install/InstallModuleInterface.h"

namespace Component::Install {

class InstallModule : public InstallModuleInterface {
 public:
  // Null when the destination is empty or the install file cannot be opened
  // or fails its header check.
  InstallerInterface* CreateDecoder(const Yorb::Misc::Utf8String& destinationDir,
                                    const Yorb::Misc::Utf8String& installFile,
                                    std::int32_t unpackerCount) override;
  // Null when the output cannot be created.
  InstallerInterface* CreateEncoder(const Yorb::Misc::Utf8String& outputPath,
                                    const Yorb::Misc::Utf8String& sourceDir, std::uint32_t splitMiB,
                                    std::uint32_t blockLimit, std::int32_t level, bool swap) override;
};

}  // namespace Component::Install
