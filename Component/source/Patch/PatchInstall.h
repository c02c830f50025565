#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Component/source/Patch/Apply.h"
#include "Component/source/Patch/ListenerSlot.h"
#include "Component/source/Patch/PatchContext.h"
#include "yorb/Misc/Utf8String.h"

namespace Component::Patch {

class PatchInstallImpl;

enum class PatchInstallStatus : std::int32_t {
  kIdle = 0,
  kStarting = 1,
  kWorking = 2,
  kChecked = 3,
  kFinished = 5,
};

// The installation stage: applies downloaded patch files one after the other
// to an installation root, each with a check pass before its apply pass, on
// a worker thread. The listeners run on that thread.
class PatchInstall {
 public:
  PatchInstall();
  ~PatchInstall();
  PatchInstall(const PatchInstall&) = delete;
  PatchInstall& operator=(const PatchInstall&) = delete;

  // Patches are applied in list order; patch type 0 is ZuDudez. False while
  // busy (20521) or when the thread cannot start; a synchronous start also
  // answers false, with the run's codes, when the run failed.
  bool Start(const Yorb::Misc::Utf8String& name, const std::vector<PatchInstallContext>& patches,
             std::int32_t patchType, const Yorb::Misc::Utf8String& root, bool async);
  bool Cancel(bool async);
  bool IsBusy() const;
  PatchInstallStatus GetStatus() const;
  // Percentages of the two passes over the whole run, weighted by patch size;
  // written only once the run is under way.
  void GetProgress(float& checkPercent, float& applyPercent) const;
  // False before any run (20523) or while running (20521); otherwise true,
  // with success false and the run's codes restored when it failed.
  bool GetResult(bool& success);

  // (repository, patch, index, entry files) when a patch's header is read.
  ListenerSlot<void, const Yorb::Misc::Utf8String&, const PatchInstallContext&, unsigned int, unsigned int>
      OnPatchHeader;
  // (repository, patch, index, entry path) before each entry of the apply pass.
  ListenerSlot<void, const Yorb::Misc::Utf8String&, const PatchInstallContext&, unsigned int,
               const Yorb::Misc::Utf8String&>
      OnEntryApply;
  // (repository, patch, index, success) after each patch; false stops the run.
  ListenerSlot<bool, const Yorb::Misc::Utf8String&, const PatchInstallContext&, unsigned int, bool>
      OnPatchApplied;
  // (repository, patch, index, entry path) before each entry of the check pass.
  ListenerSlot<void, const Yorb::Misc::Utf8String&, const PatchInstallContext&, unsigned int,
               const Yorb::Misc::Utf8String&>
      OnEntryCheck;
  // After a patch's check pass; false stops before its apply pass.
  ListenerSlot<bool, const Yorb::Misc::Utf8String&, const PatchInstallContext&, unsigned int,
               const ApplyCheckResult&>
      OnCheckResult;

 private:
  std::unique_ptr<PatchInstallImpl> impl_;
};

}  // namespace Component::Patch
