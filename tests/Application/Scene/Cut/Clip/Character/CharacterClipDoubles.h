#pragma once

// Recording doubles of what the character clips reach: a character that
// answers every character part and is its own actor clip listener, the cut
// manager actor's result control, and a scene world that holds the manager.
// Every call goes to one log as an operation name, numbers and a text.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Application/Scene/Cut/Clip/Base/CutSceneLinks.h"
#include "Application/Scene/Cut/Clip/Character/CharacterClipSeams.h"
#include "Application/Scene/Cut/Clip/Direction/DirectionClipSeams.h"
#include "Application/Scene/Interfaces/ICharaActor.h"
#include "Application/Scene/Interfaces/ICutEffectActorOwner.h"
#include "Application/Scene/Model/ITalmereEffectActorSource.h"
#include "Application/Scene/Vfx/TalmereVfxActor.h"
#include "Application/Scene/Vfx/VfxTalmereParameter.h"
#include "src/Fw/SceneObject/Actor.h"
#include "src/Fw/SceneObject/World.h"

namespace Application::Scene::Cut::Clip::CharacterClipDoubles {

using Vector = YORB::Ulka::Engine::Math::Vector;

struct Entry {
  std::string op;
  std::vector<double> numbers;
  std::string text;
};

struct Log {
  std::vector<Entry> calls;
  void Add(std::string op, std::vector<double> numbers = {}, std::string text = {}) {
    calls.push_back({std::move(op), std::move(numbers), std::move(text)});
  }
  std::vector<Entry> Of(const std::string& op) const {
    std::vector<Entry> out;
    for (const Entry& c : calls)
      if (c.op == op) out.push_back(c);
    return out;
  }
  // The operation names in order, space separated.
  std::string Sequence() const {
    std::string out;
    for (const Entry& c : calls) out += (out.empty() ? "" : " ") + c.op;
    return out;
  }
};

inline std::vector<double> Numbers(const Vector& v) {
  return {v.x, v.y, v.z, v.w};
}
inline std::string Text(const char* text) {
  return text != nullptr ? text : "(null)";
}
inline double B(bool on) {
  return on ? 1.0 : 0.0;
}

// A schedule an actor started: it tells its listener when released.
class ScheduleDouble : public Application::Scene::Cut::Clip::IActionSchedule {
 public:
  bool AddReleaseListener(Application::Scene::Cut::Clip::IActionScheduleListener* l) override {
    if (!acceptsListener) return false;
    listener = l;
    return true;
  }
  void RemoveReleaseListener(Application::Scene::Cut::Clip::IActionScheduleListener* l) override {
    if (listener == l) listener = nullptr;
  }
  void Release() override {
    if (released) return;
    released = true;
    if (auto* l = listener) {
      listener = nullptr;
      l->OnScheduleReleased(this);
    }
  }
  void SetStateValue(std::uint32_t value) override { states.push_back(value); }

  bool acceptsListener = true;
  bool released = false;
  Application::Scene::Cut::Clip::IActionScheduleListener* listener = nullptr;
  std::vector<std::uint32_t> states;
};

// A schedule start as a starter saw it.
struct StartRecord {
  std::string actor;
  std::int32_t mainTarget = 0;
  std::int32_t resource = 0;
  std::vector<std::uint32_t> targetIds;  // of the parameter copy
  std::uint32_t currentTarget = 0;
  std::int32_t cursor = 0;
  ScheduleDouble* schedule = nullptr;
};

// An action schedule starter whose schedules it keeps.
class StarterPart : public Application::Scene::Cut::Clip::IActionScheduleStarter {
 public:
  StarterPart(std::string name, std::vector<StartRecord>& starts) : name_(std::move(name)), starts_(starts) {}
  std::int32_t GetMainTargetId() const override { return mainTargetId; }
  YORB::Ulka::Engine::Fw::SceneObject::Actor* FindTargetActor(std::uint32_t id) override {
    const auto it = targets.find(id);
    return it != targets.end() ? it->second : nullptr;
  }
  Application::Scene::Cut::Clip::IActionSchedule* StartActionSchedule(
      std::int32_t mainTarget, const Application::Scene::Cut::Clip::ActionScheduleResource& r,
      const Application::Scene::Vfx::VfxTalmereParameter& p) override {
    StartRecord record{name_,  mainTarget, r.id, {}, p.GetCurrentTarget().targetId, p.GetTargetCursor(),
                       nullptr};
    for (std::size_t i = 0; i < p.GetTargetCount(); ++i) record.targetIds.push_back(p.GetTarget(i).targetId);
    if (starts) {
      schedules.push_back(std::make_unique<ScheduleDouble>());
      record.schedule = schedules.back().get();
    }
    starts_.push_back(record);
    return record.schedule;
  }

