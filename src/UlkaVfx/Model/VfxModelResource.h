#pragma once

// The least effect model: vertices, 16-bit indices and materials described
// in memory (what a model section carries), one vertex and index buffer
// region per material handed out by the owner's resource core, per-material
// textures and draw states, drawn with the effect renderer's camera block.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/D3D9/D3D9Device.h"
#include "src/Math/Matrix.h"
#include "src/UlkaVfx/Model/VfxTexture.h"
#include "src/UlkaVfx/Model/VfxVertexBuffer.h"

namespace YORB::Ulka::Engine::UlkaVfx::Draw {
class ShaderManager;
}

namespace YORB::Ulka::Engine::UlkaVfx::Model {

// A material's draw state.
struct VfxDrawStateRecord {
  static constexpr std::uint8_t kFlagBit3 = 0x08;
  static constexpr std::uint8_t kAlphaTest = 0x20;
  static constexpr std::uint8_t kFlagBit7 = 0x80;
  std::uint8_t flags = 0;
  std::uint8_t blendMode = 0;  // 0 opaque, 1 alpha, 2 additive, 8 opaque without alpha test
  std::uint8_t cullMode = 0;   // 0 none, 1 clockwise, 2 counter-clockwise
  // The fog a model's ApplyFog hands its materials (kept with the state;
  // the draws fog from the unit's draw environment).
  float fogParameters[4] = {};
};

struct ModelMaterialDescription {
  std::uint32_t firstIndex = 0;
  std::uint32_t indexCount = 0;
  std::int32_t textureIndex = -1;  // into the model's texture references; -1: none
  VfxDrawStateRecord drawState;
};

struct ModelDescription {
  std::vector<ModelVertex> vertices;
  std::vector<std::uint16_t> indices;
  std::vector<ModelMaterialDescription> materials;
  std::uint32_t textureCount = 0;
  float boundsMinimum[3] = {};
  float boundsMaximum[3] = {};
};

// The owner's resource core: maps a region of the model image and makes a
// buffer handle for an offset in it; handles go back through it.
class IResourceCore {
 public:
  virtual ~IResourceCore() = default;
  virtual std::uintptr_t MapRegion(std::uint32_t bytes, const char* tag) = 0;
  virtual std::uint32_t CreateBuffer(std::uintptr_t offset) = 0;
  virtual void ReleaseBuffer(std::uint32_t handle) = 0;
};

// A texture of a model's table that is to be replaced: the texture the
// table names there now.
struct VfxModelTextureReplacementInfo {
  const BaseTexture* texture = nullptr;
};

class VfxModelResource {
 public:
  VfxModelResource() = default;
  ~VfxModelResource();
  VfxModelResource(const VfxModelResource&) = delete;
  VfxModelResource& operator=(const VfxModelResource&) = delete;

  // Builds the device buffers; false when the description is inconsistent
  // (an index past the vertices, a material past the indices) or the device
  // refuses. `core` may be null (no buffer handles are taken).
  bool Load(Platform::D3D9::IDirect3DDevice9* device, const ModelDescription& description,
            IResourceCore* core);

