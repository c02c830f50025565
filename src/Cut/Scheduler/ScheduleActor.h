#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "src/Cut/Common/CutSceneObject.h"
#include "src/Cut/Scheduler/BumpBlock.h"
#include "src/Cut/Scheduler/CutDataFormat.h"
#include "src/Cut/Scheduler/CutSceneResourceData.h"
#include "src/Fw/SceneObject/Actor.h"
#include "src/Math/Vector.h"
#include "src/Memory/Object.h"

namespace YORB::Ulka::Engine::Cut::Scheduler {

class ResourceReference;
using SceneObject = Fw::SceneObject::Actor;
using IActorListener = Fw::SceneObject::IActorListener;

// The thing a clip acts on.
class IScheduleActor : public Common::CutSceneObject {
 public:
  ~IScheduleActor() override = default;
  virtual bool LoadResources() = 0;
  virtual bool ReleaseResources() = 0;
  // The record's 16-character name (not NUL-terminated when all are used).
  virtual const char* GetName() const = 0;
  virtual std::uint8_t GetKindIndex() const = 0;
  virtual bool AddListener(IActorListener* listener) = 0;
  virtual bool RemoveListener(IActorListener* listener) = 0;
  virtual bool HasSceneObject() const = 0;
  virtual bool IsEnabled() const = 0;
  virtual bool HasGameId() const = 0;
  virtual std::uint8_t GetDataByte21() const = 0;
  virtual std::uint16_t GetDataValue22() const = 0;
  virtual std::uint8_t GetAttribute() const = 0;
  virtual std::uint32_t GetGameId() const = 0;
  virtual void SetPosition(const Math::Vector& position) = 0;
  virtual void MovePosition(const Math::Vector& offset) = 0;
  virtual void GetPosition(Math::Vector& out) const = 0;
  virtual void SetRotation(const Math::Vector& rotation) = 0;
  virtual void GetRotation(Math::Vector& out) const = 0;
  virtual void SetScale(const Math::Vector& scale) = 0;
  virtual void GetScale(Math::Vector& out) const = 0;
  virtual void SetVisible(bool visible) = 0;
  virtual bool IsVisible() const = 0;
  virtual SceneObject* GetSceneObject() const = 0;
  // Empties the listener arrays of the cut handles the actor holds (an actor
  // that runs a sub-schedule has one, and deeper ones inside it). Most actors
  // hold none.
  virtual void ClearHandleListeners() {}
};

// The default actor over its record (BASE_ACTOR_DATA). Without a record
// every record answer is 0, the name empty and the actor enabled.
class ActorBase : public IScheduleActor {
 public:
  static constexpr std::uint8_t kDisabledFlag = 1u << 0;
  static constexpr std::uint8_t kGameIdFlag = 1u << 1;
  static constexpr std::size_t kNameOffset = 4;
  static constexpr std::size_t kFlagsOffset = 20;

  ActorBase(const std::uint8_t* data, ResourceReference* reference, const ActorType* kind)
      : data_(data), reference_(reference), kind_(kind) {}
  ~ActorBase() override = default;

  bool LoadResources() override { return true; }
  bool ReleaseResources() override { return true; }
  const char* GetName() const override;
  std::uint8_t GetKindIndex() const override { return data_ != nullptr ? data_[2] : 0; }
  bool AddListener(IActorListener* listener) override;
  bool RemoveListener(IActorListener* listener) override;
  bool HasSceneObject() const override { return GetSceneObject() != nullptr; }
  bool IsEnabled() const override { return data_ == nullptr || (data_[kFlagsOffset] & kDisabledFlag) == 0; }
  bool HasGameId() const override { return data_ != nullptr && (data_[kFlagsOffset] & kGameIdFlag) != 0; }
  std::uint8_t GetDataByte21() const override { return data_ != nullptr ? data_[21] : 0; }
  std::uint16_t GetDataValue22() const override { return data_ != nullptr ? CutData::U16(data_ + 22) : 0; }
  std::uint8_t GetAttribute() const override { return data_ != nullptr ? data_[3] : 0; }
  std::uint32_t GetGameId() const override { return data_ != nullptr ? CutData::U32(data_ + 24) : 0; }
  void SetPosition(const Math::Vector&) override {}
  void MovePosition(const Math::Vector&) override {}
  void GetPosition(Math::Vector& out) const override { out = {0.0f, 0.0f, 0.0f, 0.0f}; }
  void SetRotation(const Math::Vector&) override {}
  void GetRotation(Math::Vector& out) const override { out = {0.0f, 0.0f, 0.0f, 0.0f}; }
  void SetScale(const Math::Vector&) override {}
  void GetScale(Math::Vector& out) const override { out = {1.0f, 1.0f, 1.0f, 1.0f}; }
  void SetVisible(bool) override {}
  bool IsVisible() const override { return true; }
  SceneObject* GetSceneObject() const override { return nullptr; }

  const std::uint8_t* GetData() const { return data_; }
  // Follows the record when the cut data moved.
  void SetData(const std::uint8_t* data) { data_ = data; }
  ResourceReference* GetResourceReference() const { return reference_; }
  const ActorType* GetKind() const { return kind_; }
  std::size_t GetListenerCount() const { return listeners_.size(); }
  IActorListener* GetListener(std::size_t index) const {
    return index < listeners_.size() ? listeners_[index] : nullptr;
  }

 protected:
  const std::uint8_t* data_;
  ResourceReference* reference_;
  std::vector<IActorListener*, Memory::EngineAllocator<IActorListener*>> listeners_;
  const ActorType* kind_;
  // GetName's NUL-terminated copy of the 16-byte field.
  mutable char name_[17] = {};
};

template <class DATA>
class BaseActorImpl : public ActorBase {
 public:
  using Data = DATA;
  using ActorBase::ActorBase;
};

// The actor record header.
struct BASE_ACTOR_DATA {
  std::uint8_t bytes[CutData::kActorHeaderSize];
};
struct COMMON_ACTOR_DATA {
  std::uint8_t bytes[CutData::kActorHeaderSize];
};

// An actor without record that stands for one scene object.
class VirtualActor : public BaseActorImpl<BASE_ACTOR_DATA> {
 public:
  explicit VirtualActor(SceneObject* object = nullptr)
      : BaseActorImpl(nullptr, nullptr, nullptr), object_(object) {}
  SceneObject* GetSceneObject() const override { return object_; }
  void SetSceneObject(SceneObject* object) { object_ = object; }

 private:
  SceneObject* object_;
};

// The actor kind "CommonActor": the default behaviour, nothing more.
class CommonActor : public BaseActorImpl<COMMON_ACTOR_DATA> {
 public:
  using BaseActorImpl::BaseActorImpl;
};

// Builds an actor of one kind (the creator protocol of Placement.h).
using ActorCreator = IScheduleActor* (*)(const std::uint8_t* data, ResourceReference* reference,
                                         const ActorType* kind, BumpBlock* block, std::size_t* sizeOut);

}  // namespace YORB::Ulka::Engine::Cut::Scheduler
