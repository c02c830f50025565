#pragma once

// A loaded effect model over the model renderer's model (`VfxModelResource`, this
// renderer's model resource), and the placeholder cube.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "src/UlkaVfx/Model/BaseModel.h"
#include "src/UlkaVfx/Model/VfxAnimationResource.h"

namespace YORB::Ulka::Engine::UlkaVfx::Draw {
class ShaderManager;
}

namespace YORB::Ulka::Engine::UlkaVfx::Model {

// What a model load is given (the external model resource builds it).
struct VekModelDescription {
  Vfx::Common::ResourceId id{};
  std::uint32_t kind = 0;
  const ModelDescription* model = nullptr;
  // The texture resource of each texture reference, in reference order;
  // null where the reference was not found (the fallback is bound there).
  std::vector<const BaseTexture*> textures;
  const BaseTexture* fallback = nullptr;
  IResourceCore* core = nullptr;
  Platform::D3D9::IDirect3DDevice9* device = nullptr;
  // The model's animation and instance sections (null: none); a damaged
  // one fails the load.
  const std::uint8_t* animationSection = nullptr;
  std::size_t animationSize = 0;
  const std::uint8_t* instanceSection = nullptr;
  std::size_t instanceSize = 0;
};

class VekModel final : public BaseModel {
 public:
  // The texture replacement handle: owns the model resource's own.
  class TextureReplacementInfo final : public ModelTextureReplacementInfo {
   public:
    explicit TextureReplacementInfo(std::unique_ptr<VfxModelTextureReplacementInfo> info)
        : info_(std::move(info)) {}
    VfxModelTextureReplacementInfo& GetInfo() const { return *info_; }

   private:
    std::unique_ptr<VfxModelTextureReplacementInfo> info_;
  };

  explicit VekModel(std::uint8_t category = 0) : BaseModel(category) {}

  // Loads the model and binds its textures; false (no model resource) when
  // the data or the device refuse.
  bool Load(const VekModelDescription& description);
  bool Reload(const VekModelDescription& description) { return Load(description); }
  // The model resource goes (the external resource replaces the model).
  void ReleaseModelResource() { model_.reset(); }
  bool HasModelResource() const { return model_ != nullptr; }
  // The device and shader manager the draws use (the shader manager may be
  // null: fixed-function draws).
  void SetDrawTarget(Platform::D3D9::IDirect3DDevice9* device, const Draw::ShaderManager* shaders) {
    device_ = device;
    shaders_ = shaders;
  }
  void SetFogSource(const ModelFogSource* source) { fogSource_ = source; }

  void SetWorldAndLights(const Dw::Renderer::LightSet* lightSet, const Math::Matrix& world) override;
  void SetAnimationFrame(float frame) override {
    if (animation_) animation_->SetFrame(frame);
  }
  void DrawWithMaterial(std::uint32_t index) override;
  void Draw() override;
  // Each material's triangles with the draw's texture, else the material's
  // current one (untextured without).
  std::size_t DrawOnRenderLayer(const Draw::EffectModelDraw& draw) const override;
  void SetControlColor(const float color[4]) override;
  // The animation resource (a `VfxAnimationResource`), null without one.
  const void* GetAnimation() const override { return animation_.get(); }
  void SetBlendMode(std::uint8_t mode) override;
  void SetCullMode(std::uint8_t mode) override;
  void SetTextureAddressMode(std::uint32_t mode) override;
  void SetTexture(std::uint32_t material, std::uint32_t slot, const BaseTexture* texture) override;
  void SetTextureAll(std::uint32_t slot, const BaseTexture* texture) override;
  std::uint32_t GetMaterialCount() const override { return model_ ? model_->GetMaterialCount() : 0; }
  const VfxDrawStateRecord* GetMaterialDrawState(std::uint32_t index) override;
  const VfxDrawStateRecord* GetMaterial(std::uint32_t index) override { return GetMaterialDrawState(index); }
  void SetMaterialDrawState(std::uint32_t index, std::int32_t value, const IDrawStateSource& source) override;
  bool HasMaterialOverrides() const override { return false; }
  void ResetMaterials() override;
  std::uint32_t GetVertexElementCount(std::uint32_t material) const override;
  const void* GetVertexElements(std::uint32_t material) const override;
  void ResetTextures() override;
  void ProjectTexCoords(const Math::Matrix& a, const Math::Matrix& b, float scale) override;
  void SetTextureMatrices(const Math::Matrix& matrix) override;
  void GetBounds(Math::Vector& minimum, Math::Vector& maximum) const override;
  Math::Matrix GetRootMatrix() const override;
  void GetCenter(Math::Vector& out) const override;
  void SetInstanceSource(const void*) override {}
  bool UsesTexture(const BaseTexture* texture) const override;
  std::unique_ptr<ModelTextureReplacementInfo> CreateTextureReplacement(const BaseTexture* texture) override;
  void ApplyTextureReplacement(ModelTextureReplacementInfo* info, const BaseTexture* texture) override;
  std::uint32_t GetModelKind() const override { return kind_; }
  void SetMaterialFlagBit3(bool on) override;
  void SetDepthOffsetMatrix(const Math::Matrix& matrix) override;
  void SetMaterialFlagBit7(bool on) override;
  void ApplyFog(float scale) override;
  VfxModelResource* GetModelResource() override { return model_.get(); }
  // The instance resource (a `VfxModelInstanceResource`), null without one.
  const void* GetInstanceResource() const override { return instance_.get(); }
  const void* CreateInstanceObject(std::int32_t arg) override {
    return instance_ ? instance_->CreateInstanceObject(arg) : nullptr;
  }
  std::uint32_t CloneVertexBuffers(std::vector<std::unique_ptr<VfxVertexBuffer>>& list) const override;
  bool HasMaterialFlag100() const override { return (materialFlags_ & 0x01) != 0; }
  bool HasMaterialFlag200() const override { return (materialFlags_ & 0x02) != 0; }

