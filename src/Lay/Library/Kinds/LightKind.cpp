#include "src/Lay/Library/Kinds/LightKind.h"

#include <cmath>

#include "src/Lay/Library/Kinds/KeptCast.h"
#include "src/Lay/Library/LayoutInstanceObject.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

using Dw::Renderer::LightType;

LightType LightRendererType(std::uint8_t layoutType) {
  switch (static_cast<LayoutLightType>(layoutType)) {
    case LayoutLightType::kDirectional:
      return LightType::DIRECTIONAL;
    case LayoutLightType::kPoint:
      return LightType::POINT;
    case LayoutLightType::kSpot:
      return LightType::SPOT;
    case LayoutLightType::kAmbient:
      return LightType::AMBIENT;
  }
  return LightType::NONE;
}

const char* LightRendererTypeName(LightType type) {
  static constexpr const char* kNames[] = {"NONE", "DIRECTIONAL", "SPOT", "POINT", "AMBIENT"};
  const auto index = static_cast<std::uint32_t>(type);
  return index < sizeof(kNames) / sizeof(kNames[0]) ? kNames[index] : kNames[0];
}

float QuantiseLightChannel(float c) {
  // The integer part wraps at 256 as a byte does: 2.0 gives 254/255. Values
  // no integer holds (and NaN) wrap through fmod instead of a conversion.
  const double scaled = std::trunc(static_cast<double>(c) * 255.0);
  if (!std::isfinite(scaled)) return 0.0f;
  double wrapped = std::fmod(scaled, 256.0);
  if (wrapped < 0.0) wrapped += 256.0;
  return static_cast<float>(wrapped) / 255.0f;
}

Math::Vector LightBaseObject::GetColor() const {
  const float r = Field<float>(LightRecord::kColour), g = Field<float>(LightRecord::kColour + 4),
              b = Field<float>(LightRecord::kColour + 8);
  return {QuantiseLightChannel(r), QuantiseLightChannel(g), QuantiseLightChannel(b), 1.0f};
}

float LightBaseObject::GetThreshold() const {
  return Field<std::uint8_t>(kRecordVersion) != 0 ? Field<float>(LightRecord::kThreshold) : 0.0f;
}

bool LightBaseObject::BuildInstance(ILayoutInstanceObject* instance, const Math::Matrix* parentTransform) {
  if (auto* property = Kinds::PropertyOf<LightInstanceObjectProperty>(instance)) {
    if (!property->HasTypeObject()) property->EnableLight();  // an unknown type is left as it is
    property->UpdateLightTransform(parentTransform != nullptr ? *parentTransform : Kinds::IdentityMatrix());
  }
  return true;
}

void LightBaseObject::DumpDebugInfo(Common::DebugLines& lines) {
  LayoutBaseObjectCore::DumpDebugInfo(lines);
  const Math::Vector colour = GetColor();
  Common::AppendLine(lines, "LightType: %u", static_cast<unsigned>(GetLightType()));
  Common::AppendLine(lines, "Color: %.2f %.2f %.2f", static_cast<double>(colour.x),
                     static_cast<double>(colour.y), static_cast<double>(colour.z));
  Common::AppendLine(lines, "Intensity: %f", static_cast<double>(GetIntensity()));
  Common::AppendLine(lines, "DecayRate: %f", static_cast<double>(GetDecayRate()));
  Common::AppendLine(lines, "ConeAngle: %f", static_cast<double>(GetConeAngle()));
  Common::AppendLine(lines, "PenumbraAngle: %f", static_cast<double>(GetPenumbraAngle()));
}

LightInstanceObjectProperty::LightInstanceObjectProperty() : node_(new Dw::Renderer::LightNode()) {
  if (node_.Get() != nullptr) node_->SetEnabled(false);
}

LightInstanceObjectProperty::~LightInstanceObjectProperty() = default;

const LightBaseObject* LightInstanceObjectProperty::Definition() const {
  const ILayoutBaseObject* base = Base();
  return base != nullptr && base->GetType() == LightBaseObject::kType
             ? Kinds::KeptCast<const LightBaseObject>(base)
             : nullptr;
}

float LightInstanceObjectProperty::InstanceFloat(std::uint32_t field) const {
  float value = 0.0f;
  return Kinds::ReadInstanceData(const_cast<LightInstanceObjectProperty*>(this)->GetOwner(), field, value)
             ? value
             : 0.0f;
}

