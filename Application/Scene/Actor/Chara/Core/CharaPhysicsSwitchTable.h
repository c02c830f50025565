#pragma once

// The character's physics switches: requests, keyed by their requester (a
// cut clip, a scheduled effect, a motion), to blend named physics entries
// (hair, cloth, sleeves) in or out for as long as the request lasts. The
// newest request rules; when it goes, an older one takes over. Switches are
// applied once per frame: a rule change queues the new request's items as
// the pending on-set and the old request's items (inverted) as the pending
// off-set, which waits three frames and is dropped when an on-set comes
// first, so a quick hand-over never reverts what the next request keeps.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Application/Scene/Actor/Chara/Core/CharaTrace.h"
#include "src/Common/FrameTicks.h"
#include "src/Fw/Base/PhysicsInstanceSeam.h"

namespace Application::Scene::Actor::Chara::Core {

class CharaActor;

// Where the table finds the character's physics instance (the model's
// physics holder); null while the model has none.
class ICharaPhysicsSource {
 public:
  virtual ~ICharaPhysicsSource() = default;
  virtual YORB::Ulka::Engine::Fw::SceneObject::Controllers::IPhysicsInstance* GetPhysicsInstance() = 0;
};

struct PhysicsSwitchItem {
  std::string element;
  std::int32_t blendTicks = 0;  // engine ticks, 300000 a second
  std::uint8_t enable = 0;      // non-zero: switch on
};

struct PhysicsSwitchRequest {
  std::uint32_t key = 0;  // the requester; 0 is no request
  std::vector<PhysicsSwitchItem> items;
  std::uint32_t value = 0;
};

class CharaPhysicsSwitchTable {
 public:
  static constexpr std::int32_t kOffSetDelay = 3;
  static constexpr double kTicksPerSecond = static_cast<double>(YORB::Ulka::Engine::Common::kTicksPerSecond);
  static constexpr std::int32_t kBlendCurve = 1;

  explicit CharaPhysicsSwitchTable(CharaActor* owner) : owner_(owner) {}
  CharaPhysicsSwitchTable(const CharaPhysicsSwitchTable&) = delete;
  CharaPhysicsSwitchTable& operator=(const CharaPhysicsSwitchTable&) = delete;

  void SetPhysicsSource(ICharaPhysicsSource* source) { source_ = source; }
  ICharaPhysicsSource* GetPhysicsSource() const { return source_; }

  // Appends to stack A (useStackA) or B and makes it the rule.
  void Request(const PhysicsSwitchRequest& request, bool useStackA);
  // Every request of the key takes the new items and value.
  void Replace(const PhysicsSwitchRequest& request);
  // Reverts the current request's switches (it stays in its stack).
  void Release(std::uint32_t key);
  // Removes the key's requests; the newest of stack B (else A) rules.
  void Remove(std::uint32_t key);
  void Update();
  void Clear();

  std::uint32_t GetCurrentKey() const { return current_; }
  bool HasPendingOn() const { return pendingOn_.has_value(); }
  bool HasPendingOff() const { return pendingOff_.has_value(); }
  std::size_t GetRequestCount() const { return stackA_.size() + stackB_.size(); }

 private:
  struct PendingOff {
    PhysicsSwitchRequest request;
    std::int32_t countdown = kOffSetDelay;
  };

  void Activate();
  void Deactivate();
  void Apply(const PhysicsSwitchRequest& request, bool invert);

  CharaActor* owner_;
  ICharaPhysicsSource* source_ = nullptr;
  std::vector<PhysicsSwitchRequest> stackA_;
  std::vector<PhysicsSwitchRequest> stackB_;
  std::uint32_t current_ = 0;
  std::optional<PendingOff> pendingOff_;
  std::optional<PhysicsSwitchRequest> pendingOn_;
};

}  // namespace Application::Scene::Actor::Chara::Core
