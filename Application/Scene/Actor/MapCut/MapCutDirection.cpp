#include "Application/Scene/Actor/MapCut/MapCutDirection.h"

#include <algorithm>
#include <cstdio>

#include "src/Dw/Renderer/Drawing/DrawManager.h"
#include "src/Fw/Graphics/PlaneFadeManager.h"

namespace Application::Scene::Actor::MapCut {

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
}

void MapCutPlaneFade::Update(const std::string& playingCut) {
  playingCut_ = playingCut;
  if (held_ && fadeCut_ != playingCut_) Clear();
}

void MapCutPlaneFade::Clear() {
  if (!held_) return;
  held_ = false;
  fadeCut_.clear();
  if (Graphics::PlaneFadeManager* fades = Graphics::PlaneFadeManager::Instance())
    fades->SetColour(Vector{0.0f, 0.0f, 0.0f, 0.0f});
}

float MapCutPlaneFade::GetOpacity() {
  const Graphics::PlaneFadeManager* fades = Graphics::PlaneFadeManager::Instance();
  return fades != nullptr ? fades->GetColour().w : 0.0f;
}

void CountDirection(DirectionFigures& figures, const YORB::Ulka::Engine::Dw::Renderer::DrawManager* renderer,
                    std::uint64_t& splitsBefore) {
  const float opacity = MapCutPlaneFade::GetOpacity();
  figures.maxScreenFade = std::max(figures.maxScreenFade, opacity);
  if (opacity >= kBlackOpacity) ++figures.blackFrames;
  if (renderer == nullptr) return;
  const std::uint64_t splits = renderer->GetShadowSplitsDrawn();
  const std::uint64_t drawn = splits - splitsBefore;
  splitsBefore = splits;
  if (drawn == 0) return;
  ++figures.shadowFrames;
  figures.maxShadowSplits =
      std::max(figures.maxShadowSplits, static_cast<std::uint32_t>(std::max(0, renderer->GetLastShadowSplits())));
}

std::string DirectionReportLines(const std::string& key, const DirectionFigures& figures) {
  std::string lines;
  lines += key + "screen_fade=" + Fixed3(figures.maxScreenFade) + "\n";
  lines += key + "black_frames=" + std::to_string(figures.blackFrames) + "\n";
  lines += key + "shadow_frames=" + std::to_string(figures.shadowFrames) + "\n";
  lines += key + "shadow_splits=" + std::to_string(figures.maxShadowSplits) + "\n";
  return lines;
}

}  // namespace Application::Scene::Actor::MapCut
