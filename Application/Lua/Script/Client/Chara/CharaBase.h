#pragma once

// The script control of every character ("CharaBaseClass"): scripts read and
// change a character's place and direction, make it turn, look and run its
// schedulers, read its status words, name it and dress its nameplate. The
// NPC, player and local-player controls derive from it.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "Application/Lua/Script/Client/Chara/CharaRules.h"
#include "Application/Lua/Script/Client/Chara/CharaServices.h"
#include "Application/Lua/Script/Client/Control/ActorBase.h"
#include "Application/Lua/Script/Client/Name/DisplayNameHolder.h"
#include "Application/Lua/Script/Client/Name/TextModuleAdapter.h"

namespace Application::Lua::Script::Client::Chara {

// One message line of the nameplate as "_setNameplate" last set it.
struct NameplateMessageRecord {
  Component::Lua::GameEngine::IndividualIndex target = Component::Lua::GameEngine::kInvalidIndividualIndex;
  std::int32_t messageId = 0;
  Name::TextRequestArguments arguments;
};

// The status the character keeps itself: the controls in its 20 status
// slots, the extra-status word and the sub-status mode's flag count.
struct CharacterStatusRecord {
  static constexpr std::size_t kSlots = 20;
  std::array<Component::Lua::GameEngine::LuaControlBase*, kSlots> slots{};
  std::uint32_t extraStat = 0;
  std::uint8_t subStatModeFlagCount = 0;
};

class CharaBase : public Control::ActorBase, public Name::DisplayNameHolder {
 public:
  // The thread on which the engine runs a new actor's initialisation: what
  // the character's own initialisation sets raises no callbacks.
  static constexpr std::uint16_t kInitializationThread = 0xFFFE;
  static constexpr std::int32_t kNameplateLines = 2;

  explicit CharaBase(const CharaServices* services = nullptr) : services_(services) {}
  ~CharaBase() override;

  // The client's services every instance of the class works through.
  const CharaServices* GetServices() const { return services_; }

  // ActorBase.
  void RegisterMethods(const Context& context) override;
  Component::Lua::GameEngine::LuaObject* CreateInstance() override { return new CharaBase(services_); }
  void OnRegistered(Engine engine, const IndividualIndex& index) override;
  void Finalize(Engine engine, const IndividualIndex& index) override;
  void OnStart(Engine engine) override;
  ReleaseStatus OnRelease(Engine) override { return ReleaseStatus::kKeepPending; }
  void ApplyPendingSettings(Engine engine, std::unique_ptr<ActorInitializeParameter> settings) override;
  void OnShadowActorFlagChanged(Engine engine, bool previous) override;

  // Hooks of the derived controls.
  virtual void RegisterActorWorkSync(Engine engine, IndividualIndex index);
  virtual void SetMapMarker(const Parameters& p);

  // DisplayNameHolder.
  const Name::DisplayNameRecord* GetDisplayNameRecord() const override { return displayName_.get(); }
  void SetResolvedDisplayName(Engine engine, const Text& text, bool notify) override;

  // What other parts call.
  void SetDisplayName(Engine engine, std::int32_t nameId, const Text& text, std::uint8_t attribute,
                      bool notify);
  CharacterStatusRecord& GetStatusRecord();
  void StoreActorExtraStat(std::uint32_t word) { GetStatusRecord().extraStat = word; }
  void SetSubStatModeFlagCount(std::uint8_t count) { GetStatusRecord().subStatModeFlagCount = count; }
  void SetActorExtraStat(Engine engine, std::uint32_t word, bool notify);
  // Slot 0-19; other slots touch nothing.
  void SetSubStatStatus(Engine engine, std::size_t slot, Component::Lua::GameEngine::LuaControlBase* control,
                        bool notify);
  void NotifyActorMainStatChanged(Engine engine, std::int32_t newValue, std::int32_t oldValue);
  void NotifySubStatModeChanged(Engine engine, std::uint8_t newMode, std::uint8_t oldMode);
  const NameplateMessageRecord& GetNameplateMessage(std::size_t line) const { return nameplate_[line]; }
  bool IsVisibleByDefault() const { return visibleByDefault_; }
  bool IsGroundOnByDefault() const { return groundOnByDefault_; }

