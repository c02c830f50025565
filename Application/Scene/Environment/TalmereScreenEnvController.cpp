#include "Application/Scene/Environment/TalmereScreenEnvController.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "src/Dw/Renderer/Context/DrawEnv.h"

namespace Application::Scene::Controllers {

namespace {

bool IsEventArea(const char* name) {
  return name && (std::strstr(name, "dwev_1") || std::strstr(name, "dwev_2"));
}

Vector Normalized(const Vector& v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  if (!(length > 0.0f)) return Vector{0.0f, 0.0f, 0.0f, v.w};
  return Vector{v.x / length, v.y / length, v.z / length, v.w};
}

}  // namespace

TalmereScreenEnvController::TalmereScreenEnvController(IScreenEnvControllerServices& services)
    : IScreenEnvOverrides(OverrideSlots{&override_, &overrideMask_}), services_(services) {}

void TalmereScreenEnvController::ReleaseOverride(std::uint32_t groups) {
  overrideMask_ &= ~groups;
  flags_ |= kReapply;
  applyCountdown_ = 0;
}

void TalmereScreenEnvController::SetColorCorrection(
    const YORB::Ulka::Engine::Fw::Framework::Graphics::PostEffectValues::ColourCorrection& record) {
  override_.colourCorrection = record;
  RaiseOverride(PostEffectParameter::kColourCorrection);
}

void TalmereScreenEnvController::ApplyOverrides(const PostEffectParameter& record, std::uint32_t groups) {
  using Group = PostEffectParameter;
  groups &= Group::kAllGroups;
  if (groups & Group::kLatitude) override_.latitude = record.latitude;
  if (groups & Group::kGlare) override_.glare = record.glare;
  if (groups & Group::kDepthOfField) override_.depthOfField = record.depthOfField;
  if (groups & Group::kColourCorrection) override_.colourCorrection = record.colourCorrection;
  if (groups & Group::kLookUpTable) override_.lookUpTable = record.lookUpTable;
  if (groups & Group::kScreenBlur) override_.screenBlur = record.screenBlur;
  if (groups & Group::kShadow) override_.shadow.Assign(record.shadow);
  if (groups & Group::kVolumetricLight) override_.volumetricLight = record.volumetricLight;
  if (groups & Group::kPlane) override_.plane = record.plane;
  if (groups & Group::kLightEnvironment) {
    override_.lightEnvironment.Assign(record.lightEnvironment);
    YORB::Ulka::Engine::Dw::Renderer::DrawEnv::SetFogSwitch(false);
  }
  RaiseOverride(groups);
}

void TalmereScreenEnvController::Update(YORB::Ulka::Engine::Common::FrameTicks elapsedTicks) {
  if (!(flags_ & kUpdating)) return;
  if (areaCountdown_ != 0) {
    --areaCountdown_;
  } else {
    FindArea();
    areaCountdown_ = areaPeriod_;
  }
  const std::int64_t ticks = elapsedTicks.GetTicks();
  Blend(static_cast<float>(ticks) * kFramesPerSecond / kTicksPerSecond);
  if (flags_ & kApplying) {
    if (applyCountdown_ != 0) {
      --applyCountdown_;
    } else {
      Apply();
      applyCountdown_ = applyPeriod_;
    }
  }
}

void TalmereScreenEnvController::FindAreaObjects(AreaObjects& out) {
  out = AreaObjects{};
  services_.FindScreenEnv(target_, out.area, out.drawEnv);
}

void TalmereScreenEnvController::BeginBlend(const PostEffectParameter& result,
                                            const PostEffectParameter& target, PostEffectParameter& work,
                                            int frames) {
  services_.PrepareScreenEnvIncrements(result, target, work, frames);
}

void TalmereScreenEnvController::BlendStep(const PostEffectParameter& work, float frames,
                                           PostEffectParameter& result) {
  services_.AddScreenEnvIncrements(work, frames, result);
}

void TalmereScreenEnvController::FindArea() {
  AreaObjects found;
  FindAreaObjects(found);
  IScreenEnvArea* const area = found.area;
  IDrawEnvArea* const drawEnv = found.drawEnv;
  // Only a found area or draw environment tells the weather anything.
  IScreenEnvWeather* const weather = (area || drawEnv) ? services_.GetWeatherManager() : nullptr;
  if (drawEnv) {
    previousDrawEnv_ = currentDrawEnv_;
    currentDrawEnv_ = drawEnv;
    const char* name = drawEnv->GetName() ? drawEnv->GetName() : "";
    if (currentDrawEnv_ != previousDrawEnv_ && weather) weather->OnDrawEnvChanged(name, drawEnvName_.c_str());
    drawEnvName_ = name;
    if (weather) weather->SetDrawEnvEventFlag(IsEventArea(name));
  }
  if (!area) {
    if (flags_ & kAreaPresent) {
      flags_ = static_cast<std::uint8_t>((flags_ & ~kAreaPresent) | kReapply);
    }
    return;
  }
  flags_ |= kAreaPresent;
  previousArea_ = currentArea_;
  currentArea_ = area;
  if (weather && area->GetName()) {
    if (IScreenEnvArea* replacement = weather->FindScreenEnvReplacement(area->GetName()))
      currentArea_ = replacement;
  }
}

void TalmereScreenEnvController::Blend(float frames) {
  if (previousArea_) services_.LoadScreenEnvParameters(previousSet_, *previousArea_);
  if (currentArea_) {
    services_.LoadScreenEnvParameters(currentSet_, *currentArea_);
    resultIsCurrent_ = false;
  }
  if (!previousArea_) {
    progress_ = 1.0f;
  } else if (previousArea_ != currentArea_) {
    progress_ = 0.0f;
    BeginBlend(result_, currentSet_, work_, kBlendFrames);
  }
  if (progress_ < 1.0f) {
    BlendStep(work_, frames, result_);
    resultIsCurrent_ = false;
    progress_ += frames / static_cast<float>(kBlendFrames);
  }
  if (progress_ >= 1.0f) {
    // Since the last whole copy only the apply pass's shadow writes (sun
    // direction, colour, fixed-direction switch) have changed the result:
    // putting those three back gives the same set as a whole copy.
    if (resultIsCurrent_) {
      PostEffectParameter::Shadow& shadow = result_.shadow;
      const PostEffectParameter::Shadow& current = currentSet_.shadow;
      shadow.vector3 = current.vector3;
      shadow.colour = current.colour;
      shadow.directionFixed = current.directionFixed;
    } else {
      result_ = currentSet_;
      resultIsCurrent_ = true;
    }
  }
}

void TalmereScreenEnvController::Apply() {
  UpdateShadow();
  // The map's set for every group outside the overrides when the area or
  // a release asks for it, then the overrides while any are set or the mask
  // changed: handed over as one pass.
  const PostEffectParameter* map = nullptr;
  if (flags_ & (kAreaPresent | kReapply)) {
    map = &result_;
    flags_ = static_cast<std::uint8_t>(flags_ & ~kReapply);
  }
  const PostEffectParameter* overrides = nullptr;
  if (overrideMask_ != 0 || overrideMask_ != lastOverrideMask_) {
    overrides = &override_;
    lastOverrideMask_ = overrideMask_;
  }
  if (map || overrides) services_.ApplyPostEffects(map, ~overrideMask_, overrides, overrideMask_);
}

void TalmereScreenEnvController::UpdateShadow() {
  PostEffectParameter::Shadow& r = result_.shadow;
  const PostEffectParameter::Shadow& s = currentSet_.shadow;
  float y0 = 1.0f;
  if (s.directionFixed == 0) {
    Vector d{0.0f, 1.0f, 0.0f, 0.0f};
    if (IScreenEnvWeather* weather = services_.GetWeatherManager()) {
      const Vector sun = weather->GetSunPosition();
      const Vector toSun = Normalized(Vector{sun.x - target_.x, sun.y - target_.y, sun.z - target_.z, 0.0f});
      const float c = std::cos(kSunTilt), sn = std::sin(kSunTilt);
      d = Vector{toSun.x * c - toSun.y * sn, toSun.x * sn + toSun.y * c, toSun.z, 0.0f};
      y0 = d.y;
      if (d.y < 0.0f) d = Vector{-d.x, -d.y, -d.z, 0.0f};
    }
    if (d.y < kLowestSunHeight) {
      d.y = kLowestSunHeight;
      d = Normalized(d);
    }
    r.vector3 = Vector{d.x, d.y, d.z, 1.0f};
  }

  Vector fadeIn;
  GetFadeInFactor(fadeIn, &currentSet_, y0);
  Vector sw;
  GetSwitchFactor(sw, &result_, &currentSet_);
  r.colour = Vector{0.0f, 0.0f, 0.0f, fadeIn.w * sw.w};
}

void TalmereScreenEnvController::GetFadeInFactor(Vector& out, const PostEffectParameter* record,
                                                 float value) {
  // A sun crossing the horizon fades the shadow out and back in.
  float a = 1.0f;
  if (record != nullptr) {
    const std::int8_t sign = value >= 0.0f ? 1 : -1;
    if (directionSign_ * sign < 0) directionFade_ = kFadeSteps;
    directionSign_ = sign;
    if (directionFade_ != 0) {
      a = static_cast<float>(kFadeSteps - directionFade_) / static_cast<float>(kFadeSteps);
      --directionFade_;
    }
  }
  out = Vector{0.0f, 0.0f, 0.0f, a * kShadowAlpha};
}

void TalmereScreenEnvController::GetSwitchFactor(Vector& out, PostEffectParameter* a,
                                                 const PostEffectParameter* b) {
  // The switch of the fixed-direction byte happens at the darkest point of a
  // 15-update fade.
  float x = 1.0f;
  if (a != nullptr && b != nullptr) {
    if (kindFade_ != 0) {
      const int m = std::abs(static_cast<int>(kindFade_) - kKindFadeMiddle);
      x = static_cast<float>(m) / static_cast<float>(kKindFadeMiddle);
      --kindFade_;
      if (m == 0) a->shadow.directionFixed = b->shadow.directionFixed;
    } else if (a->shadow.directionFixed != b->shadow.directionFixed) {
      kindFade_ = kFadeSteps;
    }
  }
  out = Vector{1.0f, 1.0f, 1.0f, x};
}

}  // namespace Application::Scene::Controllers
