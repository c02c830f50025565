#include "src/Fw/Graphics/PlaneFadeManager.h"

#include "src/Common/FrameTicks.h"
#include "src/Dw/Debug/ScreenDebug.h"
#include "src/Dw/Display/DefaultShader.h"
#include "src/Dw/Display/Display.h"
#include "src/Dw/Display/ImmediateLayer.h"
#include "src/Dw/Display/RenderScene.h"
#include "src/Fw/Base/FrameTaskPriority.h"

namespace YORB::Ulka::Engine::Fw::Framework::Graphics {
namespace {

namespace RI = ::YORB::Ulka::Engine::Dw::RenderInterface;

PlaneFadeManager* g_instance = nullptr;

constexpr std::uint8_t kFilledRectangle = 1;

float Lerp(float from, float to, float f) {
  return from + (to - from) * f;
}

}  // namespace

PlaneFadeManager::PlaneFadeManager() {
  BindFrameTask<&PlaneFadeManager::Draw>(drawTask_, this, FrameTaskPriority::DRAW_PLANE_FADE);
  BindFrameTask<&PlaneFadeManager::Update>(updateTask_, this, FrameTaskPriority::UPDATE_FADE);
  drawTask_.Link();
  updateTask_.Link();
  g_instance = this;
}

PlaneFadeManager::~PlaneFadeManager() {
  drawTask_.Unlink();
  updateTask_.Unlink();
  if (g_instance == this) g_instance = nullptr;
}

PlaneFadeManager* PlaneFadeManager::Instance() {
  return g_instance;
}

void PlaneFadeManager::Initialize() {
  colour_ = startColour_ = targetColour_ = Math::Vector{0.0f, 0.0f, 0.0f, 0.0f};
  duration_ = elapsed_ = 0.0f;
  finished_ = finishedDrawn_ = false;
  enabled_ = true;
}

void PlaneFadeManager::Finalize() {
  colour_ = Math::Vector{0.0f, 0.0f, 0.0f, 0.0f};
  duration_ = 0.0f;
  finished_ = finishedDrawn_ = false;
}

void PlaneFadeManager::FadeTo(const Math::Vector& target, std::int64_t ticks) {
  if (!enabled_) return;
  elapsed_ = 0.0f;
  elapsedTicks_ = 0;
  durationTicks_ = ticks > 0 ? ticks : 0;
  duration_ = static_cast<float>(Common::FrameTicks(ticks).GetSeconds());
  if (duration_ > 0.0f) {
    // From transparent only the opacity changes.
    startColour_ = colour_.w == 0.0f ? Math::Vector{target.x, target.y, target.z, 0.0f} : colour_;
    colour_ = startColour_;
  } else {
    duration_ = 0.0f;
    colour_ = startColour_ = target;
  }
  targetColour_ = target;
  finished_ = finishedDrawn_ = false;
  running_ = true;
}

void PlaneFadeManager::Update(Common::FrameTicks elapsedTicks) {
  if (!running_) return;
  if (duration_ != 0.0f) {
    const std::int64_t ticks = elapsedTicks.GetTicks();
    if (ticks == 0) return;
    elapsedTicks_ += ticks;
    elapsed_ = static_cast<float>(Common::FrameTicks(elapsedTicks_).GetSeconds());
    const float f =
        static_cast<float>(static_cast<double>(elapsedTicks_) / static_cast<double>(durationTicks_));
    if (f < 1.0f) {
      colour_ =
          Math::Vector{Lerp(startColour_.x, targetColour_.x, f), Lerp(startColour_.y, targetColour_.y, f),
                       Lerp(startColour_.z, targetColour_.z, f), Lerp(startColour_.w, targetColour_.w, f)};
      return;
    }
    colour_ = targetColour_;
    elapsed_ = 0.0f;
    duration_ = 0.0f;
    elapsedTicks_ = durationTicks_ = 0;
  }
  running_ = false;
  finished_ = true;
}

void PlaneFadeManager::Draw() {
  if (colour_.w == 0.0f) return;
  if (colour_.w < 1.0f) {
    RI::GRC::SetAlphaBlend(true);
    RI::GRC::SetBlendFactors(kBlendSourceAlpha, kBlendInverseSourceAlpha, kBlendOne, kBlendZero);
  } else {
    RI::GRC::SetAlphaBlend(false);
  }
  RI::GRC::SetDefaultVertexShader(kFullScreenPrograms);
  RI::GRC::SetDefaultPixelShader(kFullScreenPrograms);
  RI::GRC::SetTexture(0, RI::GRC::GetDefaultWhiteTexture());
  RI::GRC::SetLightingEnabled(false);
  RI::GRC::SetDepthTest(false);
  RI::GRC::SetAlphaTest(false);
  const RI::ViewportRecord& viewport = RI::GRC::GetViewport();
  const float colour[4] = {colour_.x, colour_.y, colour_.z, colour_.w};
  RI::GRC::DrawRect2D(0, 0, static_cast<int>(viewport.width), static_cast<int>(viewport.height), colour,
                      kFilledRectangle);
  if (finished_) finishedDrawn_ = true;
}

}  // namespace YORB::Ulka::Engine::Fw::Framework::Graphics
