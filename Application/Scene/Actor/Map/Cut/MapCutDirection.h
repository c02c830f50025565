#pragma once

// What the cuts' direction does to the whole picture, for the benchmark's
// scene world: the black fade a cut asks for (drawn by the framework's plane
// fade, and taken away again once the cut that asked for it no longer
// plays, so that neither the next scene nor the result screen starts black)
// and the per-scene figures of the fade and of the shadow maps drawn.

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "Application/Scene/Cut/Clip/Direction/DirectionClipSeams.h"
#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Dw::Renderer {
class DrawManager;
}

namespace Application::Scene::Actor::Map::Layout {
class IMapInstance;
}  // namespace Application::Scene::Actor::Map::Layout
namespace Application::Scene::Actor::Map::LayoutSystem {
class LibraryInstanceView;
}  // namespace Application::Scene::Actor::Map::LayoutSystem

namespace Application::Scene::Actor::Map::Cut {

class MapCutPlaneFade final : public Application::Scene::Cut::Clip::IPlaneFader {
 public:
  MapCutPlaneFade() = default;
  ~MapCutPlaneFade() override = default;
  MapCutPlaneFade(const MapCutPlaneFade&) = delete;
  MapCutPlaneFade& operator=(const MapCutPlaneFade&) = delete;

  // Fades the framework's plane to the colour over engine ticks, on behalf
  // of the cut last given to Update.
  void StartPlaneFade(const YORB::Ulka::Engine::Math::Vector& colour, std::int32_t ticks) override;
  // Each frame: the name of the cut playing (empty when none). A fade stays
  // while the cut that started it plays; then the plane is cleared at once
  // when another cut plays, and with none playing once a frame step has seen
  // the fade finished (at once when one already has).
  void Update(const std::string& playingCut);
  // Clears the plane now (the world ends).
  void Clear();
  // The plane's opacity now (0 without the framework's plane fade).
  static float GetOpacity();
  bool IsHeld() const { return held_; }

 private:
  std::string playingCut_;
  std::string fadeCut_;  // the cut whose fade the plane shows, while held
  bool held_ = false;
  bool finishedShown_ = false;  // a frame step saw the held fade finished
};

// A layout light's intensity over a scene: its range, its last value and
// direction, and how often it turned (rose after falling or fell after
// rising). A light the camera's distance fades turns once or never; a
// flickering one many times.
struct LightTrack {
  float lowest = 0.0f;
  float highest = 0.0f;
  float last = 0.0f;
  int direction = 0;  // -1 falling, 1 rising, 0 not moved yet
  std::uint32_t turns = 0;
};

// Per scene: the plane's highest opacity and the frames drawn fully black,
// the shadow-map splits the renderer drew (frames with any, the most in one
// frame), and each layout light's intensity while shown (by the light
// instance's name: an instance that goes and comes back with its block is
// the same light).
struct DirectionFigures {
  float maxScreenFade = 0.0f;
  std::uint64_t blackFrames = 0;
  std::uint64_t shadowFrames = 0;
  std::uint32_t maxShadowSplits = 0;
  std::map<std::string, LightTrack> lights;
};

// The name and intensity of a map instance's light node now; false for an
// instance that is no layout light with an enabled node.
bool LayoutLightIntensity(const Map::Layout::IMapInstance* instance, std::string& name, float& out);
// Counts one map instance of a loaded block into the scene's lights.
void CountLight(DirectionFigures& figures, const Map::Layout::IMapInstance* instance);
// The same two for an instance already known to be a library instance's view
// (the frame's walk over every instance casts each one once).
bool LayoutLightIntensity(const LayoutSystem::LibraryInstanceView& view, std::string& name, float& out);
void CountLight(DirectionFigures& figures, const LayoutSystem::LibraryInstanceView& view);
// Follows a light's intensity by one frame (changes under kLightStill do not count).
void TrackLight(LightTrack& track, float intensity, bool first);
inline constexpr float kLightStill = 1e-4f;
// The light that turned most often (the first by name among equals); null
// without lights.
const LightTrack* MostTurningLight(const DirectionFigures& figures);

// The shadow-map splits the renderer drew since the frame before (taken
// every frame, counted or not, so that a scene is not given the frames
// before it) and in its last shadow pass.
struct ShadowSplitsOfFrame {
  std::uint64_t drawn = 0;
  std::int32_t lastPass = 0;
};
class ShadowSplitMeter {
 public:
  ShadowSplitsOfFrame Take(const YORB::Ulka::Engine::Dw::Renderer::DrawManager* renderer);

 private:
  std::uint64_t before_ = 0;
};

// Counts one frame of the scene into its figures.
void CountDirection(DirectionFigures& figures, const ShadowSplitsOfFrame& splits);

// The state report's lines of a scene's figures, each key after `key`
// ("scene_<cut>_"): screen_fade, black_frames, shadow_frames, shadow_splits,
// light_turns and light_swing (the most turning light's turns and its
// highest less its lowest intensity).
std::string DirectionReportLines(const std::string& key, const DirectionFigures& figures);

}  // namespace Application::Scene::Actor::Map::Cut