  void SetTexture(std::uint32_t reference, const BaseTexture* texture);
  const BaseTexture* GetTexture(std::uint32_t reference) const {
    return reference < textures_.size() ? textures_[reference] : nullptr;
  }
  std::uint32_t GetTextureCount() const { return static_cast<std::uint32_t>(textures_.size()); }
  // A material's current texture of a slot (each material has one slot when
  // its data names a texture, none otherwise); null puts the material's
  // default (the model's texture reference) back. False when the slot is
  // not the material's.
  bool SetMaterialTexture(std::uint32_t material, std::uint32_t slot, const BaseTexture* texture);
  std::uint32_t GetMaterialTextureCount(std::uint32_t material) const;
  // The texture the material draws with now (null: none).
  const BaseTexture* GetMaterialTexture(std::uint32_t material) const;
  // Every material's current textures back to their defaults.
  void ResetMaterialTextures();
  // `from` gives way to `to` in the texture references and every material's
  // current textures; answers how many places changed.
  std::uint32_t ReplaceTexture(const BaseTexture* from, const BaseTexture* to);
  // The handle for replacing `texture`; null for none.
  std::unique_ptr<VfxModelTextureReplacementInfo> CreateTextureReplacementInfo(
      const BaseTexture* texture) const;
  // The info's texture gives way to `to` (ReplaceTexture) and the info names
  // `to` from then on.
  void ApplyTextureReplacement(VfxModelTextureReplacementInfo& info, const BaseTexture* to);
  const Math::Matrix& GetWorldMatrix() const { return world_; }
  void SetWorldMatrix(const Math::Matrix& world) { world_ = world; }
  // Control colour, multiplied into every material's texture.
  void SetControlColor(const float color[4]);
  // 0 changes nothing; 8 clears every material's alpha-test bit, others set it.
  void SetBlendMode(std::uint8_t mode);
  void SetCullMode(std::uint8_t mode);
  std::uint32_t GetMaterialCount() const { return static_cast<std::uint32_t>(materials_.size()); }
  const VfxDrawStateRecord& GetMaterialDrawState(std::uint32_t index) const {
    return materials_[index].drawState;
  }
  void SetMaterialDrawState(std::uint32_t index, const VfxDrawStateRecord& state);
  // Every material's draw state back to what its data gave.
  void ResetMaterialDrawStates();
  // Sets or clears flag bits in every material's draw state.
  void SetMaterialFlags(std::uint8_t bits, bool on);
  // The texture addressing of every material's samplers (device address
  // codes; 0 leaves the device's setting).
  void SetTextureAddressMode(std::uint32_t mode) { addressMode_ = mode; }
  std::uint32_t GetTextureAddressMode() const { return addressMode_; }
  // The vertices as loaded (positions, normals, texture coordinates).
  const std::vector<ModelVertex>& GetSourceVertices() const { return source_.GetVertices(); }
  // The indices as loaded, and each material's range of them.
  const std::vector<std::uint16_t>& GetSourceIndices() const { return indices_; }
  const ModelMaterialDescription& GetMaterialDescription(std::uint32_t index) const {
    return materials_[index];
  }
  // The source copies of the model's vertex buffers (this model has one).
  const VfxVertexBuffer& GetVertexBufferSource() const { return source_; }
  // Writes new texture coordinates (one pair a vertex, in vertex order) into
  // the device buffer; false when the count differs or the buffer cannot be
  // written.
  bool WriteTexCoords(const std::vector<std::array<float, 2>>& uv);
  const float* GetBoundsMinimum() const { return boundsMinimum_; }
  const float* GetBoundsMaximum() const { return boundsMaximum_; }
  std::size_t GetBufferHandleCount() const { return handles_.size(); }
  Platform::D3D9::IDirect3DVertexBuffer9* GetVertexBuffer() const { return vertexBuffer_; }

  // Draws every material with the view and projection of the effect
  // renderer's camera block and its fog. With a shader manager whose
  // built-in materials have their programs, a material with a texture draws
  // through built-in material 0 (texture times control colour), one without
  // through material 1 (control colour); otherwise through the fixed-function
  // pipeline with the same result.
  // `forced`: every material draws with this draw state instead of its own.
  void Draw(Platform::D3D9::IDirect3DDevice9* device, const Draw::ShaderManager* shaders = nullptr,
            const VfxDrawStateRecord* forced = nullptr) const;

 private:
  void Release();
  // One vertex and one index buffer handle per material from the resource
  // core, each kept until the model is reloaded or goes.
  void SetupBuffersFromSection(std::uint32_t vertexBytes, std::uint32_t indexBytes);
  void DrawFixedFunction(Platform::D3D9::IDirect3DDevice9* device, const VfxDrawStateRecord* forced) const;
  void DrawWithMaterials(Platform::D3D9::IDirect3DDevice9* device, const Draw::ShaderManager& shaders,
                         const VfxDrawStateRecord* forced) const;
  void SetMaterialState(Platform::D3D9::IDirect3DDevice9* device, const VfxDrawStateRecord& state) const;
  const VfxTexture* MaterialTexture(std::size_t material) const;

  Platform::D3D9::IDirect3DVertexBuffer9* vertexBuffer_ = nullptr;
  Platform::D3D9::IDirect3DIndexBuffer9* indexBuffer_ = nullptr;
  // The vertex layout the built-in materials' programs read.
  Platform::D3D9::IDirect3DVertexDeclaration9* declaration_ = nullptr;
  std::uint32_t vertexCount_ = 0;
  std::vector<ModelMaterialDescription> materials_;
  std::vector<std::uint16_t> indices_;
  // The draw states the data gave, for ResetMaterialDrawStates.
  std::vector<VfxDrawStateRecord> loadedStates_;
  // Per material: its current texture when set apart from its default.
  std::vector<const BaseTexture*> currentTextures_;
  std::vector<const BaseTexture*> textures_;
  VfxVertexBuffer source_;
  float boundsMinimum_[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float boundsMaximum_[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  std::uint32_t addressMode_ = 0;
  IResourceCore* core_ = nullptr;
  // Every region pair the core handed out, one per material.
  std::vector<std::uint32_t> handles_;
  Math::Matrix world_ = [] {
    Math::Matrix m;
    m.SetIdentity();
    return m;
  }();
  std::uint32_t controlColor_ = 0xFFFFFFFFu;
  float controlColorVector_[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};

}  // namespace YORB::Ulka::Engine::UlkaVfx::Model
