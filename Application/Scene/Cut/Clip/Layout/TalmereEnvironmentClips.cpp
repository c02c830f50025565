#include "Application/Scene/Cut/Clip/Layout/TalmereEnvironmentClips.h"

#include <cstdio>
#include <cstring>

#include "src/Cut/Scheduler/CutSceneResourceData.h"
#include "src/Lay/Parvel/LayoutDrawEnvContainer.h"
#include "src/Lay/Parvel/LayoutDrawEnvObject.h"

namespace Application::Scene::Cut::Clip {

namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;

namespace Plugins = YORB::Ulka::Engine::Cut::Plugins;
using Group = const Plugins::CurveList*;

namespace {

constexpr std::size_t kKeyNameSize = 48;

// "<prefix>_Key<i>" and, with `colour`, "<prefix>_Key<i>_Color".
void KeyName(char (&out)[kKeyNameSize], const char* prefix, std::size_t key, bool colour) {
  std::snprintf(out, sizeof(out), "%s_Key%zu%s", prefix, key, colour ? "_Color" : "");
}

// Writes channel values into consecutive floats; an absent channel leaves its float.
void Channels(Group group, float t, std::initializer_list<const char*> channels, float* out) {
  for (const char* channel : channels) {
    LayoutCurves::Sample(group, channel, t, *out);
    ++out;
  }
}

// (a x b) per component for three pairs; an absent channel leaves its float.
void Products(Group group, float t, const char* const (&first)[3], const char* const (&second)[3],
              float* out) {
  for (int i = 0; i < 3; ++i) LayoutCurves::Product(group, first[i], second[i], t, out[i]);
}

constexpr const char* kTranslate[3] = {"tx", "ty", "tz"};
constexpr const char* kScale[3] = {"sx", "sy", "sz"};
constexpr const char* kRotate[3] = {"rx", "ry", "rz"};

}  // namespace

// Extended sky ---------------------------------------------------------------------------

TalmereCelestialSphereExClip::TalmereCelestialSphereExClip(const std::uint8_t* data,
                                                           const Sch::ClipType* type)
    : EnvironmentClip(data, type) {}

void TalmereCelestialSphereExClip::OnEnter(const Sch::ClipParameter& parameter) {
  EnvironmentClip::OnEnter(parameter);
  if (!IsComplete()) return;
  // A system-actor clip only computes: the weather manager blends the
  // buffers of two weathers and writes the result.
  systemActor_ = IsLayoutSystemActor(parameter.GetActor(GetActorIndex()));
  BindCurves(parameter);
  ILayoutClipScene* scene = LayoutSceneOf(parameter);
  target_ = scene != nullptr ? scene->GetSkySets().extended : nullptr;
}

void TalmereCelestialSphereExClip::OnIdle(const Sch::ClipParameter& parameter) {
  EnvironmentClip::OnIdle(parameter);
  if (!IsComplete()) return;
  const bool writes = !systemActor_ && target_ != nullptr;
  if (writes) std::memcpy(buffer_, target_, sizeof(buffer_));
  const float t = Time(parameter);
  curves_.Group("Root");  // looked up, nothing taken from it
  Products(curves_.Group("Ambient"), t, kTranslate, kScale, buffer_ + ExtendedSky::kAmbient);
  Products(curves_.Group("Diffuse"), t, kTranslate, kScale, buffer_ + ExtendedSky::kDiffuse);
  char name[kKeyNameSize];
  for (std::size_t key = 0; key < ExtendedSky::kGradientKeys; ++key) {
    float* entry = buffer_ + ExtendedSky::kGradient + key * ExtendedSky::kGradientStride;
    KeyName(name, "Virtical", key, false);
    Group group = curves_.Group(name);
    Channels(group, t, {"tx", "ty", "tz"}, entry + 4);
    entry[7] = 1.0f;
    Channels(group, t, {"sx", "sy", "sz"}, entry + 8);
    entry[11] = 1.0f;
    KeyName(name, "Virtical", key, true);
    Products(curves_.Group(name), t, kTranslate, kScale, entry);
    entry[3] = 1.0f;
  }
  for (std::size_t key = 0; key < ExtendedSky::kLightKeys; ++key) {
    KeyName(name, "MainLight", key, false);
    float* main = buffer_ + ExtendedSky::kMainLight + key * 4;
    Channels(curves_.Group(name), t, {"tx", "ty", "tz"}, main);
    main[3] = 1.0f;
  }
  for (std::size_t key = 0; key < ExtendedSky::kLightKeys; ++key) {
    KeyName(name, "SubLight", key, false);
    float* sub = buffer_ + ExtendedSky::kSubLight + key * 4;
    Channels(curves_.Group(name), t, {"tx", "ty", "tz"}, sub);
    sub[3] = 1.0f;
  }
  if (writes) std::memcpy(target_, buffer_, sizeof(buffer_));
}

// Basic sky ------------------------------------------------------------------------------

void TalmereCelestialSphereClip::OnEnter(const Sch::ClipParameter& parameter) {
  EnvironmentClip::OnEnter(parameter);
  if (!IsComplete()) return;
  BindCurves(parameter);
  ILayoutClipScene* scene = LayoutSceneOf(parameter);
  target_ = scene != nullptr ? scene->GetSkySets().basic : nullptr;
}

void TalmereCelestialSphereClip::OnIdle(const Sch::ClipParameter& parameter) {
  EnvironmentClip::OnIdle(parameter);
  if (!IsComplete()) return;
  if (target_ != nullptr) std::memcpy(buffer_, target_, sizeof(buffer_));
  const float t = Time(parameter);
  LayoutCurves::Sample(curves_.Group("Root"), "tx", t, buffer_[BasicSky::kRoot]);
  const char* const prefixes[2] = {"Vertical", "Light"};
  char name[kKeyNameSize];
  for (std::size_t r = 0; r < 2; ++r) {
    float* record = buffer_ + r * BasicSky::kRecordStride;
    Group base = curves_.Group(prefixes[r]);
    Channels(base, t, {"tx", "ty", "tz"}, record + BasicSky::kTranslate);
    Channels(base, t, {"sx", "sy", "sz"}, record + BasicSky::kScale);
    for (std::size_t key = 0; key < BasicSky::kKeyCount; ++key) {
      KeyName(name, prefixes[r], key, false);
      Group group = curves_.Group(name);
      float* position = record + BasicSky::kKeys + key * 4;
      Channels(group, t, {"tx", "ty", "tz"}, position);
      position[3] = 1.0f;
      LayoutCurves::Sample(group, "rx", t, record[BasicSky::kKeyValues + key]);
    }
  }
  if (target_ != nullptr) std::memcpy(target_, buffer_, sizeof(buffer_));
}

// Vertical fog ---------------------------------------------------------------------------

TalmereVerticalFogClip::TalmereVerticalFogClip(const std::uint8_t* data, const Sch::ClipType* type)
    : EnvironmentClip(data, type), layout_(CurrentSetupLayout()) {}

void TalmereVerticalFogClip::OnEnter(const Sch::ClipParameter& parameter) {
  EnvironmentClip::OnEnter(parameter);
  target_ = nullptr;
  if (!IsComplete()) return;
  BindCurves(parameter);
  const Sch::CutSceneResourceData* cut =
      parameter.scheduler != nullptr ? parameter.scheduler->GetCutData() : nullptr;
  const char* name =
      cut != nullptr ? cut->GetString(RecordField<std::int32_t>(data_, kDrawEnvNameOffset)) : nullptr;
  // The draw environments are the layout manager's own (not on its interface).
  const auto* manager = dynamic_cast<const YORB::Ulka::Engine::Lay::Parvel::LayoutManager*>(layout_);
  const auto* environments = manager != nullptr ? manager->GetDrawEnvContainer() : nullptr;
  const auto* object = environments != nullptr && name != nullptr ? environments->FindByName(name) : nullptr;
  target_ = object != nullptr ? object->GetDrawEnv() : nullptr;
}

void TalmereVerticalFogClip::OnIdle(const Sch::ClipParameter& parameter) {
  EnvironmentClip::OnIdle(parameter);
  // Without the named draw environment there is nothing to write.
  if (!IsComplete() || target_ == nullptr) return;
  const float t = Time(parameter);
  Vector4 range = *target_->GetVerticalFogRange();
  Channels(curves_.Group("Range"), t, {"tx", "ty", "tz"}, &range.x);
  range.w = 1.0f;
  target_->SetVerticalFogRange(range);
  using Getter = const Vector4* (YORB::Ulka::Engine::Dw::Renderer::DrawEnv::*)() const;
  using Setter = void (YORB::Ulka::Engine::Dw::Renderer::DrawEnv::*)(const Vector4&);
  struct Band {
    const char* group;
    Getter get;
    Setter set;
  };
  const Band bands[3] = {
      {"TopColor", &YORB::Ulka::Engine::Dw::Renderer::DrawEnv::GetVerticalFogTopColor,
       &YORB::Ulka::Engine::Dw::Renderer::DrawEnv::SetVerticalFogTopColor},
      {"MiddleColor", &YORB::Ulka::Engine::Dw::Renderer::DrawEnv::GetVerticalFogMidColor,
       &YORB::Ulka::Engine::Dw::Renderer::DrawEnv::SetVerticalFogMidColor},
      {"BottomColor", &YORB::Ulka::Engine::Dw::Renderer::DrawEnv::GetVerticalFogBottomColor,
       &YORB::Ulka::Engine::Dw::Renderer::DrawEnv::SetVerticalFogBottomColor}};
  for (const Band& band : bands) {
    Group group = curves_.Group(band.group);
    Vector4 colour = *(target_->*band.get)();
    Products(group, t, kRotate, kTranslate, &colour.x);
    LayoutCurves::Sample(group, "sx", t, colour.w);
    (target_->*band.set)(colour);
  }
}

// Ex alpha ---------------------------------------------------------------------------------

void TalmereExAlphaClip::OnEnter(const Sch::ClipParameter& parameter) {
  EnvironmentClip::OnEnter(parameter);
  if (IsComplete()) BindCurves(parameter);
}

void TalmereExAlphaClip::OnIdle(const Sch::ClipParameter& parameter) {
  EnvironmentClip::OnIdle(parameter);
  if (!IsComplete()) return;
  const float t = Time(parameter);
  Channels(curves_.Group("Alpha"), t, {"tx", "ty", "tz"}, &value_.x);
  value_.w = 1.0f;
  // Layout actors answer no scene object: in layout schedules the value is
  // only read through the accessor.
  if (auto* receiver = GetBoundAs<IExAlphaReceiver>(parameter)) receiver->SetExAlpha(value_);
}

// Glare ------------------------------------------------------------------------------------

TalmereScreenEnvGlareClip::TalmereScreenEnvGlareClip(const std::uint8_t* data, const Sch::ClipType* type)
    : EnvironmentClip(data, type), layout_(CurrentSetupLayout()) {}

void TalmereScreenEnvGlareClip::OnEnter(const Sch::ClipParameter& parameter) {
  EnvironmentClip::OnEnter(parameter);
  target_ = nullptr;
  if (!IsComplete()) return;
  BindCurves(parameter);
  // Only the clip's own layout is searched, and only while the map holds it.
  LayoutManagerApi* layout = FindMapLayout(parameter, layout_);
  if (layout == nullptr) return;
  char name[EnvironmentRecord::kNameSize + 1];
  RecordText(data_, EnvironmentRecord::kNameOffset, EnvironmentRecord::kNameSize, name);
  target_ = dynamic_cast<IScreenEnvGlare*>(layout->FindBaseObjectOfKindByName(LayoutKind::kScreenEnv, name));
}

void TalmereScreenEnvGlareClip::OnIdle(const Sch::ClipParameter& parameter) {
  EnvironmentClip::OnIdle(parameter);
  if (!IsComplete() || target_ == nullptr) return;
  const float t = Time(parameter);
  Group glare = curves_.Group("Glare");
  float tx = 0.0f, ty = 0.0f, tz = 0.0f, sx = 0.0f, sy = 0.0f, sz = 0.0f, rx = 0.0f;
  const bool has[7] = {LayoutCurves::Sample(glare, "tx", t, tx), LayoutCurves::Sample(glare, "ty", t, ty),
                       LayoutCurves::Sample(glare, "tz", t, tz), LayoutCurves::Sample(glare, "sx", t, sx),
                       LayoutCurves::Sample(glare, "sy", t, sy), LayoutCurves::Sample(glare, "sz", t, sz),
                       LayoutCurves::Sample(glare, "rx", t, rx)};
  if (!target_->HasGlare()) return;
  target_->SetGlareType(data_[kGlareTypeOffset]);
  if (has[0]) target_->SetGlareThreshold(tx);
  if (has[1]) target_->SetGlareBrightness(ty);
  if (has[2]) target_->SetGlareSaturation(tz);
  if (has[5]) target_->SetGlareSetting(IScreenEnvGlare::kFourteenth, sz);
  if (has[6]) target_->SetGlareSetting(IScreenEnvGlare::kFifteenth, rx);
  if (has[3]) target_->SetGlareLatitudeMinimum(sx);
  if (has[4]) target_->SetGlareLatitudeMaximum(sy);
}

}  // namespace Application::Scene::Cut::Clip