bool LightInstanceObjectProperty::GetSelectionFlag(std::uint32_t bit) const {
  std::uint8_t flags = 0;
  return bit < 4 &&
         Kinds::ReadInstanceData(const_cast<LightInstanceObjectProperty*>(this)->GetOwner(),
                                 LightRecord::kInstanceFlags, flags) &&
         (flags >> bit & 1u) != 0;
}

bool LightInstanceObjectProperty::EnableLight() {
  Dw::Renderer::LightNode* node = node_.Get();
  if (node == nullptr) return false;
  node->SetEnabled(true);
  const LightBaseObject* light = Definition();
  if (light == nullptr) return false;
  if (const ILayoutInstanceObject* owner = GetOwner()) node->SetName(owner->GetId());
  const std::uint8_t type = light->GetLightType();
  const LightType rendererType = LightRendererType(type);
  if (rendererType == LightType::NONE) return false;
  node->SetType(rendererType);
  node->SetColor(light->GetColor());
  node->SetIntensity(light->GetIntensity());
  const auto threshold = [light] {
    const float value = light->GetThreshold();
    return value < kLightThresholdFloor ? kLightThresholdFloor : value;
  };
  switch (static_cast<LayoutLightType>(type)) {
    case LayoutLightType::kPoint:
      node->SetDecayRate(light->GetDecayRate());
      node->SetDirection({1.0f, 0.0f, 0.0f, 0.0f});
      node->SetRadius(light->GetRadius());
      node->SetMinimumDistance(threshold());
      break;
    case LayoutLightType::kSpot:
      node->SetDecayRate(light->GetDecayRate());
      node->SetConeAngle(light->GetConeAngle());
      node->SetPenumbraAngle(light->GetPenumbraAngle());
      node->SetRadius(light->GetRadius());
      node->SetMinimumDistance(threshold());
      break;
    case LayoutLightType::kDirectional:
    case LayoutLightType::kAmbient:
      break;
  }
  // The attribute word is the node's priority word, handed over unchanged.
  node->SetPriority(static_cast<std::int32_t>(light->GetAttributeWord()));
  // The record starts as the built node: a clip that keys only some
  // parameters (a weather's sun keys its colour) leaves the others as the
  // light was made, not zero.
  parameters_.colour = node->GetColor();
  parameters_.parameters[LightParameterRecord::kIntensity] = node->GetIntensity();
  parameters_.parameters[LightParameterRecord::kDecayRate] = node->GetDecayRate();
  parameters_.parameters[LightParameterRecord::kThreshold] = node->GetMinimumDistance();
  parameters_.parameters[LightParameterRecord::kConeAngle] = node->GetConeAngle();
  parameters_.parameters[LightParameterRecord::kPenumbraAngle] = node->GetPenumbraAngle();
  parameters_.parameters[LightParameterRecord::kRadius] = node->GetRadius();
  return true;
}

void LightInstanceObjectProperty::ApplyParameterRecord() {
  Dw::Renderer::LightNode* node = node_.Get();
  if (node == nullptr) return;
  node->SetColor(parameters_.colour);
  node->SetIntensity(parameters_.parameters[0]);
  node->SetDecayRate(parameters_.parameters[1]);
  const float threshold = parameters_.parameters[2];
  node->SetMinimumDistance(threshold < kLightThresholdFloor ? kLightThresholdFloor : threshold);
  node->SetConeAngle(parameters_.parameters[3]);
  node->SetPenumbraAngle(parameters_.parameters[4]);
  node->SetRadius(parameters_.parameters[5]);
}

void LightInstanceObjectProperty::DestroyLightNode() {
  node_.Reset();
}

void LightInstanceObjectProperty::UpdateLightTransform(const Math::Matrix& parent) {
  Dw::Renderer::LightNode* node = node_.Get();
  const ILayoutInstanceObject* owner = GetOwner();
  const LightBaseObject* light = Definition();
  if (node == nullptr || owner == nullptr || light == nullptr) return;
  const Math::Matrix world = Kinds::InstanceWorld(owner, &parent);
  const Math::Vector down{0.0f, 0.0f, -1.0f, 0.0f};
  Math::Vector direction;
  switch (static_cast<LayoutLightType>(light->GetLightType())) {
    case LayoutLightType::kDirectional:
      node->SetDirection(world.TransformDirection(direction, down));
      break;
    case LayoutLightType::kPoint:
      node->SetPosition(Kinds::TranslationRow(world));
      break;
    case LayoutLightType::kSpot: {
      node->SetPosition(Kinds::TranslationRow(world));
      // The instance's rotation acts twice on a spot light's direction: once
      // in the world matrix and once more before it.
      Math::Vector angles;
      owner->GetLocalRotation(angles);
      const Math::Matrix turned = Kinds::Product(Kinds::RotationMatrix(angles), world);
      node->SetDirection(turned.TransformDirection(direction, down));
      break;
    }
    case LayoutLightType::kAmbient:
      break;
  }
}

void LightInstanceObjectProperty::OnParentTransformChanged(const Math::Matrix& parent,
                                                           ILayoutInstanceObject*) {
  SetParentTransform(parent);
  UpdateLightTransform(parent);
}

void LightInstanceObjectProperty::OnInstanceTransformChanged(ILayoutInstanceObject* instance) {
  UpdateLightTransform(Parent());
  if (instance != nullptr) instance->SetTransformChanged(false);
}

void LightInstanceObjectProperty::OnBaseObjectNotify1(ILayoutBaseObject*&) {
  BaseInstanceBound();
}
void LightInstanceObjectProperty::OnBaseObjectUpdated(ILayoutBaseObject*&) {
  BaseInstanceBound();
}
void LightInstanceObjectProperty::OnBaseObjectNotify3(ILayoutBaseObject*&) {
  Release();
}

void LightInstanceObjectProperty::Release() {
  BaseInstanceReleased();
  if (node_.Get() != nullptr) node_->SetEnabled(false);
}

bool LightInstanceObjectProperty::BuildIfNeeded() {
  if (IsLightEnabled()) return false;
  BaseBuild(Parent());
  return true;
}

void LightInstanceObjectProperty::DumpDebugInfo(Common::DebugLines& lines) {
  const Dw::Renderer::LightNode* node = node_.Get();
  Common::AppendLine(lines, "LightNode: %s", Common::PointerText(node).c_str());
  lines.emplace_back("Parent Transform:");
  Kinds::AppendMatrixColumns(lines, Parent());
  const LightBaseObject* light = Definition();
  if (!IsLightEnabled() || light == nullptr) return;
  const auto d = [](float v) { return static_cast<double>(v); };
  const Math::Vector c = node->GetColor();
  Common::AppendLine(lines, "LightType : %s", LightRendererTypeName(node->GetType()));
  Common::AppendLine(lines, "Color : %.2f, %.2f, %.2f", d(c.x), d(c.y), d(c.z));
  Common::AppendLine(lines, "Intensity : %f", d(node->GetIntensity()));
  const Math::Vector p = node->GetPosition();
  const Math::Vector dir = node->GetDirection(false);
  switch (static_cast<LayoutLightType>(light->GetLightType())) {
    case LayoutLightType::kDirectional:
      Common::AppendLine(lines, "Direction : %.2f, %.2f, %.2f", d(dir.x), d(dir.y), d(dir.z));
      break;
    case LayoutLightType::kPoint:
      Common::AppendLine(lines, "Position : %.2f, %.2f, %.2f", d(p.x), d(p.y), d(p.z));
      Common::AppendLine(lines, "DecayRate : %f", d(node->GetDecayRate()));
      Common::AppendLine(lines, "Radius : %f", d(node->GetRadius()));
      break;
    case LayoutLightType::kSpot:
      Common::AppendLine(lines, "Position : %.2f, %.2f, %.2f", d(p.x), d(p.y), d(p.z));
      Common::AppendLine(lines, "Direction : %.2f, %.2f, %.2f", d(dir.x), d(dir.y), d(dir.z));
      Common::AppendLine(lines, "DecayRate : %f", d(node->GetDecayRate()));
      Common::AppendLine(lines, "Radius : %f", d(node->GetRadius()));
      Common::AppendLine(lines, "ConeAngle : %f", d(node->GetConeAngle()));
      Common::AppendLine(lines, "PenumbraAngle : %f", d(node->GetPenumbraAngle()));
      break;
    case LayoutLightType::kAmbient:
      break;
  }
}

LightInstanceObjectProperty* LayoutInstanceObject::GetLightProperty() const {
  return dynamic_cast<LightInstanceObjectProperty*>(property_);
}

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout
