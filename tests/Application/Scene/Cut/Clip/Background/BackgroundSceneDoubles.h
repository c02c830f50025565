#pragma once

// Doubles of the scene around the background clips that record every call:
// the map layout actor with its load progress and named objects, its
// weather manager, the camera actor's focus point, the cut manager actor's
// background control and a character. No test framework needed (the fuzz
// target uses them too).

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Application/Scene/Cut/Clip/Background/BackgroundClipSeams.h"
#include "Application/Scene/Cut/Clip/Background/CameraQuakeClip.h"
#include "Application/Scene/Cut/Clip/Background/PhysicsLookAtClips.h"
#include "Application/Scene/Cut/Clip/Base/CutSceneLinks.h"
#include "Application/Scene/Interfaces/ICameraActor.h"
#include "Application/Scene/Interfaces/ICharaActor.h"
#include "Application/Scene/Interfaces/IMapLayoutActor.h"
#include "Application/Scene/Interfaces/IWeatherManager.h"
#include "src/Fw/SceneObject/Actor.h"
#include "src/Fw/SceneObject/World.h"

namespace Application::Scene::Cut::Clip::BackgroundSceneDoubles {

using Vector = YORB::Ulka::Engine::Math::Vector;

struct BgCall {
  std::string op;
  std::vector<double> numbers;
  std::string text;
};

struct BgLog {
  std::vector<BgCall> calls;
  void Add(std::string op, std::vector<double> numbers = {}, std::string text = {}) {
    calls.push_back({std::move(op), std::move(numbers), std::move(text)});
  }
  std::vector<BgCall> Of(const std::string& op) const {
    std::vector<BgCall> out;
    for (const BgCall& c : calls)
      if (c.op == op) out.push_back(c);
    return out;
  }
};

inline std::vector<double> Numbers(const Vector& v) {
  return {v.x, v.y, v.z, v.w};
}
inline std::string Text(const char* text) {
  return text != nullptr ? text : "(null)";
}

class WeatherDouble : public Application::Scene::Interfaces::IWeatherManager,
                      public Application::Scene::Cut::Clip::IBackgroundWeather {
 public:
  explicit WeatherDouble(BgLog& log) : log_(log) {}
  Application::Scene::Interfaces::WeatherClock GetClock() const override { return clock; }
  void SetClock(const Application::Scene::Interfaces::WeatherClock& value) override {
    clock = value;
    log_.Add("Weather.SetClock", {static_cast<double>(value.seconds)});
  }
  std::uint8_t GetFlag() const override { return 0; }
  void SetFlag(std::uint8_t) override {}
  void SetHold(std::uint32_t) override {}
  void SetRunning(bool) override {}
  void SetWeatherTime(std::int32_t value) override { log_.Add("Weather.SetWeatherTime", {double(value)}); }

  Application::Scene::Interfaces::WeatherClock clock;

 private:
  BgLog& log_;
};

class MapDouble : public Application::Scene::Interfaces::IMapLayoutActor,
                  public Application::Scene::Cut::Clip::IBackgroundMap {
 public:
  explicit MapDouble(BgLog& log) : weather(log), log_(log) {}
  Application::Scene::Interfaces::IWeatherManager* GetWeatherManager() override { return &weather; }
  void GetMapCommand(std::int32_t& command, std::int32_t& parameter) const override {
    command = parameter = 0;
  }
  void SetMapValue(std::int32_t) override {}
  void RunMapCommand(std::int32_t command, std::int32_t parameter,
                     Application::Scene::Interfaces::MapLoadMode mode) override {
    log_.Add("Map.RunMapCommand",
             {double(command), double(parameter), double(static_cast<std::int32_t>(mode))});
  }
  void EndMapCommand(std::int32_t, bool) override {}
  bool FocusOnObject(const char*, float) override { return false; }
  bool SetFocusOption(bool on) override { return on; }
  std::int32_t RequestLoad(const char*, const Vector&, float) override { return kLoadNoSuchName; }
  void CancelLoad(std::int32_t) override {}
  std::int32_t ShowHideObjects(const char*, std::int32_t, const char*, bool, std::int32_t,
                               std::int32_t) override {
    return 0;
  }
  std::int32_t PlayObjectAction(const char*, const char*, bool, std::int32_t, std::int32_t) override {
    return 0;
  }
  void SetEnvironmentChanged() override {}

  bool AreLayoutsLoaded() const override { return layoutsLoaded; }
  bool IsLoading() const override { return loading; }
  LoadResult GetLoadResult() const override { return result; }
  bool GetObjectPosition(const char* name, Vector& out) const override {
    auto found = objects.find(Text(name));
    if (found == objects.end()) return false;
    out = found->second;
    return true;
  }
  float GetDefaultDistance(const char*) const override { return defaultDistance; }
  void SetMapMode(std::int32_t mode) override { log_.Add("Map.SetMapMode", {double(mode)}); }
  void AddMapObjectName(const char* name) override { log_.Add("Map.AddMapObjectName", {}, Text(name)); }

  WeatherDouble weather;
  bool layoutsLoaded = false;
  bool loading = true;
  LoadResult result;
  std::map<std::string, Vector> objects;
  float defaultDistance = 30.0f;

 private:
  BgLog& log_;
};

class CameraDouble : public Application::Scene::Interfaces::ICameraActor,
                     public Application::Scene::Cut::Clip::IBackgroundCamera {
 public:
  explicit CameraDouble(BgLog& log) : log_(log) {}
  void EnterCutMode() override {}
  void LeaveCutMode() override {}
  void SetDesiredEye(const Vector&) override {}
  void SetDesiredLookAt(const Vector&) override {}
  void SetFieldOfView(float) override {}
  void RestartScreenEnv() override {}
  Application::Scene::Interfaces::IScreenEnvOverrides* GetScreenEnvOverrides() override { return nullptr; }
  void SetFocusPoint(const Vector& point) override { log_.Add("Camera.SetFocusPoint", Numbers(point)); }

 private:
  BgLog& log_;
};

class ControlDouble : public Application::Scene::Cut::Clip::ICutManagerServices,
                      public Application::Scene::Cut::Clip::IBackgroundCutControl {
 public:
  explicit ControlDouble(BgLog& log) : log_(log) {}
  void SetCutCamera(const Vector&, const Vector&, const Vector&) override {}
  void QueueCameraRequest(YORB::Ulka::Engine::Cut::Scheduler::IClip*,
                          YORB::Ulka::Engine::Cut::Scheduler::Scheduler*,
                          const YORB::Ulka::Engine::Cut::Plugins::CameraClipRecord&) override {}
  YORB::Ulka::Engine::Fw::SceneObject::Actor* CreateCutLight(const char*) override { return nullptr; }
  void QueueRelease(const char* name) override { log_.Add("Cut.QueueRelease", {}, Text(name)); }

  void SetMapCommand(std::int32_t map, std::int32_t parameter, std::int32_t option) override {
    log_.Add("Cut.SetMapCommand", {double(map), double(parameter), double(option)});
  }
  void ShowHideMapObject(const char* name, std::int32_t kind, const char* second, bool show,
                         std::int32_t value, std::int32_t option) override {
    log_.Add("Cut.ShowHideMapObject", {double(kind), show ? 1.0 : 0.0, double(value), double(option)},
             Text(name) + "/" + Text(second));
  }
  void PlayMapObjectAction(const char* name, const char* action, std::int32_t option, std::int32_t value,
                           std::int32_t kind) override {
    log_.Add("Cut.PlayMapObjectAction", {double(option), double(value), double(kind)},
             Text(name) + "/" + Text(action));
  }
  void FocusOnValue(const char* name, float distance, std::int32_t value, bool flag, bool option) override {
    log_.Add("Cut.FocusOnValue", {distance, double(value), flag ? 1.0 : 0.0, option ? 1.0 : 0.0}, Text(name));
  }
  void FocusOnCharacter(const char* name, float distance,
                        YORB::Ulka::Engine::Fw::SceneObject::Actor* character, bool flag,
                        bool option) override {
    log_.Add("Cut.FocusOnCharacter", {distance, flag ? 1.0 : 0.0, option ? 1.0 : 0.0},
             Text(name) + "/" + (character != nullptr ? character->GetName() : "(null)"));
  }
  void FocusOnPosition(const char* name, float distance, const Vector& position, bool option) override {
    std::vector<double> numbers{distance};
    for (double n : Numbers(position)) numbers.push_back(n);
    numbers.push_back(option ? 1.0 : 0.0);
    log_.Add("Cut.FocusOnPosition", numbers, Text(name));
  }
  void LoadSlot(const char* name, std::int32_t slot, float radius, const Vector& position) override {
    std::vector<double> numbers{double(slot), radius};
    for (double n : Numbers(position)) numbers.push_back(n);
    log_.Add("Cut.LoadSlot", numbers, Text(name));
  }
  void SetCharacterFlag1(bool on) override { log_.Add("Cut.SetCharacterFlag1", {on ? 1.0 : 0.0}); }
  void SetCharacterFlag3A(std::int32_t value) override {
    log_.Add("Cut.SetCharacterFlag3A", {double(value)});
  }
  void SetCutWeather(bool on) override { log_.Add("Cut.SetCutWeather", {on ? 1.0 : 0.0}); }
  void SetCharacterFlag3B(std::int32_t value) override {
    log_.Add("Cut.SetCharacterFlag3B", {double(value)});
  }

 private:
  BgLog& log_;
};

// A scene character: an engine actor that is also a character.
class CharaDouble : public YORB::Ulka::Engine::Fw::SceneObject::Actor,
                    public Application::Scene::Interfaces::ICharaActor,
                    public Application::Scene::Cut::Clip::IPadVibration,
                    public Application::Scene::Cut::Clip::ICharaLookAt {
 public:
  void SetLookAtNode(std::int32_t channel, bool actorTarget, bool option, float weight,
                     YORB::Ulka::Engine::Fw::SceneObject::Actor* target, const char* node,
                     const Vector& offset) override {
    std::vector<double> numbers{double(channel), actorTarget ? 1.0 : 0.0, option ? 1.0 : 0.0, weight};
    for (double n : Numbers(offset)) numbers.push_back(n);
    Log("Chara.SetLookAtNode", numbers,
        std::string(target != nullptr ? target->GetName() : "(self)") + "/" + Text(node));
  }
  void SetLookAtAngles(std::int32_t channel, bool actorTarget, bool option, float weight, float first,
                       float second) override {
    Log("Chara.SetLookAtAngles",
        {double(channel), actorTarget ? 1.0 : 0.0, option ? 1.0 : 0.0, weight, first, second});
  }
  void SetLookAtPoint(std::int32_t channel, bool actorTarget, bool option, float weight,
                      const Vector& point) override {
    std::vector<double> numbers{double(channel), actorTarget ? 1.0 : 0.0, option ? 1.0 : 0.0, weight};
    for (double n : Numbers(point)) numbers.push_back(n);
    Log("Chara.SetLookAtPoint", numbers);
  }
  void SetLookAtSuppressed(std::int32_t channel, bool suppressed) override {
    Log("Chara.SetLookAtSuppressed", {double(channel), suppressed ? 1.0 : 0.0});
  }
  void DrawAttention(std::uint16_t nearTerm, std::uint16_t base, std::uint16_t fallOff, std::uint16_t hold,
                     std::uint16_t spread, const char* node, const Vector& offset) override {
    std::vector<double> numbers{double(nearTerm), double(base), double(fallOff), double(hold),
                                double(spread)};
    for (double n : Numbers(offset)) numbers.push_back(n);
    Log("Chara.DrawAttention", numbers, Text(node));
  }
  void Log(const char* op, std::vector<double> numbers, std::string text = {}) {
    if (log_ != nullptr) log_->Add(op, std::move(numbers), std::move(text));
  }
  using LightSet = YORB::Ulka::Engine::Cut::Plugins::LightSet;
  explicit CharaDouble(const char* name, BgLog* log = nullptr) : Actor(name, 17, nullptr), log_(log) {}
  void RequestPadVibration(std::uint16_t strength, std::uint16_t duration) override {
    if (log_ != nullptr)
      log_->Add("Chara.RequestPadVibration", {double(strength), double(duration)}, GetName());
  }
  std::uint32_t GetStatusFlags() const override { return 0; }
  std::int32_t GetCharacterType() const override { return 0; }
  void SetControllerFlag(std::int32_t, bool) override {}
  void SetShortCode(const char*) override {}
  void AddCutLightSet(std::int32_t, LightSet*) override {}
  void RemoveCutLights(std::int32_t, LightSet*) override {}
  void ApplyCutLightSet(std::int32_t, LightSet*) override {}
  void ApplyCutObject(std::int32_t, void*) override {}
  void ResetCutGroup(std::int32_t) override {}
  std::int32_t SetUpForCut(const char*, const char*) override { return 1; }
  std::int32_t SetUpCutResources(void*, const char*, bool, bool) override { return 1; }
  void DetachFromCut() override {}

 private:
  BgLog* log_;
};

class SceneWorld : public YORB::Ulka::Engine::Fw::SceneObject::BaseWorld,
                   public Application::Scene::Cut::Clip::ICutSceneWorld,
                   public Application::Scene::Cut::Clip::ICutQuakeScene {
 public:
  YORB::Ulka::Engine::Fw::SceneObject::Actor* GetFocusActor() override { return focus; }
  bool GetCameraPosition(Vector& out) const override {
    out = cameraPosition;
    return hasCamera;
  }
  void StartCameraQuake(float amplitude, float period, std::int32_t duration) override {
    log.Add("Camera.StartQuake", {amplitude, period, double(duration)});
  }
  YORB::Ulka::Engine::Fw::SceneObject::Actor* focus = nullptr;
  Vector cameraPosition{0.0f, 0.0f, 0.0f, 1.0f};

  SceneWorld() : map(log), camera(log), control(log) {}
  Application::Scene::Interfaces::ICameraActor* GetCameraActor() override {
    return hasCamera ? &camera : nullptr;
  }
  Application::Scene::Interfaces::IMapLayoutActor* GetMapLayoutActor() override {
    return hasMap ? &map : nullptr;
  }
  Application::Scene::Cut::Clip::ICutManagerServices* GetCutManagerServices() override {
    return hasControl ? &control : nullptr;
  }

  BgLog log;
  MapDouble map;
  CameraDouble camera;
  ControlDouble control;
  bool hasCamera = true;
  bool hasMap = true;
  bool hasControl = true;
};

}  // namespace Application::Scene::Cut::Clip::BackgroundSceneDoubles