  // Glue of the script methods: place, direction, turning, look-at, schedulers.
  void GetPosition(const Parameters& p);
  void GetDirection(const Parameters& p);
  void SetPosition(const Parameters& p);
  void SetDirection(const Parameters& p);
  void GetOrientation(const Parameters& p);
  void SetGroundOn(const Parameters& p);
  void LookAtCharacter(const Parameters& p);
  void LookAtCharacterEid(const Parameters& p);
  void LookAtPosition(const Parameters& p);
  void LookAtDirection(const Parameters& p);
  void CancelLookAt(const Parameters& p);
  void RunCharaScheduler(const Parameters& p);
  void RunCharaSchedulerAgainstTarget(const Parameters& p);
  void WaitForCharaSchedulerFinished(const Parameters& p);
  void TurnDir(const Parameters& p);
  void TurnBack(const Parameters& p);
  void WaitForTurning(const Parameters& p);
  // Status.
  void GetActorMainStat(const Parameters& p);
  void GetSubStatWaste(const Parameters& p);
  void GetSubStatGuard(const Parameters& p);
  void GetSubStatChant(const Parameters& p);
  void GetSubStatObject(const Parameters& p);
  void GetSubStatBreakage(const Parameters& p);
  void GetSubStatMotionPack(const Parameters& p);
  void GetSubStatMode(const Parameters& p);
  void GetSubStatStatus(const Parameters& p);
  void GetActorExtraStat(const Parameters& p);
  void SetActorExtraStatMethod(const Parameters& p);
  void GetNetStatUser(const Parameters& p);
  void GetNetStatSystem(const Parameters& p);
  void IsAccessibleInServer(const Parameters& p);
  void IsActorMainStatMode(const Parameters& p);
  void GetLocation(const Parameters& p);
  // Names, nameplate, visibility.
  void SetDisplayNameMethod(const Parameters& p);
  void GetLocalizedDisplayName(const Parameters& p);
  void GetDisplayName(const Parameters& p);
  void SetNameplate(const Parameters& p);
  void SetNameplateColor(const Parameters& p);
  void SetNameplateIcon(const Parameters& p);
  void SetNameplateGauge(const Parameters& p);
  void SetNameplateVisible(const Parameters& p);
  void IsNameplateVisible(const Parameters& p);
  void SetFloatingOffset(const Parameters& p);
  void GetFloatingOffset(const Parameters& p);
  void SetVisible(const Parameters& p);
  void SetMapMarkerMethod(const Parameters& p);
  // Work.
  void UpdateWork(const Parameters& p);

  // Whether a change made on this call notifies the script: not when the
  // call runs on the character's own initialisation thread.
  bool NotifiesFrom(const Parameters& p) const;

 protected:
  CharaElementOperations& Elements() const;
  IndividualIndex IndexOf(const Parameters& p) const { return p.index; }

 private:
  class SetNameplateMessageListener;

  const CharaServices* services_;
  std::unique_ptr<Name::DisplayNameRecord> displayName_;
  std::array<NameplateMessageRecord, kNameplateLines> nameplate_;
  std::unique_ptr<CharacterStatusRecord> status_;
  bool visibleByDefault_ = true;
  bool groundOnByDefault_ = true;
};

// "_waitForTurning" and "_waitForCharaSchedulerFinished" wait on these. They
// hold the character's index, not its element, and look the element up at
// every check: a character removed while a thread waits ends the wait.
class WaitForTurningResumeChecker : public Component::Lua::GameEngine::ResumeCheckerInterface {
 public:
  WaitForTurningResumeChecker(CharaElementOperations* elements,
                              Component::Lua::GameEngine::IndividualIndex index)
      : elements_(elements), index_(index) {}
  void Check(std::int32_t& status, Component::Lua::GameEngine::LuaGameEngine engine,
             Component::Lua::GameEngine::LuaThreadRef thread) override;

 private:
  CharaElementOperations* elements_;
  Component::Lua::GameEngine::IndividualIndex index_;
};

class WaitForCharaSchedulerFinishedResumeChecker : public Component::Lua::GameEngine::ResumeCheckerInterface {
 public:
  WaitForCharaSchedulerFinishedResumeChecker(CharaElementOperations* elements,
                                             Component::Lua::GameEngine::IndividualIndex index,
                                             std::int32_t id)
      : elements_(elements), index_(index), id_(id) {}
  void Check(std::int32_t& status, Component::Lua::GameEngine::LuaGameEngine engine,
             Component::Lua::GameEngine::LuaThreadRef thread) override;

 private:
  CharaElementOperations* elements_;
  Component::Lua::GameEngine::IndividualIndex index_;
  std::int32_t id_;
};

}  // namespace Application::Lua::Script::Client::Chara
