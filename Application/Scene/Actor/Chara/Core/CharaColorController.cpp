#include "Application/Scene/Actor/Chara/Core/CharaColorController.h"

#include <cmath>

#include "Application/Scene/Actor/Chara/Core/CharaActor.h"
#include "Application/Scene/Actor/TalmereWorld.h"

namespace Application::Scene::Actor::Chara::Core {

namespace {

// The character allowed to run the shade test this frame; null: free.
const CharaColorController* g_shadeToken = nullptr;

constexpr float kColorFramesPerSecond = 30.0f;
constexpr std::int32_t kHideFadeFramesInt = 10;
constexpr std::int32_t kShadeFadeFrames = 10;
constexpr float kPulseHalf = 20.0f;
constexpr float kPulseGain = 0.05f;
constexpr float kPulseSpeed = 2.0f;

bool Bit(std::uint32_t word, std::uint32_t bit) {
  return ((word >> bit) & 1U) != 0;
}

}  // namespace

const CharaColorController* CharaColorController::GetShadeTokenHolder() {
  return g_shadeToken;
}

// The character is still being built: the state is reset without a trace.
CharaColorController::CharaColorController(CharaActor* owner) : owner_(owner) {
  ResetState();
  for (Fade& fade : fades_) fade = Fade{};
}

CharaColorController::~CharaColorController() {
  if (g_shadeToken == this) g_shadeToken = nullptr;
}

void CharaColorController::Reset() {
  TraceCharaCall(owner_, "Color.Reset");
  ResetState();
}

void CharaColorController::ResetState() {
  pulsing_ = false;
  hidden_ = true;
  pulsePhase_ = 0.0f;
  pulseCount_ = kPulseCount;
  heightLocator_ = -1;
  alphaScale_ = 1.0f;
  appear_ = 0.0f;
  alpha_ = 0.0f;
  SetFadeAlpha(kHideFade, 0.0f, 0);
}

void CharaColorController::Setup() {
  TraceCharaCall(owner_, "Color.Setup");
  const float b = Brightness(1.0f);
  const Fade& clip = fades_[kClipFade];
  modelColor_ = {clip.current[0] * b, clip.current[1] * b, clip.current[2] * b, 1.0f};
  alpha_ = ComputeAlpha(1.0f, false);
  heightLocator_ = owner_->FindLocator("EID_HEIGHT");
}

void CharaColorController::SetChannelFade(std::int32_t fade, const Vector& start, const Vector& target,
                                          std::uint32_t mask, std::int32_t frames) {
  TraceCharaCall(owner_, "Color.SetChannelFade");
  ApplyChannelFade(fade, start, target, mask, frames);
}

void CharaColorController::ApplyChannelFade(std::int32_t fade, const Vector& start, const Vector& target,
                                            std::uint32_t mask, std::int32_t frames) {
  if (fade < 0 || fade >= kFadeCount) return;
  Fade& f = fades_[static_cast<std::size_t>(fade)];
  const float starts[4] = {start.x, start.y, start.z, start.w};
  const float targets[4] = {target.x, target.y, target.z, target.w};
  for (std::size_t c = 0; c < 4; ++c) {
    if ((mask & (1U << c)) == 0) continue;
    if ((mask & kMaskFromStart) != 0) f.current[c] = starts[c];
    f.target[c] = targets[c];
    if (frames > 0) {
      f.step[c] = (f.target[c] - f.current[c]) / static_cast<float>(frames);
    } else {
      f.current[c] = f.target[c];
      f.step[c] = 0.0f;
    }
  }
}

void CharaColorController::SetFadeAlpha(std::int32_t fade, float alpha, std::int32_t frames) {
  ApplyChannelFade(fade, {}, {0.0f, 0.0f, 0.0f, alpha}, kMaskAlpha, frames);
}

void CharaColorController::StartPulse(bool on) {
  TraceCharaCall(owner_, "Color.StartPulse");
  pulsing_ = on;
  if (on) {
    pulsePhase_ = static_cast<float>(kPulsePhase);
    pulseCount_ = kPulseCount;
  }
}

void CharaColorController::StepFades(float delta) {
  for (Fade& f : fades_) {
    for (std::size_t c = 0; c < 4; ++c) {
      f.current[c] += f.step[c] * delta;
      if ((f.step[c] > 0.0f && f.current[c] >= f.target[c]) ||
          (f.step[c] < 0.0f && f.current[c] <= f.target[c])) {
        f.current[c] = f.target[c];
        f.step[c] = 0.0f;
      }
    }
  }
}

float CharaColorController::Brightness(float delta) {
  if (!Bit(options_, kOptionPulse) || !pulsing_ || pulseCount_ < 0) return 1.0f;
  const float p = pulsePhase_;
  const float b = 1.0f + kPulseGain * (p > kPulseHalf ? static_cast<float>(kPulsePhase) - p : p);
  pulsePhase_ -= kPulseSpeed * delta;
  if (pulsePhase_ < 0.0f) {
    --pulseCount_;
    pulsePhase_ = static_cast<float>(kPulsePhase);
  }
  return b;
}

void CharaColorController::ApplyDistanceRule() {
  TalmereWorld* world = owner_->GetWorld();
  TalmereActor* camera = world != nullptr ? world->GetCameraActor() : nullptr;
  // Without a camera nothing is out of its range.
  bool outOfRange = false;
  if (camera != nullptr) {
    Vector c{};
    camera->GetPosition(c);
    Vector p{};
    owner_->GetPosition(p);
    const Cib::Cibb* cibb = owner_->GetCibb();
    const float r = (cibb != nullptr ? cibb->GetColorFactor() : kDefaultColorFactor) - kNearMargin;
    const float h = owner_->GetCharacterHeight();
    const float dx = c.x - p.x;
    const float dz = c.z - p.z;
    float d = 0.0f;
    if (p.y >= c.y) {
      const float dy = c.y - p.y;
      d = std::sqrt(dx * dx + dy * dy + dz * dz);
    } else if (c.y >= p.y + h) {
      const float dy = c.y - (p.y + h);
      d = std::sqrt(dx * dx + dy * dy + dz * dz);
    } else {
      d = std::sqrt(dx * dx + dz * dz);
    }
    outOfRange = d < r || d > kFarthest;
  }
  if (outOfRange) {
    if (!hidden_) {
      hidden_ = true;
      SetFadeAlpha(kHideFade, 0.0f, kHideFadeFramesInt);
    }
  } else if (hidden_) {
    hidden_ = false;
    SetFadeAlpha(kHideFade, 1.0f, kHideFadeFramesInt);
  }
}

float CharaColorController::ComputeAlpha(float delta, bool cutPlaying) {
  if (cutPlaying || !Bit(options_, kOptionFadeIn)) {
    appear_ = 1.0f;
  } else if (owner_->IsCharaReady() && appear_ < 1.0f) {
    appear_ = std::fmin(1.0f, appear_ + delta / kColorFramesPerSecond);
  }
  if (!Bit(options_, kOptionDistanceRule)) return 1.0f;
  ApplyDistanceRule();
  const float hide = Bit(options_, kOptionHideFade) && !cutPlaying ? fades_[kHideFade].current[3] : 1.0f;
  return hide * fades_[kClipFade].current[3] * appear_ * alphaScale_;
}

void CharaColorController::ShadeTest(bool cutPlaying) {
  if (g_shadeToken == this) {
    ++shadeTests_;
    // The ray toward the main light needs the engine character controller
    // and the physics scene; until they exist the light comes from above.
    (void)cutPlaying;
    const bool fromAbove = true;
    const Vector colour{1.0f, 1.0f, 1.0f, 1.0f};
    options_ =
        fromAbove ? (options_ | (1U << kOptionLightFromAbove)) : (options_ & ~(1U << kOptionLightFromAbove));
    ApplyChannelFade(kShadeFade, {}, colour, kMaskAll, kShadeFadeFrames);
    g_shadeToken = nullptr;
  } else if (g_shadeToken == nullptr) {
    g_shadeToken = this;
  }
  const Fade& shade = fades_[kShadeFade];
  const Vector tint{shade.current[0], shade.current[1], shade.current[2], shade.current[3]};
  const Vector white{1.0f, 1.0f, 1.0f, 1.0f};
  const bool fromAbove = Bit(options_, kOptionLightFromAbove);
  tints_[0] = fromAbove ? tint : white;
  tints_[1] = fromAbove ? white : tint;
}

void CharaColorController::Update(float delta, bool cutPlaying) {
  TraceCharaCall(owner_, "Color.Update");
  StepFades(delta);
  const float b = Brightness(delta);
  const Fade& clip = fades_[kClipFade];
  modelColor_ = {clip.current[0] * b, clip.current[1] * b, clip.current[2] * b, 1.0f};
  alpha_ = ComputeAlpha(delta, cutPlaying);
  ShadeTest(cutPlaying);
}

}  // namespace Application::Scene::Actor::Chara::Core
