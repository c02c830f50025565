#pragma once

#include <cstdint>

#include "Component/source/Patch/ListenerSlot.h"
#include "yorb/Misc/Utf8String.h"

namespace Component::Patch {

// What a check pass found, handed to Apply::OnCheckResult.
struct ApplyCheckResult {
  bool result = false;  // the check succeeded and the space suffices
  std::uint32_t entryFiles = 0;
  std::uint32_t createdDirectories = 0;
  std::uint32_t removedDirectories = 0;
  std::int64_t fileSize = 0;     // total change of file sizes
  std::int64_t diskSize = 0;     // the same in whole clusters
  std::int64_t maxDiskSize = 0;  // peak of the running disk change plus the largest transient need
  std::int64_t required = 0;     // maxDiskSize when it exceeds the free space, else 0
};

// An applier of one patch file on an installation root, with the listeners
// its owner attaches. Option values: -1 undecided (the patch decides), 0 no,
// 1 yes.
class Apply {
 public:
  static constexpr std::int32_t kUndecided = -1;
  // Modes of ApplyPatch: apply at once, or check everything first and apply
  // only when the check (and its listener) agree.
  static constexpr std::int32_t kModeApply = 0;
  static constexpr std::int32_t kModeCheckThenApply = 1;

  // The root gets a "/" unless it ends in one, and "\" become "/".
  Apply(const Yorb::Misc::Utf8String& patchPath, const Yorb::Misc::Utf8String& root,
        std::int32_t ignoreMissing, std::int32_t ignoreOldMismatch);
  virtual ~Apply();
  Apply(const Apply&) = delete;
  Apply& operator=(const Apply&) = delete;

  virtual bool ApplyPatch(std::int32_t mode, void* user) = 0;

  const Yorb::Misc::Utf8String& GetPatchPath() const { return patchPath_; }
  const Yorb::Misc::Utf8String& GetRoot() const { return root_; }

  ListenerSlot<bool, void*> IsCanceled;
  ListenerSlot<bool, unsigned int, void*> OnFileHeader;
  ListenerSlot<bool, const Yorb::Misc::Utf8String&, void*> OnEntryBegin;
  // (entry path, success, file size afterwards, file-size change, disk-size change, user)
  ListenerSlot<void, const Yorb::Misc::Utf8String&, bool, std::uint64_t, std::int64_t, std::int64_t, void*>
      OnEntryEnd;
  ListenerSlot<bool, const Yorb::Misc::Utf8String&, void*> OnCheckEntryBegin;
  ListenerSlot<void, const Yorb::Misc::Utf8String&, bool, std::uint64_t, std::int64_t, std::int64_t, void*>
      OnCheckEntryEnd;
  ListenerSlot<bool, const ApplyCheckResult&, void*> OnCheckResult;

 protected:
  Yorb::Misc::Utf8String patchPath_;
  Yorb::Misc::Utf8String root_;
  std::int32_t ignoreMissing_;
  std::int32_t ignoreOldMismatch_;
};

}  // namespace Component::Patch
