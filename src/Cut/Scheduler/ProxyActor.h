#pragma once

#include <cstdint>

#include "src/Cut/Scheduler/ScheduleActor.h"

namespace YORB::Ulka::Engine::Cut::Scheduler {

// A proxy actor as the game's inquiry actor sees it.
class IProxyActor {
 public:
  virtual ~IProxyActor() = default;
  virtual bool IsNamed() const = 0;
  virtual bool IsIdentified() const = 0;
  // The proxy's name: null for an identified proxy. (Named apart from the
  // actor's own GetName, which gives the actor record's name.)
  virtual const char* GetProxyName() const = 0;
  // The proxy's game id: -1 for a named proxy.
  virtual std::int32_t GetProxyId() const = 0;
  // Null without an extra record.
  virtual const std::uint8_t* GetExtraRecord() const = 0;
};

// The game's answer to which of its objects stands behind a proxy actor.
class IInquiryGameActor {
 public:
  virtual IScheduleActor* Inquire(const IProxyActor* proxy) = 0;
  virtual ~IInquiryGameActor() = default;
};

struct PROXY_ACTOR_DATA {
  std::uint8_t bytes[36];
};

// A cut actor that is bound, while the cut plays, to an object the game
// supplies. Its record fields are read only when the record (by its size
// field) reaches them; a short record answers as an identified proxy with
// id -1 and no extra record.
class ProxyActor : public BaseActorImpl<PROXY_ACTOR_DATA>, public IProxyActor, public IActorListener {
 public:
  static constexpr std::size_t kProxyFlagsOffset = 32;
  static constexpr std::size_t kProxyValueOffset = 36;
  static constexpr std::size_t kProxyNameSize = 32;
  static constexpr std::uint8_t kFlag0 = 1u << 0;
  static constexpr std::uint8_t kNamedFlag = 1u << 1;
  static constexpr std::uint8_t kExtraFlag = 1u << 2;
  static constexpr std::uint8_t kFlag3 = 1u << 3;

  ProxyActor(const std::uint8_t* data, ResourceReference* reference, const ActorType* kind);
  ~ProxyActor() override;

  SceneObject* GetSceneObject() const override;

  IScheduleActor* GetBoundObject() const { return bound_; }
  void BindWithValue(IScheduleActor* object, std::uint32_t value);
  void Bind(IScheduleActor* object);
  void UnbindWithValue(std::uint32_t value);
  void Unbind();
  std::uint32_t GetBoundValue() const { return value_; }
  bool GetDataFlag0() const { return (Flags() & kFlag0) != 0; }
  bool GetDataFlag3() const { return (Flags() & kFlag3) != 0; }
  void SetOverrideSceneObject(SceneObject* object) { override_ = object; }

  // IProxyActor
  bool IsNamed() const override { return (Flags() & kNamedFlag) != 0; }
  bool IsIdentified() const override { return !IsNamed(); }
  const char* GetProxyName() const override;
  std::int32_t GetProxyId() const override;
  const std::uint8_t* GetExtraRecord() const override;

  // The bound object lets go of its scene object.
  void OnActorReleased(Fw::SceneObject::Actor* actor) override;

 private:
  bool Reaches(std::size_t end) const;
  std::uint8_t Flags() const { return Reaches(kProxyFlagsOffset + 1) ? data_[kProxyFlagsOffset] : 0; }
  const char* TextAt(std::size_t offset) const;

  IScheduleActor* bound_ = nullptr;
  VirtualActor substitute_;
  std::uint32_t value_ = 0;
  SceneObject* override_ = nullptr;
  SceneObject* listened_ = nullptr;
  mutable char text_[kProxyNameSize + 1] = {};
};

}  // namespace YORB::Ulka::Engine::Cut::Scheduler
