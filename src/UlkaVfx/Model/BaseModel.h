#pragma once

// The effect model interface the control modules draw with, and the handle
// of a texture replacement. `VekModel` is a loaded model, `VekDummyModel`
// the unit cube an external model resource holds while it has none.

#include <cstdint>
#include <memory>
#include <vector>

#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"
#include "src/UlkaVfx/Draw/EffectModelSource.h"
#include "src/UlkaVfx/Model/BaseResource.h"
#include "src/UlkaVfx/Model/VfxModelResource.h"

namespace YORB::Ulka::Engine::Dw::Renderer {
class LightSet;
}

namespace YORB::Ulka::Engine::UlkaVfx::Model {

// A handle for replacing one texture of a model by another.
class ModelTextureReplacementInfo {
 public:
  virtual ~ModelTextureReplacementInfo() = default;
};

// Where a model's fog comes from (the effect context's world): three values,
// the third scaled by ApplyFog's scale.
struct ModelFogSource {
  float first = 0.0f;
  float second = 0.0f;
  float third = 0.0f;
};

// What a material's draw state is asked for by SetMaterialDrawState.
class IDrawStateSource {
 public:
  virtual ~IDrawStateSource() = default;
  virtual VfxDrawStateRecord GetDrawState(std::int32_t value) const = 0;
};

// A model also draws itself through the render layer when a model control
// names it among its effect's model references (`Draw::IEffectModel`).
class BaseModel : public BaseResource, public Draw::IEffectModel {
 public:
  using BaseResource::BaseResource;

  virtual void SetWorldAndLights(const Dw::Renderer::LightSet* lightSet, const Math::Matrix& world) = 0;
  virtual void SetAnimationFrame(float frame) = 0;
  virtual void DrawWithMaterial(std::uint32_t index) = 0;
  virtual void Draw() = 0;
  virtual void SetControlColor(const float color[4]) = 0;
  // The model's animation object; null: none.
  virtual const void* GetAnimation() const = 0;
  virtual void SetBlendMode(std::uint8_t mode) = 0;
  virtual void SetCullMode(std::uint8_t mode) = 0;
  virtual void SetTextureAddressMode(std::uint32_t mode) = 0;
  virtual void SetTexture(std::uint32_t material, std::uint32_t slot, const BaseTexture* texture) = 0;
  virtual void SetTextureAll(std::uint32_t slot, const BaseTexture* texture) = 0;
  virtual std::uint32_t GetMaterialCount() const = 0;
  virtual const VfxDrawStateRecord* GetMaterialDrawState(std::uint32_t index) = 0;
  virtual const VfxDrawStateRecord* GetMaterial(std::uint32_t index) = 0;
  virtual void SetMaterialDrawState(std::uint32_t index, std::int32_t value,
                                    const IDrawStateSource& source) = 0;
  virtual bool HasMaterialOverrides() const = 0;
  virtual void ResetMaterials() = 0;
  virtual std::uint32_t GetVertexElementCount(std::uint32_t material) const = 0;
  virtual const void* GetVertexElements(std::uint32_t material) const = 0;
  virtual void ResetTextures() = 0;
  virtual void ProjectTexCoords(const Math::Matrix& a, const Math::Matrix& b, float scale) = 0;
  virtual void SetTextureMatrices(const Math::Matrix& matrix) = 0;
  virtual void GetBounds(Math::Vector& minimum, Math::Vector& maximum) const = 0;
  virtual Math::Matrix GetRootMatrix() const = 0;
  virtual void GetCenter(Math::Vector& out) const = 0;
  virtual void SetInstanceSource(const void* source) = 0;
  virtual bool UsesTexture(const BaseTexture* texture) const = 0;
  // Null here and for placeholder textures.
  virtual std::unique_ptr<ModelTextureReplacementInfo> CreateTextureReplacement(const BaseTexture*) {
    return nullptr;
  }
  virtual void ApplyTextureReplacement(ModelTextureReplacementInfo*, const BaseTexture*) {}
  virtual std::uint32_t GetModelKind() const = 0;
  virtual void SetMaterialFlagBit3(bool on) = 0;
  virtual void SetDepthOffsetMatrix(const Math::Matrix& matrix) = 0;
  virtual void SetMaterialFlagBit7(bool on) = 0;
  virtual void ApplyFog(float scale) = 0;
  virtual VfxModelResource* GetModelResource() = 0;
  virtual const void* GetInstanceResource() const = 0;
  virtual const void* CreateInstanceObject(std::int32_t arg) = 0;
  // Appends a clone of each vertex buffer (`VfxVertexBuffer::CreateClone`);
  // answers how many were appended.
  virtual std::uint32_t CloneVertexBuffers(std::vector<std::unique_ptr<VfxVertexBuffer>>& list) const = 0;
  virtual bool HasMaterialFlag100() const = 0;
  virtual bool HasMaterialFlag200() const = 0;
};

}  // namespace YORB::Ulka::Engine::UlkaVfx::Model
