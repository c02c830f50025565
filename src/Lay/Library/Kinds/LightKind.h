#pragma once

// The light kind (type 4): the base object reads the light's definition
// (type, colour, intensity and the shape values of its type); each instance's
// property owns one renderer light node, fills it from the definition when
// the instance is built and moves it with the instance. The node's parameter
// record (colour and six scalars) is what cut light clips drive.

#include <cstdint>

#include "src/Dw/Renderer/Lighting/LightNode.h"
#include "src/Dw/SceneGraph/ReferenceObject.h"
#include "src/Lay/Library/Kinds/KindCommon.h"
#include "src/Lay/Library/Kinds/LightParameterRecord.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

// Layout light types; the renderer type of each is in LightRendererType.
enum class LayoutLightType : std::uint8_t { kDirectional = 0, kPoint = 1, kSpot = 2, kAmbient = 3 };

namespace LightRecord {
inline constexpr std::uint32_t kColour = 32;
inline constexpr std::uint32_t kIntensity = 44;
inline constexpr std::uint32_t kDecayRate = 48;
inline constexpr std::uint32_t kConeAngle = 52;
inline constexpr std::uint32_t kPenumbraAngle = 56;
inline constexpr std::uint32_t kRadius = 60;
inline constexpr std::uint32_t kAttribute = 64;
inline constexpr std::uint32_t kLightType = 68;
inline constexpr std::uint32_t kThreshold = 72;
// Instance record: selection flags at 0, fade distances at 4 to 16.
inline constexpr std::uint32_t kInstanceFlags = 0;
inline constexpr std::uint32_t kFadeInStart = 4;
inline constexpr std::uint32_t kFadeInEnd = 8;
inline constexpr std::uint32_t kFadeOutStart = 12;
inline constexpr std::uint32_t kFadeOutEnd = 16;
}  // namespace LightRecord

inline constexpr float kLightThresholdFloor = 0.001f;

// The renderer's type for a layout type; NONE for a type above 3.
Dw::Renderer::LightType LightRendererType(std::uint8_t layoutType);
// "NONE", "DIRECTIONAL", "SPOT", "POINT", "AMBIENT"; "NONE" outside them.
const char* LightRendererTypeName(Dw::Renderer::LightType type);
// ((integer part of c x 255) mod 256) / 255.
float QuantiseLightChannel(float c);

class ILightBaseObject : public ILayoutBaseObject {
 public:
  virtual std::uint8_t GetLightType() const = 0;
  virtual Math::Vector GetColor() const = 0;
  virtual float GetIntensity() const = 0;
  virtual float GetDecayRate() const = 0;
  virtual float GetConeAngle() const = 0;
  virtual float GetPenumbraAngle() const = 0;
  virtual float GetRadius() const = 0;
  virtual float GetThreshold() const = 0;
  virtual std::uint32_t GetAttributeWord() const = 0;
};

class LightBaseObject : public Kinds::KindBaseObject<ILightBaseObject, 4> {
 public:
  bool BuildInstance(ILayoutInstanceObject* instance, const Math::Matrix* parentTransform) override;
  void DumpDebugInfo(Common::DebugLines& lines) override;

  std::uint8_t GetLightType() const override { return Field<std::uint8_t>(LightRecord::kLightType); }
  Math::Vector GetColor() const override;
  float GetIntensity() const override { return Field<float>(LightRecord::kIntensity); }
  float GetDecayRate() const override { return Field<float>(LightRecord::kDecayRate); }
  float GetConeAngle() const override { return Field<float>(LightRecord::kConeAngle); }
  float GetPenumbraAngle() const override { return Field<float>(LightRecord::kPenumbraAngle); }
  float GetRadius() const override { return Field<float>(LightRecord::kRadius); }
  // Read only when the record's data version is not 0.
  float GetThreshold() const override;
  std::uint32_t GetAttributeWord() const override { return Field<std::uint32_t>(LightRecord::kAttribute); }
};

class ILightInstanceObjectProperty {
 public:
  virtual ~ILightInstanceObjectProperty() = default;
  virtual bool GetSelectionFlag(std::uint32_t bit) const = 0;  // bits 0 to 3
  virtual float GetFadeInStart() const = 0;
  virtual float GetFadeInEnd() const = 0;
  virtual float GetFadeOutStart() const = 0;
  virtual float GetFadeOutEnd() const = 0;
  virtual bool EnableLight() = 0;
  virtual void DestroyLightNode() = 0;
  virtual Dw::Renderer::LightNode* GetLightNode() const = 0;
  virtual void UpdateLightTransform(const Math::Matrix& parent) = 0;
};

class LightInstanceObjectProperty : public Kinds::KindInstanceProperty<ILightInstanceObjectProperty, 4> {
 public:
  LightInstanceObjectProperty();
  ~LightInstanceObjectProperty() override;

  bool HasTypeObject() const override { return IsLightEnabled(); }
  void OnParentTransformChanged(const Math::Matrix& parent, ILayoutInstanceObject* instance) override;
  void OnInstanceTransformChanged(ILayoutInstanceObject* instance) override;
  void OnBaseObjectNotify1(ILayoutBaseObject*& object) override;
  void OnBaseObjectUpdated(ILayoutBaseObject*& object) override;
  void OnBaseObjectNotify3(ILayoutBaseObject*& object) override;
  void Release() override;
  bool BuildIfNeeded() override;
  void DumpDebugInfo(Common::DebugLines& lines) override;

  bool GetSelectionFlag(std::uint32_t bit) const override;
  float GetFadeInStart() const override { return InstanceFloat(LightRecord::kFadeInStart); }
  float GetFadeInEnd() const override { return InstanceFloat(LightRecord::kFadeInEnd); }
  float GetFadeOutStart() const override { return InstanceFloat(LightRecord::kFadeOutStart); }
  float GetFadeOutEnd() const override { return InstanceFloat(LightRecord::kFadeOutEnd); }
  // Marks the light built and fills the node from the definition; false for
  // an unknown layout type (the node stays marked).
  bool EnableLight() override;
  void DestroyLightNode() override;
  // Null when the node could not be made or was destroyed.
  Dw::Renderer::LightNode* GetLightNode() const override { return node_.Get(); }
  void UpdateLightTransform(const Math::Matrix& parent) override;

  // The node's parameters as cut light clips write them: colour, then
  // intensity, decay rate, threshold, cone angle, penumbra angle, radius.
  // Building the light fills it from the node (white with zero parameters
  // before that); the clips write it and ApplyParameterRecord hands it to
  // the node, so what a clip does not key keeps the built value.
  LightParameterRecord* GetParameterRecord() { return &parameters_; }
  void ApplyParameterRecord();
  // The intensity the layout keeps for the light: the light-node clips copy
  // their node's intensity here after every frame (1 at first, as a new node).
  float GetIntensity() const { return intensity_; }
  void SetIntensity(float value) { intensity_ = value; }

 private:
  bool IsLightEnabled() const { return node_.Get() != nullptr && node_->IsEnabled(); }
  float InstanceFloat(std::uint32_t field) const;
  const LightBaseObject* Definition() const;

  Dw::SceneGraph::Held<Dw::Renderer::LightNode> node_;
  float intensity_ = 1.0f;
  LightParameterRecord parameters_;
};

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout
