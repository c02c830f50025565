#pragma once

#include <cstdint>
#include <vector>

#include "Component/source/Patch/PatchContext.h"
#include "Component/source/Patch/PatchDownload.h"
#include "Component/source/Patch/StageThread.h"
#include "yorb/Misc/Utf8String.h"

namespace Component::Patch {

// The download stage's worker thread ("PatchDownloadImpl"), common to every
// download method: the run's arguments, its results, the status word with
// its notifications and the result convention. A method supplies the steps
// (Initialize, Execute, Finalize) and the progress figures.
class PatchDownloadImpl : public StageThread {
 public:
  explicit PatchDownloadImpl(PatchDownloadBase& owner);
  ~PatchDownloadImpl() override = default;

  // Owner's thread. False on an empty list (20497), while busy (20490) or
  // when the thread cannot start.
  bool Start(const Yorb::Misc::Utf8String& name, const std::vector<PatchDownloadContext>& patches,
             const Yorb::Misc::Utf8String& directory, bool async);
  bool Cancel(bool async) { return RequestCancel(async); }
  bool IsControlRunning() const { return GetControl() == kControlRunning; }
  PatchDownloadStatus GetDownloadStatus() const { return static_cast<PatchDownloadStatus>(GetStatus()); }
  // False before any run (20495) or while running (20490); a failed run
  // empties the list and restores its codes.
  bool GetResult(bool& success, std::vector<PatchInstallContext>& installs);
  virtual void GetProgress(PatchDownloadStatus& status, float& percent, std::uint64_t& bytesDone,
                           std::uint64_t& bytesPerSecond) const = 0;

 protected:
  // Compare-exchanges the status and tells the owner when it changed.
  bool ChangeStatus(PatchDownloadStatus from, PatchDownloadStatus to);
  void NotifyStatus(std::int32_t from, std::int32_t to);
  // Sum of the lengths of the patches before `index`.
  std::uint64_t LengthBefore(std::size_t index) const;

  PatchDownloadBase& owner_;
  Yorb::Misc::Utf8String name_;
  std::vector<PatchDownloadContext> patches_;
  Yorb::Misc::Utf8String directory_;
  // Written by the worker; read by the owner only once the status reads
  // finished.
  std::vector<PatchInstallContext> results_;
  bool allDone_ = false;
  std::int32_t index_ = -1;
  std::uint64_t totalLength_ = 0;
};

}  // namespace Component::Patch
