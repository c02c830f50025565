#pragma once

#include <cstdint>
#include <vector>

#include "Component/source/Patch/ListenerSlot.h"
#include "Component/source/Patch/PatchContext.h"
#include "yorb/Misc/Utf8String.h"

namespace Component::Patch {

enum class PatchDownloadStatus : std::int32_t {
  kIdle = 0,
  kStarting = 1,
  kCheckingData = 2,
  kDownloading = 3,
  kStopping = 4,
  kFinished = 5,
};

// The download stage as its owner drives it: start with the version check's
// patch list, poll, and take the downloaded files for the installation. The
// peer-to-peer download implements it; a test or another transport may too.
class PatchDownloadInterface {
 public:
  virtual ~PatchDownloadInterface() = default;
  // False on an empty list (20497), while busy (20490) or when the thread
  // cannot start.
  virtual bool Start(const Yorb::Misc::Utf8String& name, const std::vector<PatchDownloadContext>& patches,
                     const Yorb::Misc::Utf8String& directory, bool async) = 0;
  virtual bool Cancel(bool async) = 0;
  virtual PatchDownloadStatus GetStatus() const = 0;
  virtual bool IsBusy() const = 0;
  virtual void GetProgress(PatchDownloadStatus& status, float& percent, std::uint64_t& bytesDone,
                           std::uint64_t& bytesPerSecond) const = 0;
  // False before any run (20495) or while running (20490); otherwise true
  // with success, and on failure the saved codes restored and the list empty.
  virtual bool GetResult(bool& success, std::vector<PatchInstallContext>& installs) = 0;
};

// The listeners every download stage offers its owner.
class PatchDownloadBase : public PatchDownloadInterface {
 public:
  PatchDownloadBase()
      : OnPatchBegin(&IgnoreBegin), OnStatusChanged(&IgnoreStatus), OnPatchError(&RefuseError) {}

  // (repository, patch, index) when a patch's download starts.
  ListenerSlot<void, const Yorb::Misc::Utf8String&, const PatchDownloadContext&, unsigned int> OnPatchBegin;
  // (repository, old status, new status) on every status change.
  ListenerSlot<void, const Yorb::Misc::Utf8String&, PatchDownloadStatus, PatchDownloadStatus> OnStatusChanged;
  // (repository, patch, index) when a patch's transfer reports an error;
  // true lets the download go on.
  ListenerSlot<bool, const Yorb::Misc::Utf8String&, const PatchDownloadContext&, unsigned int> OnPatchError;

 private:
  static void IgnoreBegin(const Yorb::Misc::Utf8String&, const PatchDownloadContext&, unsigned int) {}
  static void IgnoreStatus(const Yorb::Misc::Utf8String&, PatchDownloadStatus, PatchDownloadStatus) {}
  static bool RefuseError(const Yorb::Misc::Utf8String&, const PatchDownloadContext&, unsigned int) {
    return false;
  }
};

}  // namespace Component::Patch
