#pragma once

// The cut manager's services as the benchmark's cuts reach them through the
// scene world: the background set-up's map command goes to the map layout
// actor (in cut mode), the cut camera to the scene's view, focus and load
// requests to the map, the character and weather switches to the world's
// cut manager actor. What the benchmark scenes do not use (camera requests
// of bound cameras, cut lights) does nothing.

#include <cstdint>
#include <functional>

#include "Application/Scene/Cut/Clip/Background/BackgroundClipSeams.h"
#include "Application/Scene/Cut/Clip/Base/CutSceneLinks.h"

namespace Application::Scene::Actor {
class CutManagerActor;
}

namespace Application::Scene::Actor::MapCut {

class MapCutCamera;

class MapCutServices final : public Cut::Clip::ICutManagerServices, public Cut::Clip::IBackgroundCutControl {
 public:
  using MapLookup = std::function<Interfaces::IMapLayoutActor*()>;
  using CutManagerLookup = std::function<CutManagerActor*()>;

  // `map` answers the current map layout actor (null without one); `camera`
  // is the scene's view (not owned); `cutManager` answers the world's cut
  // manager actor (null without one).
  MapCutServices(MapLookup map, MapCutCamera& camera, CutManagerLookup cutManager = {})
      : map_(std::move(map)), camera_(camera), cutManager_(std::move(cutManager)) {}

  // The last map command the cuts asked for, and how many.
  std::int32_t GetLastMapCommand() const { return lastCommand_; }
  std::int32_t GetLastMapParameter() const { return lastParameter_; }
  std::int32_t GetMapCommandCount() const { return commands_; }
  // How many times a cut camera has set the view.
  std::uint64_t GetCutCameraCount() const { return cameraCalls_; }

  // Cut::Clip::ICutManagerServices.
  void SetCutCamera(const YORB::Ulka::Engine::Math::Vector& eye, const YORB::Ulka::Engine::Math::Vector& at,
                    const YORB::Ulka::Engine::Math::Vector& up) override;
  void QueueCameraRequest(Cut::Clip::Sch::IClip*, Cut::Clip::Sch::Scheduler*,
                          const YORB::Ulka::Engine::Cut::Plugins::CameraClipRecord&) override {}
  YORB::Ulka::Engine::Fw::SceneObject::Actor* CreateCutLight(const char*) override { return nullptr; }
  void QueueRelease(const char*) override {}

  // Cut::Clip::IBackgroundCutControl.
  void SetMapCommand(std::int32_t map, std::int32_t parameter, std::int32_t option) override;
  void ShowHideMapObject(const char* name, std::int32_t kind, const char* secondName, bool show,
                         std::int32_t value, std::int32_t option) override;
  void PlayMapObjectAction(const char* name, const char* actionName, std::int32_t option, std::int32_t value,
                           std::int32_t actionKind) override;
  void FocusOnValue(const char* name, float distance, std::int32_t value, bool flag, bool option) override;
  void FocusOnCharacter(const char* name, float distance,
                        YORB::Ulka::Engine::Fw::SceneObject::Actor* character, bool flag,
                        bool option) override;
  void FocusOnPosition(const char* name, float distance, const Cut::Clip::BgVector& position,
                       bool option) override;
  void LoadSlot(const char* name, std::int32_t slot, float radius,
                const Cut::Clip::BgVector& position) override;
  // The cut manager actor's switches (a value other than 0 is on).
  void SetCharacterFlag1(bool on) override;
  void SetCharacterFlag3A(std::int32_t value) override;
  void SetCutWeather(bool on) override;
  void SetCharacterFlag3B(std::int32_t value) override;

 private:
  void Focus(const char* name, float distance, bool option);
  CutManagerActor* GetCutManager() const { return cutManager_ ? cutManager_() : nullptr; }

  MapLookup map_;
  MapCutCamera& camera_;
  CutManagerLookup cutManager_;
  std::int32_t lastCommand_ = 0;
  std::int32_t lastParameter_ = 0;
  std::int32_t commands_ = 0;
  std::uint64_t cameraCalls_ = 0;
};

}  // namespace Application::Scene::Actor::MapCut
