#pragma once

// The cut manager's services as the benchmark's cuts reach them through the
// scene world: the background set-up's map command goes to the map layout
// actor (in cut mode), the cut camera to the scene's view, focus and load
// requests to the map, the character and weather switches to the world's
// cut manager actor. What the benchmark scenes do not use (camera requests
// of bound cameras, cut lights) does nothing.
//
// The map command, focus and load-slot requests go through the cut's
// background control, which keeps the focus the clips chose (a value picking
// the cut camera's eye or look-at, a character, a position) and the load
// slots; the map reads that focus in cut mode (Scene::Cut::Clip::IBackgroundFocus).

#include <cstdint>
#include <functional>

#include "Application/Scene/Cut/Clip/Background/BackgroundClipSeams.h"
#include "Application/Scene/Cut/Clip/Base/CutSceneLinks.h"
#include "Application/Scene/Cut/Scheduler/CutBackgroundControl.h"
#include "Application/Scene/Cut/Scheduler/CutBackgroundSeams.h"

namespace Application::Scene::Actor {
class CutManagerActor;
class TalmereActor;
class TalmereActorContainer;
}  // namespace Application::Scene::Actor

namespace Application::Scene::Actor::Map::Cut {

class MapCutCamera;

class MapCutServices final : public Application::Scene::Cut::Clip::ICutManagerServices,
                             public Application::Scene::Cut::Clip::IBackgroundCutControl,
                             public Application::Scene::Cut::Clip::IBackgroundFocus {
 public:
  using MapLookup = std::function<Interfaces::IMapLayoutActor*()>;
  using CutManagerLookup = std::function<CutManagerActor*()>;

  // `map` answers the current map layout actor (null without one); `camera`
  // is the scene's view (not owned); `cutManager` answers the world's cut
  // manager actor (null without one).
  MapCutServices(MapLookup map, MapCutCamera& camera, CutManagerLookup cutManager = {})
      : map_(std::move(map)), mapSeam_(map_), camera_(camera), cutManager_(std::move(cutManager)) {}

  // The last map command the cuts asked for, and how many.
  std::int32_t GetLastMapCommand() const { return lastCommand_; }
  std::int32_t GetLastMapParameter() const { return lastParameter_; }
  std::int32_t GetMapCommandCount() const { return commands_; }
  // How many times a cut camera has set the view.
  std::uint64_t GetCutCameraCount() const { return cameraCalls_; }
  // How many times the view cut to another camera since the last map
  // command (a cut's set-up): the cameras begun after the first, which
  // holds the view while the map loads.
  std::uint32_t GetCameraSwitches() const { return camerasBegun_ > 0 ? camerasBegun_ - 1 : 0; }

  // Scene::Cut::Clip::ICutManagerServices.
  void SetCutCamera(const YORB::Ulka::Engine::Math::Vector& eye, const YORB::Ulka::Engine::Math::Vector& at,
                    const YORB::Ulka::Engine::Math::Vector& up) override;
  void QueueCameraRequest(YORB::Ulka::Engine::Cut::Scheduler::IClip*,
                          YORB::Ulka::Engine::Cut::Scheduler::Scheduler*,
                          const YORB::Ulka::Engine::Cut::Plugins::CameraClipRecord&) override {}
  YORB::Ulka::Engine::Fw::SceneObject::Actor* CreateCutLight(const char*) override { return nullptr; }
  void QueueRelease(const char*) override {}
  void OnCutCameraBegun() override { ++camerasBegun_; }

  // Scene::Cut::Clip::IBackgroundCutControl.
  void SetMapCommand(std::int32_t map, std::int32_t parameter, std::int32_t option) override;
  void ShowHideMapObject(const char* name, std::int32_t kind, const char* secondName, bool show,
                         std::int32_t value, std::int32_t option) override;
  void PlayMapObjectAction(const char* name, const char* actionName, std::int32_t option, std::int32_t value,
                           std::int32_t actionKind) override;
  void FocusOnValue(const char* name, float distance, std::int32_t value, bool flag, bool option) override;
  void FocusOnCharacter(const char* name, float distance,
                        YORB::Ulka::Engine::Fw::SceneObject::Actor* character, bool flag,
                        bool option) override;
  void FocusOnPosition(const char* name, float distance,
                       const Application::Scene::Cut::Clip::BgVector& position, bool option) override;
  void LoadSlot(const char* name, std::int32_t slot, float radius,
                const Application::Scene::Cut::Clip::BgVector& position) override;
  // The cut manager actor's switches (a value other than 0 is on).
  void SetCharacterFlag1(bool on) override;
  void SetCharacterFlag3A(std::int32_t value) override;
  void SetCutWeather(bool on) override;
  void SetCharacterFlag3B(std::int32_t value) override;

  // Scene::Cut::Clip::IBackgroundFocus (a followed character's position is taken anew).
  bool GetBackgroundFocus(Application::Scene::Cut::Clip::BgVector& out) override;
  const Application::Scene::Cut::Scheduler::CutBackgroundControl& GetBackgroundControl() const {
    return background_;
  }

 private:
  // The current map actor as the background control reaches it (looked up
  // at every call: the map actor may go while the services live). It hands
  // out no weather manager: the program's cuts never end their map command,
  // so a weather hold taken at the start would stop the clock for good.
  class MapSeam final : public Application::Scene::Cut::Scheduler::IMapLayoutActorSeam {
   public:
    explicit MapSeam(const MapLookup& map) : map_(map) {}
    Application::Scene::Cut::Scheduler::MapCommand GetMapCommand() const override;
    void RunMapCommand(const Application::Scene::Cut::Scheduler::MapCommand& command,
                       Interfaces::MapLoadMode mode) override;
    void EndMapCommand(std::int32_t command, bool release) override;
    void SetMapValue(std::int32_t value) override;
    Application::Scene::Cut::Scheduler::IWeatherManagerSeam* GetWeatherManager() override { return nullptr; }
    bool FocusOn(const char* name, float distance) override;
    bool SetFocusOption(bool option) override;
    std::int32_t RequestLoad(const char* name, const YORB::Ulka::Engine::Math::Vector& offset,
                             float radius) override;
    void CancelLoad(std::int32_t id) override;
    std::int32_t ShowHideObjects(const char* name, std::int32_t kind, const char* secondName, bool byValue,
                                 std::int32_t value, std::int32_t option,
                                 Application::Scene::Cut::Scheduler::MapObjectList& objects) override;
    std::int32_t PlayObjectAction(const char* name, const char* actionName, bool byValue, std::int32_t value,
                                  std::int32_t actionKind,
                                  Application::Scene::Cut::Scheduler::MapObjectList& objects) override;

   private:
    Interfaces::IMapLayoutActor* Map() const { return map_ ? map_() : nullptr; }
    const MapLookup& map_;
  };

  // The focused character, kept by its container and id (it may go while
  // focused: its last position stays).
  class CharacterSeam final : public Application::Scene::Cut::Scheduler::IFocusCharacterSeam {
   public:
    void Track(YORB::Ulka::Engine::Fw::SceneObject::Actor* actor);
    std::int32_t FindBone(const char* name) const override;
    bool GetBoneWorldPosition(std::int32_t bone, YORB::Ulka::Engine::Math::Vector& out) const override;
    YORB::Ulka::Engine::Math::Vector GetPosition() const override;

   private:
    TalmereActor* Find() const;
    TalmereActorContainer* container_ = nullptr;
    std::uint32_t id_ = 0;
    mutable YORB::Ulka::Engine::Math::Vector last_{0.0f, 0.0f, 0.0f, 1.0f};
  };

  CutManagerActor* GetCutManager() const { return cutManager_ ? cutManager_() : nullptr; }
  // The control starts on the map seam at the cut's first map command.
  void BeginBackground();

  MapLookup map_;
  MapSeam mapSeam_;
  CharacterSeam character_;
  Application::Scene::Cut::Scheduler::CutBackgroundControl background_;
  MapCutCamera& camera_;
  CutManagerLookup cutManager_;
  std::int32_t lastCommand_ = 0;
  std::int32_t lastParameter_ = 0;
  std::int32_t commands_ = 0;
  std::uint64_t cameraCalls_ = 0;
  std::uint32_t camerasBegun_ = 0;  // since the last map command
};

}  // namespace Application::Scene::Actor::Map::Cut
