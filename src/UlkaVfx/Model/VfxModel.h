#pragma once

// The least effect model: vertices, 16-bit indices and materials described
// in memory (what a model section carries), one vertex and index buffer
// region per material handed out by the owner's resource core, per-material
// textures and draw states, drawn with the effect renderer's camera block.

#include <cstdint>
#include <vector>

#include "platform/D3D9/D3D9Device.h"
#include "src/Math/Matrix.h"
#include "src/UlkaVfx/Model/VfxTexture.h"

namespace YORB::Ulka::Engine::UlkaVfx::Draw {
class ShaderManager;
}

namespace YORB::Ulka::Engine::UlkaVfx::Model {

struct ModelVertex {
  float x, y, z;
  float nx, ny, nz;
  float u, v;
};

// A material's draw state.
struct VfxDrawStateRecord {
  static constexpr std::uint8_t kAlphaTest = 0x20;
  std::uint8_t flags = 0;
  std::uint8_t blendMode = 0;  // 0 opaque, 1 alpha, 2 additive, 8 opaque without alpha test
  std::uint8_t cullMode = 0;   // 0 none, 1 clockwise, 2 counter-clockwise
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

class VfxModel {
 public:
  VfxModel() = default;
  ~VfxModel();
  VfxModel(const VfxModel&) = delete;
  VfxModel& operator=(const VfxModel&) = delete;

  // Builds the device buffers; false when the description is inconsistent
  // (an index past the vertices, a material past the indices) or the device
  // refuses. `core` may be null (no buffer handles are taken).
  bool Load(D3D::IDirect3DDevice9* device, const ModelDescription& description, IResourceCore* core);

  void SetTexture(std::uint32_t reference, const BaseTexture* texture);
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
  std::size_t GetBufferHandleCount() const { return handles_.size(); }

  // Draws every material with the view and projection of the effect
  // renderer's camera block and its fog. With a shader manager whose
  // built-in materials have their programs, a material with a texture draws
  // through built-in material 0 (texture times control colour), one without
  // through material 1 (control colour); otherwise through the fixed-function
  // pipeline with the same result.
  void Draw(D3D::IDirect3DDevice9* device, const Draw::ShaderManager* shaders = nullptr) const;

 private:
  void Release();
  void DrawFixedFunction(D3D::IDirect3DDevice9* device) const;
  void DrawWithMaterials(D3D::IDirect3DDevice9* device, const Draw::ShaderManager& shaders) const;
  void SetMaterialState(D3D::IDirect3DDevice9* device, const ModelMaterialDescription& material) const;
  const VfxTexture* MaterialTexture(const ModelMaterialDescription& material) const;

  D3D::IDirect3DVertexBuffer9* vertexBuffer_ = nullptr;
  D3D::IDirect3DIndexBuffer9* indexBuffer_ = nullptr;
  // The vertex layout the built-in materials' programs read.
  D3D::IDirect3DVertexDeclaration9* declaration_ = nullptr;
  std::uint32_t vertexCount_ = 0;
  std::vector<ModelMaterialDescription> materials_;
  std::vector<const BaseTexture*> textures_;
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
