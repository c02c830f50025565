#include "Application/Scene/Actor/Map/Cut/MapCutDirection.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Application/Scene/Actor/Map/LayoutSystem/LibraryBlockViews.h"
#include "src/Dw/Renderer/Drawing/DrawManager.h"
#include "src/Dw/Renderer/Lighting/LightNode.h"
#include "src/Fw/Graphics/PlaneFadeManager.h"
#include "src/Lay/Library/Kinds/LightKind.h"

namespace Application::Scene::Actor::Map::Cut {

namespace {

namespace Graphics = YORB::Ulka::Engine::Fw::Framework::Graphics;
using YORB::Ulka::Engine::Math::Vector;

// An opacity this close to 1 draws as black on an 8-bit target.
constexpr float kBlackOpacity = 0.998f;

std::string Fixed3(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", value);
  return text;
}

}  // namespace

void MapCutPlaneFade::StartPlaneFade(const Vector& colour, std::int32_t ticks) {
  Graphics::PlaneFadeManager* fades = Graphics::PlaneFadeManager::Instance();
  if (fades == nullptr) return;
  fades->FadeTo(colour, std::max<std::int64_t>(0, ticks));
  fadeCut_ = playingCut_;
  held_ = true;
  finishedShown_ = false;
}

void MapCutPlaneFade::Update(const std::string& playingCut) {
  playingCut_ = playingCut;
  if (!held_) return;
  const Graphics::PlaneFadeManager* fades = Graphics::PlaneFadeManager::Instance();
  const bool finished = fades == nullptr || fades->IsFinished();
  if (fadeCut_ == playingCut_) {
    finishedShown_ = finishedShown_ || finished;
    return;
  }
  // Another cut's scene must not start dark. With none playing, a slow frame
  // may have ended the cut in the same step as its fade: the finished colour
  // stays for one frame step so that the cut's last picture is the one it
  // faded to, then the result screen shows.
  if (!playingCut_.empty() || finishedShown_) {
    Clear();
    return;
  }
  finishedShown_ = finished;
}

void MapCutPlaneFade::Clear() {
  if (!held_) return;
  held_ = false;
  finishedShown_ = false;
  fadeCut_.clear();
  if (Graphics::PlaneFadeManager* fades = Graphics::PlaneFadeManager::Instance())
    fades->SetColour(Vector{0.0f, 0.0f, 0.0f, 0.0f});
}

float MapCutPlaneFade::GetOpacity() {
  const Graphics::PlaneFadeManager* fades = Graphics::PlaneFadeManager::Instance();
  return fades != nullptr ? fades->GetColour().w : 0.0f;
}

ShadowSplitsOfFrame ShadowSplitMeter::Take(const YORB::Ulka::Engine::Dw::Renderer::DrawManager* renderer) {
  if (renderer == nullptr) return {};
  const std::uint64_t total = renderer->GetShadowSplitsDrawn();
  ShadowSplitsOfFrame frame;
  frame.drawn = total - before_;
  frame.lastPass = renderer->GetLastShadowSplits();
  before_ = total;
  return frame;
}

void CountDirection(DirectionFigures& figures, const ShadowSplitsOfFrame& splits) {
  const float opacity = MapCutPlaneFade::GetOpacity();
  figures.maxScreenFade = std::max(figures.maxScreenFade, opacity);
  if (opacity >= kBlackOpacity) ++figures.blackFrames;
  if (splits.drawn == 0) return;
  ++figures.shadowFrames;
  figures.maxShadowSplits =
      std::max(figures.maxShadowSplits, static_cast<std::uint32_t>(std::max(0, splits.lastPass)));
}

bool LayoutLightIntensity(const Map::Layout::IMapInstance* instance, std::string& name, float& out) {
  const auto* view = dynamic_cast<const LayoutSystem::LibraryInstanceView*>(instance);
  return view != nullptr && LayoutLightIntensity(*view, name, out);
}

bool LayoutLightIntensity(const LayoutSystem::LibraryInstanceView& view, std::string& name, float& out) {
  const auto* light =
      dynamic_cast<const YORB::Ulka::Engine::Lay::Parvel::Layout::LightInstanceObjectProperty*>(
          view.GetInstance().GetInstanceProperty());
  const YORB::Ulka::Engine::Dw::Renderer::LightNode* node =
      light != nullptr ? light->GetLightNode() : nullptr;
  if (node == nullptr || !node->IsEnabled()) return false;
  const char* text = view.GetInstance().GetName();
  name = text != nullptr ? text : "";
  out = node->GetIntensity();
  return true;
}

void TrackLight(LightTrack& track, float intensity, bool first) {
  if (first) {
    track = LightTrack{intensity, intensity, intensity, 0, 0};
    return;
  }
  track.lowest = std::min(track.lowest, intensity);
  track.highest = std::max(track.highest, intensity);
  const float change = intensity - track.last;
  if (std::fabs(change) < kLightStill) return;
  const int direction = change > 0.0f ? 1 : -1;
  if (track.direction != 0 && direction != track.direction) ++track.turns;
  track.direction = direction;
  track.last = intensity;
}

void CountLight(DirectionFigures& figures, const Map::Layout::IMapInstance* instance) {
  if (const auto* view = dynamic_cast<const LayoutSystem::LibraryInstanceView*>(instance))
    CountLight(figures, *view);
}

void CountLight(DirectionFigures& figures, const LayoutSystem::LibraryInstanceView& view) {
  float intensity = 0.0f;
  std::string name;
  if (!LayoutLightIntensity(view, name, intensity)) return;
  const auto [at, made] = figures.lights.try_emplace(name);
  TrackLight(at->second, intensity, made);
}

const LightTrack* MostTurningLight(const DirectionFigures& figures) {
  const LightTrack* most = nullptr;
  for (const auto& [name, track] : figures.lights)
    if (most == nullptr || track.turns > most->turns) most = &track;
  return most;
}

std::string DirectionReportLines(const std::string& key, const DirectionFigures& figures) {
  std::string lines;
  lines += key + "screen_fade=" + Fixed3(figures.maxScreenFade) + "\n";
  lines += key + "black_frames=" + std::to_string(figures.blackFrames) + "\n";
  lines += key + "shadow_frames=" + std::to_string(figures.shadowFrames) + "\n";
  lines += key + "shadow_splits=" + std::to_string(figures.maxShadowSplits) + "\n";
  const LightTrack* light = MostTurningLight(figures);
  lines += key + "light_turns=" + std::to_string(light != nullptr ? light->turns : 0u) + "\n";
  lines += key + "light_swing=" + Fixed3(light != nullptr ? light->highest - light->lowest : 0.0f) + "\n";
  return lines;
}

}  // namespace Application::Scene::Actor::Map::Cut
