#pragma once

// The time-line kind (type 7): the definition embeds cut data, which the
// base object turns into one named cut resource shared by its instances;
// each instance's property owns one scheduler manipulator made from it and
// advances it every frame.

#include <cstdint>
#include <string>

#include "src/Lay/Library/Kinds/KindCommon.h"
#include "src/Lay/Library/Kinds/KindServices.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

namespace TimeLineRecord {
inline constexpr std::uint32_t kSchedulerBin = 0x14;
inline constexpr std::uint32_t kSchedulerBinSize = 0x18;
inline constexpr std::uint32_t kSchedule = 0x1C;
}  // namespace TimeLineRecord

class ITimeLineBaseObject : public ILayoutBaseObject {
 public:
  virtual const std::uint8_t* GetSchedulerBin() const = 0;
  virtual ResourceNode* AcquireSchedulerResource() = 0;
  virtual bool ReleaseSchedulerResource(ResourceNode* node) = 0;
  virtual Kinds::IKindSchedulerManipulator* CreateSchedulerManipulator() = 0;
  virtual void DestroySchedulerManipulator(Kinds::IKindSchedulerManipulator* manipulator) = 0;
};

class TimeLineBaseObject : public Kinds::KindBaseObject<ITimeLineBaseObject, 7> {
 public:
  bool BuildInstance(ILayoutInstanceObject* instance, const Math::Matrix* parentTransform) override;
  void DumpDebugInfo(Common::DebugLines& lines) override;

  // The embedded cut data; null without it or when it does not lie inside the image.
  const std::uint8_t* GetSchedulerBin() const override;
  std::uint32_t GetSchedulerBinSize() const {
    return Field<std::uint32_t>(TimeLineRecord::kSchedulerBinSize);
  }
  // "TimeLine_<layout id>_<record offset>_Sch": one name per definition
  // record and layout, the same on every run.
  std::string GetSchedulerResourceName() const;
  ResourceNode* AcquireSchedulerResource() override;
  bool ReleaseSchedulerResource(ResourceNode* node) override;
  Kinds::IKindSchedulerManipulator* CreateSchedulerManipulator() override;
  void DestroySchedulerManipulator(Kinds::IKindSchedulerManipulator* manipulator) override;

  // The layout id the name carries (set when the object is bound).
  void BindResources(const LayoutBindContext& context) override;

 private:
  std::uint32_t layoutId_ = 0;
};

class ITimeLineInstanceObjectProperty {
 public:
  virtual ~ITimeLineInstanceObjectProperty() = default;
  virtual Kinds::IKindSchedulerManipulator* GetScheduler() const = 0;
  virtual void SetScheduler(Kinds::IKindSchedulerManipulator* manipulator) = 0;
  virtual void ReleaseScheduler() = 0;
  virtual std::uint8_t GetInstanceByte() const = 0;
};

class TimeLineInstanceObjectProperty
    : public Kinds::KindInstanceProperty<ITimeLineInstanceObjectProperty, 7> {
 public:
  ~TimeLineInstanceObjectProperty() override;

  bool HasTypeObject() const override { return scheduler_ != nullptr; }
  bool NeedsGlobalTimeUpdate() const override { return true; }
  void UpdateGlobalTime(std::uint64_t time) override;
  void OnOwnerChanged(ILayoutManager* manager, ILayoutBlock* block, ILayoutInstanceObject* instance) override;
  void OnBaseObjectUpdated(ILayoutBaseObject*& object) override;
  void OnBaseObjectNotify3(ILayoutBaseObject*&) override { Release(); }
  void Release() override;
  bool BuildIfNeeded() override;
  void DumpDebugInfo(Common::DebugLines& lines) override;

  Kinds::IKindSchedulerManipulator* GetScheduler() const override { return scheduler_; }
  void SetScheduler(Kinds::IKindSchedulerManipulator* manipulator) override;
  void ReleaseScheduler() override;
  std::uint8_t GetInstanceByte() const override;

 private:
  Kinds::IKindSchedulerManipulator* scheduler_ = nullptr;
};

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout
