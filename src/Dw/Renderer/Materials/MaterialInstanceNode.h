#pragma once

// One drawable's use of a shared Material: the textures resolved for it, a
// cache of constant handles per program of the material's shader set, and
// its own parameter overrides (set by name through the attribute accessor,
// so cut scenes and animation can change one object's material values).
// Applying it uploads the vertex constants, the pixel constants, the
// material's states and textures, then the overrides.

#include <cstdint>
#include <string>
#include <vector>

#include "src/Dw/Device/DwMemory.h"
#include "src/Dw/Renderer/Materials/Material.h"
#include "src/Dw/SceneGraph/IAttributeAccessor.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {
class ShaderConstantTable;
}

namespace YORB::Ulka::Engine::Dw::Renderer {

class MaterialResourceNode;

struct ParameterOverride {
  std::int32_t index = -1;  // in the material's parameter table
  float values[4] = {};
  std::string text;  // stays empty
};

// Handles of the material's parameters in one program's constant table:
// -1 = the parameter belongs to the other stage, 0 = the program lacks the
// name, n > 0 = constant-table entry n - 1.
class DefaultConstantParamHandleCache : public DwMemoryObject {
 public:
  static constexpr std::int32_t kOtherStage = -1;
  static constexpr std::int32_t kAbsent = 0;

  DefaultConstantParamHandleCache() = default;
  ~DefaultConstantParamHandleCache() override = default;
  DefaultConstantParamHandleCache(const DefaultConstantParamHandleCache&) = delete;
  DefaultConstantParamHandleCache& operator=(const DefaultConstantParamHandleCache&) = delete;

  virtual std::int32_t FindHandle(const char* name) const = 0;
  virtual void SetConstant(std::int32_t handle, const float* values) const = 0;

  // table: the program's constant table; program: the shader-set entry.
  void Setup(const RenderInterface::ShaderConstantTable* table, const void* program, std::uint8_t stageKind,
             const Material& material);
  // Vertical fog from the draw environment (when asked), then one upload per found parameter.
  void Apply(DrawContext& context, Material& material) const;

  const void* GetProgram() const { return program_; }
  const std::vector<std::int32_t>& GetHandles() const { return handles_; }
  std::int32_t GetFogIndex(int i) const { return fogIndices_[i]; }

 protected:
  const RenderInterface::ShaderConstantTable* table_ = nullptr;

 private:
  const void* program_ = nullptr;
  std::vector<std::int32_t> handles_;
  std::int32_t fogIndices_[4] = {-1, -1, -1, -1};
};

class VertexDefaultConstantParamHandleCache : public DefaultConstantParamHandleCache {
 public:
  std::int32_t FindHandle(const char* name) const override;
  void SetConstant(std::int32_t handle, const float* values) const override;
};

class PixelDefaultConstantParamHandleCache : public DefaultConstantParamHandleCache {
 public:
  std::int32_t FindHandle(const char* name) const override;
  // The register comes from the pixel program selected for the draw.
  void SetConstant(std::int32_t handle, const float* values) const override;
};

class MaterialInstanceNode : public DwMemoryObject, public SceneGraph::IAttributeAccessor {
 public:
  static constexpr std::size_t kMaxAttributeName = 64;

  MaterialInstanceNode() = default;
  ~MaterialInstanceNode() override;
  MaterialInstanceNode(const MaterialInstanceNode&) = delete;
  MaterialInstanceNode& operator=(const MaterialInstanceNode&) = delete;

  // Once: textures from the list, then one handle cache per program.
  void Init(MaterialResourceNode* node, const TextureList& textures);
  void SetName(const char* text) { name_ = text != nullptr ? text : ""; }

  Material* GetMaterial() const;
  MaterialResourceNode* GetResourceNode() const { return node_; }
  bool UsesDepthVariant() const;

  void Apply(DrawContext& context);
  void ApplyDepth(DrawContext& context);

  bool GetFloatAttribute(const char* name, float* out) const;
  bool SetFloatAttribute(const char* name, float value);

  TextureRecord* const* GetTextures() const { return textures_.data(); }
  TextureRecord** GetTextures() { return textures_.data(); }
  std::size_t GetTextureCount() const { return textures_.size(); }
  const std::vector<ParameterOverride>& GetOverrides() const { return overrides_; }
  const std::vector<VertexDefaultConstantParamHandleCache*>& GetVertexCaches() const { return vertexCaches_; }
  const std::vector<PixelDefaultConstantParamHandleCache*>& GetPixelCaches() const { return pixelCaches_; }

  // Attribute accessor.
  const char* GetName() const override { return name_.c_str(); }
  const char* GetParentName() const override { return ""; }
  bool GetFloat(const char* channel, float* out) const override { return GetFloatAttribute(channel, out); }
  bool SetFloat(const char* channel, float value) override { return SetFloatAttribute(channel, value); }
  bool GetInteger(const char* channel, int* out) const override;
  bool GetQuaternionAddress(const char* channel, float** out) override;
  bool GetVectorAddress(const char* channel, float** out) override;
  bool GetFloatAddress(const char* channel, float** out) override;
  float* GetInitialTranslation() override { return nullptr; }
  float* GetInitialRotation() override { return nullptr; }
  float* GetInitialScale() override { return nullptr; }
  int GetUserValue() const override { return 0; }

 private:
  void ApplyVertexConstants(DrawContext& context);
  void ApplyPixelConstants(DrawContext& context);
  void ApplyOverrides() const;
  bool ParameterAddress(const char* channel, float** out) const;
  void ClearCaches();

  std::vector<ParameterOverride> overrides_;
  std::vector<VertexDefaultConstantParamHandleCache*> vertexCaches_;
  std::vector<PixelDefaultConstantParamHandleCache*> pixelCaches_;
  MaterialResourceNode* node_ = nullptr;
  std::vector<TextureRecord*> textures_;
  std::string name_;
};

}  // namespace YORB::Ulka::Engine::Dw::Renderer
