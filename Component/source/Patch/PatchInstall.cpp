#include "Component/source/Patch/PatchInstall.h"

#include "Component/source/Patch/PatchInstallImpl.h"
#include "Component/source/Patch/StageErrors.h"

namespace Component::Patch {

namespace {

using Yorb::Misc::Utf8String;

void InstallIgnoreHeader(const Utf8String&, const PatchInstallContext&, unsigned int, unsigned int) {}
void InstallIgnoreEntry(const Utf8String&, const PatchInstallContext&, unsigned int, const Utf8String&) {}
bool InstallGoOnAfterPatch(const Utf8String&, const PatchInstallContext&, unsigned int, bool) {
  return true;
}
bool InstallFollowCheck(const Utf8String&, const PatchInstallContext&, unsigned int,
                        const ApplyCheckResult& result) {
  return result.result;
}

}  // namespace

PatchInstall::PatchInstall()
    : OnPatchHeader(&InstallIgnoreHeader),
      OnEntryApply(&InstallIgnoreEntry),
      OnPatchApplied(&InstallGoOnAfterPatch),
      OnEntryCheck(&InstallIgnoreEntry),
      OnCheckResult(&InstallFollowCheck),
      impl_(std::make_unique<PatchInstallImpl>(*this)) {}

PatchInstall::~PatchInstall() = default;

bool PatchInstall::Start(const Utf8String& name, const std::vector<PatchInstallContext>& patches,
                         std::int32_t patchType, const Utf8String& root, bool async) {
  return impl_->Start(name, patches, patchType, root, async);
}

bool PatchInstall::Cancel(bool async) {
  return impl_->RequestCancel(async);
}

bool PatchInstall::IsBusy() const {
  return impl_->IsBusy();
}

PatchInstallStatus PatchInstall::GetStatus() const {
  return static_cast<PatchInstallStatus>(impl_->GetStatus());
}

void PatchInstall::GetProgress(float& checkPercent, float& applyPercent) const {
  impl_->GetProgress(checkPercent, applyPercent);
}

bool PatchInstall::GetResult(bool& success) {
  switch (impl_->TakeOutcome(StageError::kInstallNeverRan, StageError::kInstallBusy)) {
    case StageThread::Outcome::kNeverRan:
    case StageThread::Outcome::kBusy:
      return false;
    case StageThread::Outcome::kFailed:
      success = false;
      return true;
    case StageThread::Outcome::kSucceeded:
      success = true;
      return true;
  }
  return false;
}

}  // namespace Component::Patch
