#pragma once

// What the player has targeted: a short table of target slots, one of them
// selected, an optional locked target and a search mode. The target element
// answers the target commands (next, previous, left, right, under the
// cursor, lock, decide) through the element factory's searches and reports
// every change to its actor, to the server and to the scripts.

#include <cstdint>
#include <vector>

#include "Application/Main/Element/ElementFactory.h"
#include "Application/Main/Element/TalmereElement.h"

namespace Application::Main::Element {

// One target slot.
class TargetInfo {
 public:
  static constexpr float kDefaultRange = 50.0f;

  virtual ~TargetInfo() = default;
  virtual bool IsLocked() const { return locked_; }
  virtual void OnLockChanged(bool /*locked*/) {}
  virtual void OnElementChanged() {}
  virtual void OnDecided() {}

  // The old element hears it is no longer targeted, the new one that it is.
  void SetElement(TalmereElement* element);
  void SetLocked(bool locked);
  std::uint32_t GetElementId() const { return elementId_; }
  TalmereElement* GetElement() const { return element_; }
  float GetRange() const { return range_; }
  void SetRange(float range) { range_ = range; }

 private:
  std::uint32_t elementId_ = 0xC0000000;
  bool locked_ = false;
  TalmereElement* element_ = nullptr;
  float range_ = kDefaultRange;
};

// What the target element tells the server and the scripts, and asks the
// scripts. Nothing is sent and every character qualifies without one.
class TargetLink {
 public:
  virtual ~TargetLink() = default;
  // The network records: 204 the lock, 205 the target (24 bytes each).
  virtual void SendTargetRecord(std::uint16_t kind, std::uint32_t targetId) = 0;
  virtual bool IsTargetable(std::int32_t slot, std::uint32_t elementId, std::uint32_t selectedId) = 0;
  virtual void OnTargetChanged(std::int32_t slot, std::uint32_t elementId) = 0;
  virtual void OnTargetDecided(std::int32_t slot, std::uint32_t elementId) = 0;
};

class TargetElement : public TalmereElement, public ElementFactory::SearchInfoInterface {
 public:
  static constexpr std::uint32_t kActorKind = 16;
  // Events to the actor.
  static constexpr std::uint32_t kEventTarget = 0;
  static constexpr std::uint32_t kEventLock = 1;
  static constexpr std::uint32_t kEventOwnSlot = 2;
  static constexpr std::uint16_t kRecordLock = 204;
  static constexpr std::uint16_t kRecordTarget = 205;
  static constexpr float kDistanceWeight = 1.0f / 6.0f;
  static constexpr std::int32_t kNoSlot = -1;
  // Search modes: targets change on commands only, or follow the best
  // candidate every tick.
  static constexpr std::int32_t kModeCommands = 0;
  static constexpr std::int32_t kModeFollowBest = 1;

  TargetElement(std::uint32_t id, Scene::SceneModuleInterface* sender, TalmereElementContainer* container,
                ScriptClient* scripts);
  ~TargetElement() override;
  TargetElement(const TargetElement&) = delete;
  TargetElement& operator=(const TargetElement&) = delete;

  void SetLink(TargetLink* link) { link_ = link; }

  // Answers the old pointer of the slot.
  TargetInfo* SetSlot(std::size_t index, TargetInfo* info, bool select);
  void SetTarget(std::size_t index, TalmereElement* element);
  void SetLock(bool on);
  void Decide();
  // The element goes: every slot lets go of it, and the lock.
  void ForgetElement(TalmereElement* element);
  TalmereElement* PickDefault();

  void Update() override;
  void OnExecuted(Tovi::RoutedEventArgs& args) override;

  // ElementFactory::SearchInfoInterface.
  bool IsCandidate(TalmereElement* element) override;
  float GetRange() override;
  float GetDistanceWeight() override { return kDistanceWeight; }

  std::int32_t GetSearchMode() const { return searchMode_; }
  void SetSearchEnabled(bool enabled) { searchEnabled_ = enabled; }
  std::int32_t GetSelectedIndex() const { return selectedIndex_; }
  TargetInfo* GetSelectedSlot() const { return selected_; }
  TalmereElement* GetLockedElement() const { return locked_; }
  TargetInfo& GetOwnInfo() { return own_; }

 private:
  // The direction commands: the next candidate, else the fallback.
  void PickInDirection(ElementFactory::PickDirection direction, ElementFactory::PickDirection wrap,
                       bool wraps);
  // The active element when it is a character the scripts accept.
  TalmereElement* ActiveCharacterIfCandidate();
  TalmereElement* ActiveCharacter() const;

  TargetLink* link_ = nullptr;
  std::int32_t searchMode_ = kModeCommands;
  bool searchEnabled_ = true;
  std::vector<TargetInfo*> slots_;
  TargetInfo* selected_ = nullptr;
  std::int32_t selectedIndex_ = kNoSlot;
  TalmereElement* locked_ = nullptr;
  float lockRange_ = 0.0f;
  TargetInfo own_;
};

}  // namespace Application::Main::Element
