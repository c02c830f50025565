#pragma once

// The clip harness for the application's clips and listeners: the same
// written one-block cut and player as ClipHarness, played in a scene world
// double (the fixture owns it) whose camera actor, map layout actor, weather
// manager and cut manager actor are doubles that record every call. The
// clips get the application's listener holder of the cut-scene registry,
// filled from a real TalmereListenerInstances; a test may hand the schedule a
// parameter record (SetScheduleParameter) and put character and light
// actors (doubles of the scene interfaces) behind cut actors.
//
// The scene world and the cut manager actor are reached only through the
// seams the clips use (Clip::ICutSceneWorld, Clip::ICutManagerServices and
// the Interfaces headers), so the doubles stand for whatever classes the
// world implements them with.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Application/Scene/Cut/Clip/Base/CutSceneLinks.h"
#include "Application/Scene/Cut/Listeners/TalmereClipListenerHolder.h"
#include "Application/Scene/Cut/Listeners/TalmereListenerInstances.h"
#include "Application/Scene/Interfaces/ICameraActor.h"
#include "Application/Scene/Interfaces/ICharaActor.h"
#include "Application/Scene/Interfaces/ILightActor.h"
#include "Application/Scene/Interfaces/IMapLayoutActor.h"
#include "Application/Scene/Interfaces/IWeatherManager.h"
#include "src/Fw/SceneObject/World.h"
#include "tests/src/Cut/Plugins/ClipHarness.h"

namespace TestSupport::AppClipHarness {

using YORB::Ulka::Engine::Cut::Plugins::ClipHarness::Call;
using YORB::Ulka::Engine::Math::Vector;
using Graphics = YORB::Ulka::Engine::Fw::Framework::Graphics::PostEffectParameter;

// The calls every double of one scene makes, in order.
struct SceneLog {
  std::vector<Call> calls;
  void Add(const char* op, std::vector<double> numbers = {}, std::string text = {}) {
    calls.push_back(Call{0, op, std::move(numbers), std::move(text)});
  }
  std::vector<Call> Of(const std::string& op) const {
    std::vector<Call> out;
    for (const Call& c : calls)
      if (c.op == op) out.push_back(c);
    return out;
  }
  std::string Sequence() const {
    std::string out;
    for (const Call& c : calls) out += (out.empty() ? "" : " ") + c.op;
    return out;
  }
};

inline std::vector<double> Numbers(const Vector& v) {
  return {v.x, v.y, v.z, v.w};
}

// The camera actor with its screen-environment controller's override side.
class CameraActorDouble : public Application::Scene::Interfaces::ICameraActor,
                          public Application::Scene::Interfaces::IScreenEnvOverrides {
 public:
  explicit CameraActorDouble(SceneLog& log) : log_(log) {}
  void EnterCutMode() override { log_.Add("Camera.EnterCutMode"); }
  void LeaveCutMode() override { log_.Add("Camera.LeaveCutMode"); }
  void SetDesiredEye(const Vector& eye) override { log_.Add("Camera.SetDesiredEye", Numbers(eye)); }
  void SetDesiredLookAt(const Vector& at) override { log_.Add("Camera.SetDesiredLookAt", Numbers(at)); }
  void SetFieldOfView(float radians) override {
    fieldOfView = radians;
    log_.Add("Camera.SetFieldOfView", {radians});
  }
  void RestartScreenEnv() override { log_.Add("Camera.RestartScreenEnv"); }
  Application::Scene::Interfaces::IScreenEnvOverrides* GetScreenEnvOverrides() override {
    if (!hasController) return nullptr;
    return screenEnv != nullptr ? screenEnv : this;
  }

  PostEffectParameter& GetOverrideSet() override { return overrideSet; }
  void RaiseOverride(std::uint32_t groups) override {
    overrideMask |= groups;
    log_.Add("Screen.RaiseOverride", {static_cast<double>(groups)});
  }
  void ReleaseOverride(std::uint32_t groups) override {
    overrideMask &= ~groups;
    reapplyRequested = true;
    applyCountdown = 0;
    log_.Add("Screen.ReleaseOverride", {static_cast<double>(groups)});
  }
  void Restart() override {
    applyCountdown = 0;
    scanCountdown = 0;
    log_.Add("Screen.Restart");
  }

  bool hasController = true;
  // A real screen-environment controller in place of the recorded overrides.
  Application::Scene::Interfaces::IScreenEnvOverrides* screenEnv = nullptr;
  float fieldOfView = 0.0f;
  PostEffectParameter overrideSet;
  std::uint32_t overrideMask = 0;
  bool reapplyRequested = false;
  std::int32_t applyCountdown = 5;
  std::int32_t scanCountdown = 5;

 private:
  SceneLog& log_;
};

class WeatherManagerDouble : public Application::Scene::Interfaces::IWeatherManager {
 public:
  explicit WeatherManagerDouble(SceneLog& log) : log_(log) {}
  Application::Scene::Interfaces::WeatherClock GetClock() const override { return clock; }
  void SetClock(const Application::Scene::Interfaces::WeatherClock& value) override {
    clock = value;
    log_.Add("Weather.SetClock", {static_cast<double>(value.seconds)});
  }
  std::uint8_t GetFlag() const override { return flag; }
  void SetFlag(std::uint8_t value) override {
    flag = value;
    log_.Add("Weather.SetFlag", {static_cast<double>(value)});
  }
  void SetHold(std::uint32_t value) override {
    hold = value;
    log_.Add("Weather.SetHold", {static_cast<double>(value)});
  }
  void SetRunning(bool on) override { log_.Add("Weather.SetRunning", {on ? 1.0 : 0.0}); }

