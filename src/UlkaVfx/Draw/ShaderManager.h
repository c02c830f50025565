#pragma once

// The drawing resources every effect of a context shares: the three effect
// vertex layouts, the 96 texture slots, the named shader parameters the
// models and control modules write, the blend-state table and the radial
// blur.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "src/Math/Matrix.h"
#include "src/UlkaVfx/Draw/BuiltinMaterialPrograms.h"
#include "src/UlkaVfx/Draw/RadialBlur.h"
#include "src/UlkaVfx/Draw/VfxMaterial.h"

namespace YORB::Ulka::Engine::UlkaVfx::Draw {

// One element of an effect vertex layout.
struct VfxVertexElement {
  std::uint8_t type = 255;  // render-interface component type; 255 ends a list
  std::uint16_t offset = 0;
  std::uint8_t count = 0;
  std::uint8_t usage = 0;
};

struct VfxVertexLayout {
  std::vector<VfxVertexElement> elements;
  std::uint32_t stride = 0;
};

// Bytes per component of a render-interface component type: types 1 and 5
// take 4, 3, 6 and 7 one, all others two.
std::uint32_t ComponentSize(std::uint8_t type);

// Offsets are running sums of size times count; the stride is their total.
VfxVertexLayout BuildVertexLayout(std::initializer_list<VfxVertexElement> elements);

// The fog constants the unit draw writes for every unit.
inline constexpr const char* kFogColourParameter = "fogColor";
inline constexpr const char* kFogParameter = "fogParam";

// Named shader constants (four-float vectors or 4x4 matrices), process-wide.
class ShaderParameterRegistry {
 public:
  static constexpr std::size_t kCapacity = 256;

  static ShaderParameterRegistry& Instance();

  // False when the registry is full; a registered name keeps its value.
  bool Register(const std::string& name);
  bool SetVector(const std::string& name, const float value[4]);
  bool SetMatrix(const std::string& name, const Math::Matrix& value);
  const float* GetVector(const std::string& name) const;
  const Math::Matrix* GetMatrix(const std::string& name) const;
  std::uint32_t GetWriteCount() const { return writes_; }
  void Clear();

 private:
  struct Value {
    Math::Matrix matrix{};
    float vector[4] = {};
  };
  std::map<std::string, Value> values_;
  std::uint32_t writes_ = 0;
};

// One of the shader manager's 96 texture objects: the render-interface
// texture bound there and a word of whoever binds it (the engine adapter
// clears the words of entries 0, 32 and 64 when it takes the manager over).
struct ShaderTexture {
  Dw::RenderInterface::BaseTexture* texture = nullptr;
  std::uint32_t word = 0;
};

struct BlendStateRecord {
  float reference = -1.0f;
  std::uint32_t words[7] = {0, 0, 2, 1, 2, 2, 2};
};

class ShaderManager {
 public:
  static constexpr std::int32_t kTextureSlots = 96;
  static constexpr std::int32_t kTextureStages = 4;
  static constexpr std::int32_t kBlendStates = 8;

  // Registers the default shader parameters; the texture transforms of all
  // four stages start as identity (no offset).
  ShaderManager();
  ~ShaderManager();
  ShaderManager(const ShaderManager&) = delete;
  ShaderManager& operator=(const ShaderManager&) = delete;

  const VfxVertexLayout& GetLayout(int index) const { return layouts_[static_cast<std::size_t>(index)]; }
  // The radial blur of the shader manager made last that still lives: the
  // one the blur modules and the post-effect chain reach (null: none).
  static RadialBlurShader* GetRadialBlurInstance();
  RadialBlurShader& GetRadialBlur() { return radialBlur_; }
  const RadialBlurShader& GetRadialBlur() const { return radialBlur_; }
  const BlendStateRecord& GetBlendState(int index) const {
    return blendStates_[static_cast<std::size_t>(index)];
  }

  // The two built-in materials on the current device: samplers
  // "_sampler_00" and "_sampler_01", the 21 default shader parameters and
  // their programs (BuiltinMaterialPrograms.h). False when a program could
  // not be made: that material then has none.
  bool CreateBuiltinMaterials();
  const VfxMaterialResource& GetMaterial(int index) const {
    return materials_[static_cast<std::size_t>(index)];
  }
  // What needs the device: the built-in materials' and the radial blur's
  // programs and the blur's parameter texture. False when something could
  // not be made (what could be made is kept). Without a device nothing is
  // made and the answer is false.
  bool CreateDeviceResources();
  // Gives the programs and the blur's texture back while the device lives;
  // the manager can make them again.
  void ReleaseDeviceResources();
  // Both built-in materials have their programs.
  bool HasBuiltinMaterials() const;

  // The 96 texture objects; indices outside 0 .. 95 answer null.
  ShaderTexture* GetTexture(std::int32_t index);
  const ShaderTexture* GetTexture(std::int32_t index) const;

  // For each texture stage below the count (at most 4): "uvofsN" = (0, 0, 1, 1)
  // and "textureMatrixN" = identity. A count of 0 writes nothing.
  void ResetTextureTransforms(std::uint32_t stageCount) const;

 private:
  std::array<VfxVertexLayout, 3> layouts_;
  std::array<BlendStateRecord, kBlendStates> blendStates_{};
  RadialBlurShader radialBlur_;
  std::array<VfxMaterialResource, kBuiltinMaterialCount> materials_;
  std::array<ShaderTexture, kTextureSlots> textures_{};
};

}  // namespace YORB::Ulka::Engine::UlkaVfx::Draw