 protected:
  std::size_t OwnSize() const override { return sizeof(*this); }

 private:
  std::unique_ptr<VfxModelResource> model_;
  std::unique_ptr<VfxAnimationResource> animation_;
  std::unique_ptr<VfxModelInstanceResource> instance_;
  std::uint32_t kind_ = 0;
  std::uint8_t materialFlags_ = 0;
  Platform::D3D9::IDirect3DDevice9* device_ = nullptr;
  const Draw::ShaderManager* shaders_ = nullptr;
  const ModelFogSource* fogSource_ = nullptr;
};

// The placeholder: a unit cube (±0.5) of 24 vertices (position, normal,
// point size 1, texture coordinates 0), drawn untextured and opaque.
class VekDummyModel final : public BaseModel {
 public:
  static constexpr std::uint32_t kKind = 3;
  static constexpr std::size_t kVertexCount = 24;
  struct Vertex {
    float x, y, z;
    float nx, ny, nz;
    float pointSize;
    float u, v;
  };

  explicit VekDummyModel(std::uint8_t category = 0);

  void SetDrawTarget(Platform::D3D9::IDirect3DDevice9* device) { device_ = device; }
  const std::array<Vertex, kVertexCount>& GetVertices() const { return vertices_; }
  const VfxDrawStateRecord& GetDefaultDrawState() const { return defaultState_; }

  void SetWorldAndLights(const Dw::Renderer::LightSet*, const Math::Matrix& world) override {
    matrix_ = world;
  }
  void SetAnimationFrame(float) override {}
  void DrawWithMaterial(std::uint32_t) override { Draw(); }
  void Draw() override;
  // The cube's twelve triangles, untextured.
  std::size_t DrawOnRenderLayer(const Draw::EffectModelDraw& draw) const override;
  void SetControlColor(const float*) override {}
  const void* GetAnimation() const override { return nullptr; }
  void SetBlendMode(std::uint8_t) override;
  void SetCullMode(std::uint8_t) override { defaultState_.cullMode = 0; }
  void SetTextureAddressMode(std::uint32_t) override {}
  void SetTexture(std::uint32_t, std::uint32_t, const BaseTexture*) override {}
  void SetTextureAll(std::uint32_t, const BaseTexture*) override {}
  std::uint32_t GetMaterialCount() const override { return 1; }
  // The default material state, reset first.
  const VfxDrawStateRecord* GetMaterialDrawState(std::uint32_t) override;
  const VfxDrawStateRecord* GetMaterial(std::uint32_t) override { return GetMaterialDrawState(0); }
  void SetMaterialDrawState(std::uint32_t, std::int32_t, const IDrawStateSource&) override {}
  bool HasMaterialOverrides() const override { return false; }
  void ResetMaterials() override {}
  std::uint32_t GetVertexElementCount(std::uint32_t) const override { return 0; }
  const void* GetVertexElements(std::uint32_t) const override { return nullptr; }
  void ResetTextures() override {}
  void ProjectTexCoords(const Math::Matrix&, const Math::Matrix&, float) override {}
  void SetTextureMatrices(const Math::Matrix&) override {}
  void GetBounds(Math::Vector& minimum, Math::Vector& maximum) const override;
  Math::Matrix GetRootMatrix() const override { return matrix_; }
  void GetCenter(Math::Vector& out) const override { out = Math::Vector{0.0f, 0.0f, 0.0f, 1.0f}; }
  void SetInstanceSource(const void*) override {}
  bool UsesTexture(const BaseTexture*) const override { return false; }
  std::uint32_t GetModelKind() const override { return kKind; }
  void SetMaterialFlagBit3(bool on) override;
  // Written once into "depthOffSetWVPMatrix".
  void SetDepthOffsetMatrix(const Math::Matrix& matrix) override;
  void SetMaterialFlagBit7(bool) override {}
  void ApplyFog(float) override {}
  VfxModelResource* GetModelResource() override { return nullptr; }
  const void* GetInstanceResource() const override { return nullptr; }
  const void* CreateInstanceObject(std::int32_t) override { return nullptr; }
  std::uint32_t CloneVertexBuffers(std::vector<std::unique_ptr<VfxVertexBuffer>>&) const override {
    return 0;
  }
  bool HasMaterialFlag100() const override { return false; }
  bool HasMaterialFlag200() const override { return false; }

 protected:
  std::size_t OwnSize() const override { return sizeof(*this); }

 private:
  std::array<Vertex, kVertexCount> vertices_{};
  Math::Matrix matrix_;
  VfxDrawStateRecord defaultState_;
  Platform::D3D9::IDirect3DDevice9* device_ = nullptr;
};

}  // namespace YORB::Ulka::Engine::UlkaVfx::Model