  Application::Scene::Interfaces::WeatherClock clock;
  std::uint8_t flag = 1;
  std::uint32_t hold = 0;

 private:
  SceneLog& log_;
};

class MapLayoutActorDouble : public Application::Scene::Interfaces::IMapLayoutActor {
 public:
  explicit MapLayoutActorDouble(SceneLog& log) : weather(log), log_(log) {}
  Application::Scene::Interfaces::IWeatherManager* GetWeatherManager() override { return &weather; }
  void GetMapCommand(std::int32_t& command, std::int32_t& parameter) const override {
    command = mapCommand;
    parameter = mapParameter;
  }
  void SetMapValue(std::int32_t value) override { log_.Add("Map.SetMapValue", {static_cast<double>(value)}); }
  void RunMapCommand(std::int32_t command, std::int32_t parameter,
                     Application::Scene::Interfaces::MapLoadMode mode) override {
    log_.Add("Map.RunMapCommand", {static_cast<double>(command), static_cast<double>(parameter),
                                   static_cast<double>(static_cast<std::int32_t>(mode))});
  }
  void EndMapCommand(std::int32_t command, bool release) override {
    log_.Add("Map.EndMapCommand", {static_cast<double>(command), release ? 1.0 : 0.0});
  }
  bool FocusOnObject(const char* name, float distance) override {
    log_.Add("Map.FocusOnObject", {distance}, name != nullptr ? name : "");
    return true;
  }
  bool SetFocusOption(bool on) override {
    log_.Add("Map.SetFocusOption", {on ? 1.0 : 0.0});
    return on;
  }
  std::int32_t RequestLoad(const char* name, const Vector& offset, float radius) override {
    std::vector<double> numbers = Numbers(offset);
    numbers.push_back(radius);
    log_.Add("Map.RequestLoad", numbers, name != nullptr ? name : "");
    return nextLoadId++;
  }
  void CancelLoad(std::int32_t id) override { log_.Add("Map.CancelLoad", {static_cast<double>(id)}); }
  std::int32_t ShowHideObjects(const char* name, std::int32_t kind, const char*, bool, std::int32_t,
                               std::int32_t option) override {
    log_.Add("Map.ShowHideObjects", {static_cast<double>(kind), static_cast<double>(option)},
             name != nullptr ? name : "");
    return 0;
  }
  std::int32_t PlayObjectAction(const char* name, const char*, bool, std::int32_t,
                                std::int32_t kind) override {
    log_.Add("Map.PlayObjectAction", {static_cast<double>(kind)}, name != nullptr ? name : "");
    return 0;
  }
  void SetEnvironmentChanged() override { log_.Add("Map.SetEnvironmentChanged"); }

  WeatherManagerDouble weather;
  std::int32_t mapCommand = 0;
  std::int32_t mapParameter = 0;
  std::int32_t nextLoadId = 1;

 private:
  SceneLog& log_;
};

// A scene light actor: an engine actor that is also a light actor.
class LightActorDouble : public YORB::Ulka::Engine::Fw::SceneObject::Actor,
                         public Application::Scene::Interfaces::ILightActor {
 public:
  LightActorDouble(const char* name, SceneLog& log) : Actor(name, kActorKind, nullptr), log_(log) {}
  void BindModel(YORB::Ulka::Engine::Cut::Plugins::ResourceNode* model) override {
    log_.Add("Light.BindModel", {model != nullptr ? 1.0 : 0.0}, GetName());
  }
  void SetPosition(const Vector& v) override { log_.Add("Light.SetPosition", Numbers(v), GetName()); }
  void SetRotation(const Vector& v) override { log_.Add("Light.SetRotation", Numbers(v), GetName()); }
  void SetScale(const Vector& v) override { log_.Add("Light.SetScale", Numbers(v), GetName()); }

 private:
  SceneLog& log_;
};

// A scene character: an engine actor that is also a character.
class CharaActorDouble : public YORB::Ulka::Engine::Fw::SceneObject::Actor,
                         public Application::Scene::Interfaces::ICharaActor {
 public:
  static constexpr std::int32_t kKind = 17;
  using LightSet = YORB::Ulka::Engine::Cut::Plugins::LightSet;

  CharaActorDouble(const char* name, SceneLog& log) : Actor(name, kKind, nullptr), log_(log) {}
  std::uint32_t GetStatusFlags() const override { return statusFlags; }
  std::int32_t GetCharacterType() const override { return characterType; }
  void SetControllerFlag(std::int32_t bit, bool on) override {
    log_.Add("Chara.SetControllerFlag", {static_cast<double>(bit), on ? 1.0 : 0.0}, GetName());
  }
  void SetShortCode(const char* code) override {
    log_.Add("Chara.SetShortCode", {}, code != nullptr ? code : "");
  }
  void AddCutLightSet(std::int32_t group, LightSet* set) override {
    log_.Add("Chara.AddCutLightSet", {static_cast<double>(group), set != nullptr ? 1.0 : 0.0}, GetName());
  }
  void RemoveCutLights(std::int32_t group, LightSet* lights) override {
    log_.Add("Chara.RemoveCutLights", {static_cast<double>(group), lights != nullptr ? 1.0 : 0.0}, GetName());
  }
  void ApplyCutLightSet(std::int32_t group, LightSet*) override {
    log_.Add("Chara.ApplyCutLightSet", {static_cast<double>(group)}, GetName());
  }
  void ApplyCutObject(std::int32_t group, void*) override {
    log_.Add("Chara.ApplyCutObject", {static_cast<double>(group)}, GetName());
  }
  void ResetCutGroup(std::int32_t group) override {
    log_.Add("Chara.ResetCutGroup", {static_cast<double>(group)}, GetName());
  }
  std::int32_t SetUpForCut(const char*, const char* name) override {
    log_.Add("Chara.SetUpForCut", {}, name != nullptr ? name : "");
    return 1;
  }
  std::int32_t SetUpCutResources(void*, const char* name, bool, bool) override {
    log_.Add("Chara.SetUpCutResources", {}, name != nullptr ? name : "");
    return 1;
  }
  void DetachFromCut() override { log_.Add("Chara.DetachFromCut", {}, GetName()); }

  std::uint32_t statusFlags = 0;
  std::int32_t characterType = 0;

 private:
  SceneLog& log_;
};

// The cut manager actor's side that listeners use; it owns the light
// actors it makes.
class CutManagerDouble : public Application::Scene::Cut::Clip::ICutManagerServices {
 public:
  explicit CutManagerDouble(SceneLog& log) : log_(log) {}
  void SetCutCamera(const Vector& eye, const Vector& at, const Vector& up) override {
    std::vector<double> numbers = Numbers(eye);
    for (double n : Numbers(at)) numbers.push_back(n);
    for (double n : Numbers(up)) numbers.push_back(n);
    log_.Add("CutManager.SetCutCamera", numbers);
  }
  void QueueCameraRequest(YORB::Ulka::Engine::Cut::Scheduler::IClip* clip,
                          YORB::Ulka::Engine::Cut::Scheduler::Scheduler*,
                          const YORB::Ulka::Engine::Cut::Plugins::CameraClipRecord& record) override {
    requests.push_back(clip);
    log_.Add("CutManager.QueueCameraRequest", Numbers(record.eye));
  }
  YORB::Ulka::Engine::Fw::SceneObject::Actor* CreateCutLight(const char* name) override {
    log_.Add("CutManager.CreateCutLight", {}, name != nullptr ? name : "");
    if (!makeLights || name == nullptr) return nullptr;
    lights.push_back(std::make_unique<LightActorDouble>(name, log_));
    return lights.back().get();
  }
  void QueueRelease(const char* name) override {
    log_.Add("CutManager.QueueRelease", {}, name != nullptr ? name : "");
  }
  void OnCutCameraBegun() override { log_.Add("CutManager.OnCutCameraBegun"); }

