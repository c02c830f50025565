#pragma once

// The sound emitter kind (type 6): the base object binds one sound bank and
// creates sounds through the sound manager; each instance's property keeps
// its layout's sound page and the id of its sound and moves the sound with
// the instance.

#include <cstdint>

#include "src/Common/FrameTicks.h"
#include "src/Dw/SceneGraph/ReferenceObject.h"
#include "src/Dw/SceneGraph/ResourceNode.h"
#include "src/Lay/Library/Kinds/KindCommon.h"
#include "src/Lay/Library/Kinds/KindServices.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

namespace SoundEmitterRecord {
inline constexpr std::uint32_t kBankId = 20;
inline constexpr std::uint32_t kParameters = 28;
inline constexpr std::uint32_t kSoundType = 32;
inline constexpr std::uint32_t kFlags = 33;
inline constexpr std::uint8_t kStartWhenBuilt = 0x01;
inline constexpr std::uint32_t kHeaderByte17 = 17;
// Fades come in engine ticks (300000 a second); the sound manager takes milliseconds.
inline constexpr auto kEngineTicksPerMillisecond =
    static_cast<std::uint32_t>(Engine::Common::kTicksPerMillisecond);
// Environment sounds: the sound manager makes no sound object for them.
inline constexpr std::uint8_t kEnvironmentSound = 10;
}  // namespace SoundEmitterRecord

class ISEBaseObject : public ILayoutBaseObject {
 public:
  virtual std::uint8_t GetSoundType() const = 0;
  virtual const char* GetSoundResourceId() const = 0;
  virtual std::uint64_t GetSoundBankHandle() const = 0;
  virtual bool PlaySound(const Kinds::SoundCreateRecord& record, std::int32_t& outId) = 0;
};

class SEBaseObject : public Kinds::KindBaseObject<ISEBaseObject, 6> {
 public:
  void BindResources(const LayoutBindContext& context) override;
  bool BuildInstance(ILayoutInstanceObject* instance, const Math::Matrix* parentTransform) override;
  bool ResolveResources(ILayoutResourceBindInfo* bindInfo, bool notify) override;
  bool ReleaseResources(Common::TDynamicPointerArray<ResourceNode>& nodes) override;
  std::uint32_t GetResourceCount() const override { return 1; }
  const char* GetResourceId(std::uint32_t index) const override {
    return index == 0 ? GetSoundResourceId() : nullptr;
  }
  std::uint32_t GetResourceType(std::uint32_t) const override { return Kinds::ResourceType::kSoundBank; }
  bool AreResourcesReady() const override { return bank_.Get() != nullptr; }
  ResourceNode* FindResource(const std::uint32_t& typeCode, const char* name16) override;
  void DumpDebugInfo(Common::DebugLines& lines) override;

  std::uint8_t GetSoundType() const override { return Field<std::uint8_t>(SoundEmitterRecord::kSoundType); }
  const char* GetSoundResourceId() const override { return TextField(SoundEmitterRecord::kBankId); }
  std::uint64_t GetSoundBankHandle() const override;
  bool PlaySound(const Kinds::SoundCreateRecord& record, std::int32_t& outId) override;
  bool StartsWhenBuilt() const {
    return (Field<std::uint8_t>(SoundEmitterRecord::kFlags) & SoundEmitterRecord::kStartWhenBuilt) != 0;
  }
  std::uint8_t GetHeaderByte17() const { return Field<std::uint8_t>(SoundEmitterRecord::kHeaderByte17); }
  // An environment sound whose parameter text begins with a 0 byte is a
  // blend zone between two emitters: after one more byte come their two
  // zero-terminated names. False for any other text, or names that do not
  // end inside the image.
  bool GetBlendZoneNames(const char*& first, const char*& second) const;

  ResourceNode* GetSoundResource() const { return bank_.Get(); }
  void SetSoundResource(ResourceNode* node) { bank_ = node; }

 private:
  Dw::SceneGraph::Held<ResourceNode> bank_;
};

class ISEInstanceObjectProperty {
 public:
  virtual ~ISEInstanceObjectProperty() = default;
  virtual void SetPageId(std::int32_t page) = 0;
  virtual std::int32_t GetPageId() const = 0;
  virtual std::int32_t GetSoundObjectId() const = 0;
  virtual std::uint8_t GetHeaderByte17() const = 0;
  virtual bool CreateSoundObject(std::uint32_t argument) = 0;
  // The fade in engine ticks.
  virtual bool StopSound(std::uint32_t fadeTicks) = 0;
  virtual std::int32_t SetSoundLevel(float value) = 0;
  virtual bool IsPlaying() const = 0;
};

class SEInstanceObjectProperty : public Kinds::KindInstanceProperty<ISEInstanceObjectProperty, 6> {
 public:
  ~SEInstanceObjectProperty() override;

  bool HasTypeObject() const override { return page_ >= 0; }
  void OnParentTransformChanged(const Math::Matrix& parent, ILayoutInstanceObject* instance) override;
  void OnBaseObjectUpdated(ILayoutBaseObject*& object) override;
  void OnBaseObjectNotify3(ILayoutBaseObject*&) override { Release(); }
  void Release() override;
  bool BuildIfNeeded() override;
  void DumpDebugInfo(Common::DebugLines& lines) override;

  void SetPageId(std::int32_t page) override { page_ = page; }
  std::int32_t GetPageId() const override { return page_; }
  std::int32_t GetSoundObjectId() const override { return sound_; }
  std::uint8_t GetHeaderByte17() const override;
  bool CreateSoundObject(std::uint32_t argument) override;
  bool StopSound(std::uint32_t fadeTicks) override;
  // The page id when it is negative, else the sound id when it is negative;
  // with both: 1 when the sound manager took the level, 0 when it refused
  // it (or there is none).
  std::int32_t SetSoundLevel(float value) override;
  bool IsPlaying() const override { return page_ >= 0 && sound_ >= 0; }

 private:
  SEBaseObject* Definition() const;

  std::int32_t page_ = -1;
  std::int32_t sound_ = -1;
};

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout
