#pragma once

// The application's "ProxyActor": a cut actor that stands for a game actor.
// At construction it tells the scene's cut manager actor which character the
// cut needs (unless it is one of the two special proxies, "caster" and
// "target"); while the cut plays the actor-bind clip can bind it to a game
// actor by id, which it then finds again through the actor container.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "src/Cut/Scheduler/ActorFactory.h"
#include "src/Cut/Scheduler/ProxyActor.h"

namespace Application::Scene::Actor {
class TalmereActorContainer;
class TalmereWorld;
}  // namespace Application::Scene::Actor

namespace Application::Scene::Cut::Scheduler {

class TalmereProxyActor : public YORB::Ulka::Engine::Cut::Scheduler::ProxyActor {
 public:
  static constexpr const char* kKindName = "ProxyActor";
  static constexpr const char* kCasterName = "caster";
  static constexpr const char* kTargetName = "target";
  static constexpr std::int32_t kCasterId = 10068;
  static constexpr std::int32_t kTargetId = 10067;
  static constexpr std::int32_t kUnbound = -1;
  // The extra record of a character proxy.
  static constexpr std::int32_t kExtraKindCharacter = 2;
  static constexpr std::size_t kExtraCharacterIdOffset = 4;
  static constexpr std::size_t kExtraActorIdOffset = 8;
  static constexpr std::size_t kExtraLookUpOffset = 12;
  static constexpr std::size_t kExtraLayerOffset = 13;

  TalmereProxyActor(const std::uint8_t* data,
                    YORB::Ulka::Engine::Cut::Scheduler::ResourceReference* reference,
                    const YORB::Ulka::Engine::Cut::Scheduler::ActorType* kind);
  // Lives in its scheduler's block: the destructor frees nothing.
  ~TalmereProxyActor() override = default;

  // The game actor bound by id (through the actor container); null when
  // unbound, without a container, or when no actor has the id any more.
  YORB::Ulka::Engine::Cut::Scheduler::SceneObject* GetSceneObject() const override;
  // The proxy's name, or its id in decimal for an identified proxy; valid
  // until the next call on this proxy.
  const char* GetProxyName() const override;

  bool IsCaster() const { return IsSpecial(kCasterName, kCasterId); }
  bool IsTarget() const { return IsSpecial(kTargetName, kTargetId); }
  // The extra record's character id (kind 2 only), else -1.
  std::int32_t GetCharacterId() const;
  // With a kind-2 extra record whose look-up byte is set: the actor id to
  // look the caster or target up by.
  std::optional<std::int32_t> GetLookUpActorId() const;
  // The draw layer byte of the extra record (0 when the record stops short).
  std::uint8_t GetLayerByte() const { return ExtraByte(kExtraLayerOffset).value_or(0); }

  void SetBoundActorId(std::int32_t id) { boundId_ = id; }
  std::int32_t GetBoundActorId() const { return boundId_; }
  void SetActorContainer(Actor::TalmereActorContainer* container) { container_ = container; }
  Actor::TalmereActorContainer* GetActorContainer() const { return container_; }

 private:
  bool IsSpecial(const char* name, std::int32_t id) const;
  // A 32-bit word of the extra record at the offset, when the record
  // reaches that far; nothing otherwise.
  std::optional<std::int32_t> ExtraWord(std::size_t offset) const;
  std::optional<std::uint8_t> ExtraByte(std::size_t offset) const;
  bool HasCharacterRecord() const;
  void RegisterCharacter();

  std::int32_t boundId_ = kUnbound;
  Actor::TalmereActorContainer* container_ = nullptr;
  // The name or "-2147483648", and the terminator.
  mutable char nameText_[kProxyNameSize + 1] = {};
};

// The actor creator registered under "ProxyActor" (the engine's creator
// protocol: a size query with sizeOut, else the proxy built in the block).
YORB::Ulka::Engine::Cut::Scheduler::IScheduleActor* CreateTalmereProxyActor(
    const std::uint8_t* data, YORB::Ulka::Engine::Cut::Scheduler::ResourceReference* reference,
    const YORB::Ulka::Engine::Cut::Scheduler::ActorType* kind,
    YORB::Ulka::Engine::Cut::Scheduler::BumpBlock* block, std::size_t* sizeOut);

}  // namespace Application::Scene::Cut::Scheduler
