#pragma once

// What the cuts' direction does to the whole picture, for the benchmark's
// scene world: the black fade a cut asks for (drawn by the framework's plane
// fade, and taken away again once the cut that asked for it no longer
// plays, so that neither the next scene nor the result screen starts black)
// and the per-scene figures of the fade and of the shadow maps drawn.

#include <cstdint>
#include <string>

#include "Application/Scene/Cut/Clip/Direction/DirectionClipSeams.h"
#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Dw::Renderer {
class DrawManager;
}

namespace Application::Scene::Actor::MapCut {

class MapCutPlaneFade final : public Cut::Clip::IPlaneFader {
 public:
  MapCutPlaneFade() = default;
  ~MapCutPlaneFade() override = default;
  MapCutPlaneFade(const MapCutPlaneFade&) = delete;
  MapCutPlaneFade& operator=(const MapCutPlaneFade&) = delete;

  // Fades the framework's plane to the colour over engine ticks, on behalf
  // of the cut last given to Update.
  void StartPlaneFade(const YORB::Ulka::Engine::Math::Vector& colour, std::int32_t ticks) override;
  // Each frame: the name of the cut playing (empty when none). A fade stays
  // while the cut that started it plays; then the plane is cleared at once.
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
};

// Per scene: the plane's highest opacity and the frames drawn fully black,
// and the shadow-map splits the renderer drew (frames with any, the most in
// one frame).
struct DirectionFigures {
  float maxScreenFade = 0.0f;
  std::uint64_t blackFrames = 0;
  std::uint64_t shadowFrames = 0;
  std::uint32_t maxShadowSplits = 0;
};

// Counts one frame of the scene into its figures. `splitsBefore` is the
// renderer's total of shadow splits at the frame before (updated here).
void CountDirection(DirectionFigures& figures, const YORB::Ulka::Engine::Dw::Renderer::DrawManager* renderer,
                    std::uint64_t& splitsBefore);

// The state report's lines of a scene's figures, each key after `key`
// ("scene_<cut>_"): screen_fade, black_frames, shadow_frames, shadow_splits.
std::string DirectionReportLines(const std::string& key, const DirectionFigures& figures);

}  // namespace Application::Scene::Actor::MapCut
