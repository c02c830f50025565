#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Component/source/Patch/Apply.h"
#include "Component/source/Patch/PatchContext.h"
#include "Component/source/Patch/StageThread.h"
#include "yorb/Misc/Utf8String.h"

namespace Component::Patch {

class PatchInstall;
class ZuDudezApply;

// The installation's worker thread ("PatchInstallImpl"). It runs the whole
// installation in one step: one applier per patch, its listeners feeding the
// owner's slots and the progress figures. Entry files whose apply failed are
// remembered until a later patch of the run brings them up to date.
class PatchInstallImpl : public StageThread {
 public:
  static constexpr std::int32_t kPatchTypeZuDudez = 0;
  static constexpr std::int32_t kPatchTypeRtPatch = 1;

  explicit PatchInstallImpl(PatchInstall& owner);
  ~PatchInstallImpl() override;

  bool Start(const Yorb::Misc::Utf8String& name, const std::vector<PatchInstallContext>& patches,
             std::int32_t patchType, const Yorb::Misc::Utf8String& root, bool async);
  void GetProgress(float& checkPercent, float& applyPercent) const;

 protected:
  bool Initialize() override;
  std::int32_t Execute() override;
  void Finalize() override;

 private:
  void InstallAll();
  // Applies patch index_; throws a code when the run must end.
  void InstallOne(bool last);
  void Attach(ZuDudezApply& applier);
  const PatchInstallContext& Current() const { return patches_[index_]; }
  float Percent(float fractionOfCurrent) const;

  bool HandleCanceled(void* user);
  bool HandleFileHeader(unsigned int entries, void* user);
  bool HandleEntryBegin(const Yorb::Misc::Utf8String& path, void* user);
  void HandleEntryEnd(const Yorb::Misc::Utf8String& path, bool success, std::uint64_t size,
                      std::int64_t sizeChange, std::int64_t diskChange, void* user);
  bool HandleCheckEntryBegin(const Yorb::Misc::Utf8String& path, void* user);
  void HandleCheckEntryEnd(const Yorb::Misc::Utf8String& path, bool success, std::uint64_t size,
                           std::int64_t sizeChange, std::int64_t diskChange, void* user);
  bool HandleCheckResult(const ApplyCheckResult& result, void* user);

  PatchInstall& owner_;
  std::unique_ptr<ZuDudezApply> applier_;
  Yorb::Misc::Utf8String name_;
  std::vector<PatchInstallContext> patches_;
  std::int32_t patchType_ = -1;
  Yorb::Misc::Utf8String root_;
  std::vector<float> weights_;
  // Sum of the weights of the patches before the current one.
  float weightBefore_ = 0.0f;
  // Read by the owner's thread while the worker writes them.
  std::atomic<float> checkPercent_{0.0f};
  std::atomic<float> applyPercent_{0.0f};
  std::uint32_t index_ = 0;
  std::uint32_t entryCount_ = 0;
  std::uint32_t applyDone_ = 0;
  std::uint32_t checkDone_ = 0;
  std::set<std::string> failedEntries_;
};

}  // namespace Component::Patch