  std::int32_t mainTargetId = 900;
  bool starts = true;
  std::map<std::uint32_t, YORB::Ulka::Engine::Fw::SceneObject::Actor*> targets;
  std::vector<std::unique_ptr<ScheduleDouble>> schedules;

 private:
  std::string name_;
  std::vector<StartRecord>& starts_;
};

// Another character of the scene that schedules can be started on.
class TargetDouble : public YORB::Ulka::Engine::Fw::SceneObject::Actor, public StarterPart {
 public:
  TargetDouble(const char* name, std::vector<StartRecord>& starts)
      : Actor(name, 17, nullptr), StarterPart(name, starts) {}
};

class CharaDouble : public YORB::Ulka::Engine::Fw::SceneObject::Actor,
                    public StarterPart,
                    public Application::Scene::Interfaces::ICharaActor,
                    public Application::Scene::Cut::Clip::ICharaPlacement,
                    public Application::Scene::Cut::Clip::ICharaAppearance,
                    public Application::Scene::Cut::Clip::ICharaFacial,
                    public Application::Scene::Cut::Clip::ICharaActionControl,
                    public Application::Scene::Cut::Clip::ICharaQuery,
                    public Application::Scene::Cut::Clip::IDirectionActor,
                    public Application::Scene::Cut::Clip::IActorClipListener,
                    public Application::Scene::Cut::Clip::IActorCutListener,
                    public Application::Scene::Interfaces::ICutEffectActorOwner,
                    public Application::Scene::Model::ITalmereEffectActorSource {
 public:
  using LightSet = YORB::Ulka::Engine::Cut::Plugins::LightSet;
  CharaDouble(Log& log, std::vector<StartRecord>& starts)
      : Actor("chara", 17, nullptr), StarterPart("chara", starts), log_(log) {}

  // ICharaActor
  std::uint32_t GetStatusFlags() const override { return statusFlags; }
  std::int32_t GetCharacterType() const override { return characterType; }
  void SetControllerFlag(std::int32_t bit, bool on) override {
    log_.Add("SetControllerFlag", {double(bit), B(on)});
  }
  void SetShortCode(const char*) override {}
  void AddCutLightSet(std::int32_t, LightSet*) override {}
  void RemoveCutLights(std::int32_t, LightSet*) override {}
  void ApplyCutLightSet(std::int32_t, LightSet*) override {}
  void ApplyCutObject(std::int32_t, void*) override {}
  void ResetCutGroup(std::int32_t) override {}
  std::int32_t SetUpForCut(const char*, const char*) override { return 1; }
  std::int32_t SetUpCutResources(void*, const char*, bool, bool) override { return 1; }
  void DetachFromCut() override {}

  // ICharaPlacement (the engine actor's one-argument forms stay visible)
  using Actor::SetPosition;
  using Actor::SetRotation;
  void SetPosition(const Vector& position, bool settle) override {
    auto n = Numbers(position);
    n.push_back(B(settle));
    log_.Add("SetPosition", n);
  }
  void SetRotation(const Vector& rotation, bool settle) override {
    auto n = Numbers(rotation);
    n.push_back(B(settle));
    log_.Add("SetRotation", n);
  }
  void ApplyIKTargetLimit(const Application::Scene::Cut::Clip::IKLimitRequest& request) override {
    ik.push_back(request);
    log_.Add("ApplyIKTargetLimit", {double(request.frame), double(request.entries.size())},
             request.setup + "/" + request.target);
  }
  void SetPhysicsDrawList(const Application::Scene::Cut::Clip::PhysicsDrawRequest& request) override {
    draw.push_back(request);
    log_.Add("SetPhysicsDrawList", {double(request.frame), double(request.entries.size())});
  }
  void EndPhysicsDraw(std::int32_t frame) override { log_.Add("EndPhysicsDraw", {double(frame)}); }

  // ICharaAppearance
  void ScaleToPreset(std::int32_t index, std::uint32_t duration) override {
    log_.Add("ScaleToPreset", {double(index), double(duration)});
  }
  void ScaleTo(const Vector& factor, std::uint32_t duration, bool alternate) override {
    auto n = Numbers(factor);
    n.insert(n.end(), {double(duration), B(alternate)});
    log_.Add("ScaleTo", n);
  }
  void ResetScale(std::uint32_t duration) override { log_.Add("ResetScale", {double(duration)}); }
  void PlayShapeAnimation(const char* name, float weight, std::int32_t option) override {
    log_.Add("PlayShapeAnimation", {weight, double(option)}, Text(name));
  }
  void SetNodeGroupVisible(std::uint8_t group, bool visible) override {
    log_.Add("SetNodeGroupVisible", {double(group), B(visible)});
  }
  void SetVisualVariant(std::int32_t first, std::int32_t second) override {
    log_.Add("SetVisualVariant", {double(first), double(second)});
  }
  void StartColorFade(const Vector& from, const Vector& to, std::int32_t mode, float frames) override {
    auto n = Numbers(from);
    for (double v : Numbers(to)) n.push_back(v);
    n.insert(n.end(), {double(mode), frames});
    log_.Add("StartColorFade", n);
  }
  void SetAttributeVisible(const char* name, std::int32_t value) override {
    log_.Add("SetAttributeVisible", {double(value)}, Text(name));
  }
  void RefreshAttributes() override { log_.Add("RefreshAttributes"); }
  void SetShadowSwitchA(bool on) override { log_.Add("SetShadowSwitchA", {B(on)}); }
  void SetShadowSwitchB(bool on) override { log_.Add("SetShadowSwitchB", {B(on)}); }
  void SetShadowSwitchC(bool on) override { log_.Add("SetShadowSwitchC", {B(on)}); }
  void SetShadowSwitchD(bool on) override { log_.Add("SetShadowSwitchD", {B(on)}); }
  void SetLightExcluded(bool excluded) override { log_.Add("SetLightExcluded", {B(excluded)}); }

  // ICharaFacial
  void SetBlinkMode(std::int32_t mode) override { log_.Add("SetBlinkMode", {double(mode)}); }
  void SetLipSyncMode(std::int32_t mode, std::int32_t value) override {
    log_.Add("SetLipSyncMode", {double(mode), double(value)});
  }
  void SuppressBlink(std::int32_t frames) override { log_.Add("SuppressBlink", {double(frames)}); }
  void SuppressLipSync(std::int32_t frames) override { log_.Add("SuppressLipSync", {double(frames)}); }
  void SetFacialPose(const char* name, std::uint32_t a, std::uint32_t b, std::int32_t slot) override {
    log_.Add("SetFacialPose", {double(a), double(b), double(slot)}, Text(name));
  }
  void StartAutoWave(float rate) override { log_.Add("StartAutoWave", {rate}); }
  void EndAutoWave(std::int32_t mode) override { log_.Add("EndAutoWave", {double(mode)}); }
  void PlayAdditiveMotion(const char* name, std::int32_t frame) override {
    log_.Add("PlayAdditiveMotion", {double(frame)}, Text(name));
  }
  void ResetBodyPart(const char* part) override { log_.Add("ResetBodyPart", {}, Text(part)); }
  void StartQueuedAction(std::int32_t frame) override { log_.Add("StartQueuedAction", {double(frame)}); }
  void EndQueuedAction(std::int32_t frame) override { log_.Add("EndQueuedAction", {double(frame)}); }

  // ICharaActionControl
  void SelectAction(const Application::Scene::Vfx::VfxTalmereParameter& p, const char* action) override {
    log_.Add("SelectAction", {double(p.GetStateValue())}, Text(action));
  }
  void SelectAttackAction(const Application::Scene::Vfx::VfxTalmereParameter& p) override {
    log_.Add("SelectAttackAction", {double(p.GetStateValue())});
  }
  void SelectDamageAction(const Application::Scene::Vfx::VfxTalmereParameter& p) override {
    log_.Add("SelectDamageAction", {double(p.GetStateValue())});
  }
  void KickSubStatusSchedule(const Application::Scene::Vfx::VfxTalmereParameter& p) override {
    log_.Add("KickSubStatusSchedule", {double(p.GetStateValue())});
  }
  void SetMainStatusDummy(std::int32_t status) override { log_.Add("SetMainStatusDummy", {double(status)}); }
  void StopClientMovement(std::int32_t argument) override {
    log_.Add("StopClientMovement", {double(argument)});
  }
  void StopServerMovement(std::int32_t argument) override {
    log_.Add("StopServerMovement", {double(argument)});
  }
  void PlayActionSound(std::int32_t kind, std::int32_t index, std::int32_t variant, bool flag) override {
    log_.Add("PlayActionSound", {double(kind), double(index), double(variant), B(flag)});
  }
  void EnterActionLog(const Application::Scene::Vfx::VfxTalmereParameter& p) override {
    log_.Add("EnterActionLog", {double(p.GetStateValue())});
  }

  // ICharaQuery
  std::int32_t GetAppearanceNumber(std::int32_t kind) const override {
    return kind >= 8 && kind <= 21 ? kind * 100 : -1;
  }
  std::int32_t GetCharacterCategory() const override { return 3; }
  std::int32_t GetBodyCategory() const override { return 5; }

  // ICutEffectActorOwner
  Application::Scene::Vfx::TalmereVfxActor* GetCutEffectActor() override {
    return hasEffectActor ? &effectActor : nullptr;
  }
  // ITalmereEffectActorSource: the one effect actor is the current one.
  Application::Scene::Vfx::ITalmereVfxActor* GetCurrentEffectActor() override {
    return hasEffectActor ? &effectActor : nullptr;
  }
  Application::Scene::Vfx::TalmereVfxActor effectActor{"chara"};
  bool hasEffectActor = true;

  // IDirectionActor
  std::uint32_t GetActorId() const override { return 1; }
  Application::Scene::Cut::Clip::IActorClipListener* GetActorClipListener() override {
    return hasClipListener ? this : nullptr;
  }
  void SetOptionA(bool) override {}

  // IActorClipListener
  void ConstrainEquip(std::int32_t, const char*, const Vector&, const Vector&, const Vector&, bool) override {
  }
  void UnconstrainEquip(std::int32_t) override {}
  void ShowHideEquip(std::int32_t, bool) override {}

  // IActorCutListener
  void SetVisible(bool visible) override { log_.Add("SetVisible", {B(visible)}); }
  void PlayCut(const char* name) override { log_.Add("PlayCut", {}, Text(name)); }
  void SetWeaponAutoConst(std::int32_t first, std::int32_t second) override {
    log_.Add("SetWeaponAutoConst", {double(first), double(second)});
  }
  void SetWeaponAutoScale(std::int32_t first, std::int32_t second, std::int32_t third) override {
    log_.Add("SetWeaponAutoScale", {double(first), double(second), double(third)});
  }
  void PlayWeaponAnimation(std::int32_t weapon, const char* name, std::int32_t third,
                           std::int32_t fourth) override {
    log_.Add("PlayWeaponAnimation", {double(weapon), double(third), double(fourth)}, Text(name));
  }

  std::uint32_t statusFlags = 0;
  std::int32_t characterType = 0;
  bool hasClipListener = true;
  std::vector<Application::Scene::Cut::Clip::IKLimitRequest> ik;
  std::vector<Application::Scene::Cut::Clip::PhysicsDrawRequest> draw;

 private:
  Log& log_;
};

// The cut manager actor: its result report answers like the real one (only
// while a cut runs and no result was sent); the game's answer clears it.
class CutManagerDouble : public Application::Scene::Cut::Clip::ICutManagerServices,
                         public Application::Scene::Cut::Clip::ICutResultControl {
 public:
  explicit CutManagerDouble(Log& log) : log_(log) {}
  void SetCutCamera(const Vector&, const Vector&, const Vector&) override {}
  void QueueCameraRequest(YORB::Ulka::Engine::Cut::Scheduler::IClip*,
                          YORB::Ulka::Engine::Cut::Scheduler::Scheduler*,
                          const YORB::Ulka::Engine::Cut::Plugins::CameraClipRecord&) override {}
  YORB::Ulka::Engine::Fw::SceneObject::Actor* CreateCutLight(const char*) override { return nullptr; }
  void QueueRelease(const char*) override {}

  void SetResultRegister(std::int32_t index) override { log_.Add("SetResultRegister", {double(index)}); }
  bool ReturnResult(std::int32_t index) override {
    log_.Add("ReturnResult", {double(index)});
    if (!cutActive || resultSent) return false;
    resultSent = true;
    return true;
  }
  bool IsResultSent() const override { return resultSent; }
  void RegisterCutActor(const char* name, std::int32_t classId) override {
    log_.Add("RegisterCutActor", {double(classId)}, Text(name));
  }
  bool GetCharacterFlagState(std::int32_t group) const override {
    return group == 1 ? groupOneFlag : groupTwoFlag;
  }
  // The game's new cut registers.
  void SetCutRegisters() { resultSent = false; }

  bool cutActive = true;
  bool resultSent = false;
  bool groupOneFlag = true;
  bool groupTwoFlag = false;

 private:
  Log& log_;
};

class SceneWorld : public YORB::Ulka::Engine::Fw::SceneObject::BaseWorld,
                   public Application::Scene::Cut::Clip::ICutSceneWorld,
                   public Application::Scene::Cut::Clip::IActionScheduleScene,
                   public Application::Scene::Cut::Clip::ICutResultScene {
 public:
  using SceneActor = YORB::Ulka::Engine::Fw::SceneObject::Actor;
  SceneWorld() : manager(log) {}
  SceneActor* FindActorById(std::uint32_t id) override {
    const auto it = actors.find(id);
    return it != actors.end() ? it->second : nullptr;
  }
  // Resources by (owner, name); an owner's own first, then the cut's (owner null).
  Application::Scene::Cut::Clip::ActionScheduleResource FindScheduleResource(SceneActor* owner,
                                                                             const char* name) override {
    for (SceneActor* where : {owner, static_cast<SceneActor*>(nullptr)}) {
      const auto it = resources.find({where, Text(name)});
      if (it != resources.end()) return {&it->second, it->second};
      if (where == nullptr) break;
    }
    return {};
  }
  bool IsOwnResource(SceneActor* owner,
                     const Application::Scene::Cut::Clip::ActionScheduleResource& r) const override {
    for (const auto& [key, id] : resources)
      if (key.first == owner && &id == r.resource) return true;
    return false;
  }
  std::vector<StartRecord> starts;
  std::map<std::uint32_t, SceneActor*> actors;
  std::map<std::pair<SceneActor*, std::string>, std::int32_t> resources;  // -> resource id
  Application::Scene::Interfaces::ICameraActor* GetCameraActor() override { return nullptr; }
  Application::Scene::Interfaces::IMapLayoutActor* GetMapLayoutActor() override { return nullptr; }
  Application::Scene::Cut::Clip::ICutManagerServices* GetCutManagerServices() override {
    return hasManager ? &manager : nullptr;
  }
  Application::Scene::Cut::Clip::ICutResultControl* GetCutResultControl() override {
    return hasManager ? &manager : nullptr;
  }

  Log log;
  CutManagerDouble manager;
  bool hasManager = true;
};

}  // namespace Application::Scene::Cut::Clip::CharacterClipDoubles