  bool makeLights = true;
  std::vector<std::unique_ptr<LightActorDouble>> lights;
  std::vector<YORB::Ulka::Engine::Cut::Scheduler::IClip*> requests;

 private:
  SceneLog& log_;
};

// The scene world: an engine world the player plays in that answers the
// cut's links to its actors. Any link may be switched off.
class SceneWorldDouble : public YORB::Ulka::Engine::Fw::SceneObject::BaseWorld,
                         public Application::Scene::Cut::Clip::ICutSceneWorld {
 public:
  SceneWorldDouble() : camera(log), map(log), cutManager(log) {}
  Application::Scene::Interfaces::ICameraActor* GetCameraActor() override {
    return hasCamera ? &camera : nullptr;
  }
  Application::Scene::Interfaces::IMapLayoutActor* GetMapLayoutActor() override {
    return hasMap ? &map : nullptr;
  }
  Application::Scene::Cut::Clip::ICutManagerServices* GetCutManagerServices() override {
    return hasCutManager ? &cutManager : nullptr;
  }

  SceneLog log;
  CameraActorDouble camera;
  MapLayoutActorDouble map;
  CutManagerDouble cutManager;
  bool hasCamera = true;
  bool hasMap = true;
  bool hasCutManager = true;
};

// The harness in a scene world with the application's cut-scene holder.
class AppClipHarnessTest : public YORB::Ulka::Engine::Cut::Plugins::ClipHarness::ClipHarnessTest {
 protected:
  void SetUp() override {
    world_ = std::make_unique<SceneWorldDouble>();
    instances_ = std::make_unique<Application::Scene::Cut::Listeners::TalmereListenerInstances>();
    instances_->Create();
    instances_->SetUp(world_.get());
    ClipHarnessTest::SetUp();
  }
  void TearDown() override {
    ClipHarnessTest::TearDown();
    instances_.reset();
    world_.reset();
  }
  YORB::Ulka::Engine::Fw::SceneObject::IWorld* HarnessWorld() override { return world_.get(); }
  YORB::Ulka::Engine::Cut::Plugins::ClipListenerHolder* MakeHolder() override {
    auto* holder = new Application::Scene::Cut::Listeners::TalmereClipListenerHolder();
    instances_->FillHolder(*holder, Application::Scene::Cut::Listeners::HolderKind::kCutScene);
    appHolder_ = holder;
    return holder;
  }

  // A cut of one span clip, played one frame, so that its clip has entered
  // and knows its scheduler: the clip the listeners are called with.
  YORB::Ulka::Engine::Cut::Scheduler::ClipBase* EnteredClip(
      std::int32_t length = 10 * YORB::Ulka::Engine::Cut::Plugins::ClipHarness::kFrameTicks) {
    Register(&YORB::Ulka::Engine::Cut::Plugins::ClipHarness::SpanClip::Register);
    YORB::Ulka::Engine::Cut::Plugins::ClipHarness::Bytes record;
    YORB::Ulka::Engine::Cut::Plugins::ClipHarness::PutValue<std::int32_t>(record, length);
    Start(YORB::Ulka::Engine::Cut::Plugins::ClipHarness::OneClipCut(
        YORB::Ulka::Engine::Cut::Plugins::ClipHarness::SpanClip::kName, 0, record));
    Frame();
    return GetClip(0);
  }

  SceneWorldDouble& World() { return *world_; }
  Application::Scene::Cut::Listeners::TalmereListenerInstances& Instances() { return *instances_; }
  Application::Scene::Cut::Listeners::TalmereClipListenerHolder& AppHolder() { return *appHolder_; }

 private:
  std::unique_ptr<SceneWorldDouble> world_;
  std::unique_ptr<Application::Scene::Cut::Listeners::TalmereListenerInstances> instances_;
  Application::Scene::Cut::Listeners::TalmereClipListenerHolder* appHolder_ = nullptr;
};

}  // namespace TestSupport::AppClipHarness
