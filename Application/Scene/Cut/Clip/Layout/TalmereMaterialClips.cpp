#include "Application/Scene/Cut/Clip/Layout/TalmereMaterialClips.h"

#include <cstdio>

#include "src/Cut/Scheduler/CutSceneResourceData.h"
#include "src/Lay/Interfaces/ILayoutWorld.h"

namespace Application::Scene::Cut::Clip {

namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;

namespace {
const char* StringOf(const Sch::ClipParameter& parameter, std::int32_t index) {
  const Sch::CutSceneResourceData* cut =
      parameter.scheduler != nullptr ? parameter.scheduler->GetCutData() : nullptr;
  return cut != nullptr ? cut->GetString(index) : nullptr;
}
}  // namespace

bool MaterialBinding::Bind(LayoutInstance* instance) {
  if (instance == nullptr) return false;
  const std::int32_t type = BaseTypeOf(instance);
  if (type == LayoutKind::kBGChip) chip_ = PropertyAs<IBGInstanceObjectProperty>(instance);
  if (type == LayoutKind::kBGParts) parts_ = PropertyAs<IBGInstanceObjectProperty>(instance);
  IBGInstanceObjectProperty* property = parts_ != nullptr ? parts_ : chip_;
  if (property == nullptr || !property->HasDrawable()) return false;
  IClipModelObject* model = property->GetModelObject();
  if (model == nullptr || !model->HasMaterialList()) return false;
  model_ = model;
  bound_ = true;
  return true;
}

// Material ---------------------------------------------------------------------------------

void TalmereMaterialClip::OnEnter(const Sch::ClipParameter& parameter) {
  EnvironmentClip::OnEnter(parameter);
  if (!IsComplete()) return;
  const char* first = StringOf(parameter, RecordField<std::int32_t>(data_, kFirstNameOffset));
  const char* name = StringOf(parameter, RecordField<std::int32_t>(data_, kParameterNameOffset));
  firstName_ = first != nullptr ? first : "";
  parameterName_ = name != nullptr ? name : "";
  BindCurves(parameter);
}

void TalmereMaterialClip::OnIdle(const Sch::ClipParameter& parameter) {
  EnvironmentClip::OnIdle(parameter);
  if (!IsComplete()) return;
  if (!binding_.IsBound()) {
    if (!binding_.Bind(LayoutObjectOf(GetCutActor(parameter)))) return;
    IClipModelObject* model = binding_.GetModel();
    for (std::int32_t i = 0; i < model->GetMaterialCount(); ++i) {
      IClipMaterialInstance* material = model->GetMaterial(i);
      if (float* target = material != nullptr ? material->FindParameter(parameterName_.c_str()) : nullptr) {
        targets_.push_back(target);
      }
    }
  }
  const float t = Time(parameter);
  const auto* attr = curves_.Group("Attr");
  Vector4 value;
  // A value the curves do not give in full is not written.
  if (!LayoutCurves::Sample(attr, "tx", t, value.x) || !LayoutCurves::Sample(attr, "ty", t, value.y) ||
      !LayoutCurves::Sample(attr, "tz", t, value.z) || !LayoutCurves::Sample(attr, "sx", t, value.w)) {
    return;
  }
  value_ = value;
  for (float* target : targets_) {
    target[0] = value.x;
    target[1] = value.y;
    target[2] = value.z;
    target[3] = value.w;
  }
}

// Material 2 -------------------------------------------------------------------------------

TalmereMaterial2Clip::TalmereMaterial2Clip(const std::uint8_t* data, const Sch::ClipType* type)
    : EnvironmentClip(data, type) {
  if (!IsComplete()) return;
  char text[kTextSize + 1];
  RecordText(data_, kNameOffset, kTextSize, text);
  name_ = text;
  char base[kTextSize + 1];
  RecordText(data_, kBaseNameOffset, kTextSize, base);
  ownBaseName_ = base;
  SetupLayout* layout = CurrentSetupLayout();
  auto* names = layout != nullptr ? dynamic_cast<ILayoutNameTable*>(layout->GetWorld()) : nullptr;
  if (names != nullptr) baseName_ = names->Intern(base);
}

void TalmereMaterial2Clip::OnEnter(const Sch::ClipParameter& parameter) {
  EnvironmentClip::OnEnter(parameter);
  if (IsComplete()) BindCurves(parameter);
}

void TalmereMaterial2Clip::OnIdle(const Sch::ClipParameter& parameter) {
  EnvironmentClip::OnIdle(parameter);
  if (!IsComplete()) return;
  if (!binding_.IsBound() && !binding_.Bind(LayoutObjectOf(GetCutActor(parameter)))) return;
  const float t = Time(parameter);
  const auto* attr = curves_.Group("Attr");
  const char* const channels[4] = {"tx", "ty", "tz", "sx"};
  const char components[4] = {'R', 'G', 'B', 'A'};
  float values[4] = {value_.x, value_.y, value_.z, value_.w};
  bool has[4];
  for (int i = 0; i < 4; ++i) has[i] = LayoutCurves::Sample(attr, channels[i], t, values[i]);
  IClipModelObject* model = binding_.GetModel();
  char name[kComponentNameSize];
  for (std::int32_t m = 0; m < model->GetMaterialCount(); ++m) {
    IClipMaterialInstance* material = model->GetMaterial(m);
    if (material == nullptr) continue;
    for (int i = 0; i < 4; ++i) {
      if (!has[i]) continue;
      std::snprintf(name, sizeof(name), "%s%c", GetBaseName(), components[i]);
      material->SetParameterComponent(name, values[i]);
    }
  }
  value_ = Vector4{values[0], values[1], values[2], values[3]};
}

}  // namespace Application::Scene::Cut::Clip
