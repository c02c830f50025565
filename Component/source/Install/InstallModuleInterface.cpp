#include "Component/source/Install/InstallModuleInterface.h"

namespace Component::Install {

bool InstallModuleInterface::InstallerInterface::IsFinished() const {
  return GetState() > kRunning;
}

std::uint32_t InstallModuleInterface::InstallerInterface::GetPercent() const {
  const std::uint32_t total = GetTotalKiB();
  if (total == 0) return 0;
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(GetDoneKiB()) * 100u / total);
}

void InstallModuleInterface::InstallerInterface::Cancel() {
  cancel_.store(1);
}

bool InstallModuleInterface::InstallerInterface::IsCancelled() const {
  return cancel_.load() == 1;
}

void InstallModuleInterface::InstallerInterface::Release() {
  if (!IsFinished()) Stop();
  delete this;
}

}  // namespace Component::Install
