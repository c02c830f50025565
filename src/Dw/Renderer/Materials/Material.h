#pragma once

// A loaded material: its name, its shader set (the vertex and pixel program
// candidates of its file) and its "PRAM" parameter block, read in place. The
// block's render-state word becomes device render states when the material
// is applied, its samplers bind one texture each, and its parameters are the
// shader constants that material instances upload. A process-wide memo of the
// current material (CurrentDrawState) lets a material applied twice in a row
// skip its render states.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "src/Dw/Device/DwMemory.h"
#include "src/Dw/Renderer/Core/MaterialParameterBlock.h"
#include "src/Dw/SceneGraph/ResourceUid.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

class DrawContext;
class ShaderProgramList;
class TextureRecord;
class TextureResourceNode;
class VertexShader;
class PixelShader;
struct ShaderRequirement;

// One loaded texture as the instance creator lists them for a drawable.
struct TextureListEntry {
  SceneGraph::Resource::ResourceUid firstId;
  std::uint32_t firstWord = 0;
  SceneGraph::Resource::ResourceUid secondId;
  std::uint32_t secondWord = 0;
  TextureResourceNode* node = nullptr;
};
using TextureList = std::vector<TextureListEntry>;

// The programs chosen for one draw.
struct SelectedShaders {
  VertexShader* vertex = nullptr;
  PixelShader* pixel = nullptr;
};

class Material : public DwMemoryObject {
 public:
  // Render-state word bits.
  static constexpr std::uint16_t kBlend = 1u << 0;
  static constexpr std::uint16_t kAlphaTest = 1u << 1;
  static constexpr std::uint16_t kTransparencyAA = 1u << 2;
  static constexpr std::uint16_t kBackFaceCulling = 1u << 3;
  static constexpr std::uint16_t kDepthMask = 1u << 4;
  static constexpr std::uint16_t kZSort = 1u << 5;
  static constexpr std::uint16_t kFogOff = 1u << 6;
  static constexpr std::uint16_t kDepthVariant = 1u << 7;
  static constexpr std::uint16_t kAdditive = 1u << 8;
  static constexpr std::uint16_t kSubtractive = 1u << 9;
  static constexpr std::uint16_t kVertexLightsOnly = 1u << 10;
  static constexpr std::uint16_t kDepthTest = 1u << 11;
  // Parameter kinds (byte 0 of a table-0 record).
  static constexpr std::uint8_t kVertexConstant = 0;
  static constexpr std::uint8_t kPixelConstant = 1;
  static constexpr std::uint8_t kNotConstant = 2;
  static constexpr std::size_t kParameterValueOffset = 16;
  static constexpr int kRegisterFloats = 4;
  // Sampler record layout.
  static constexpr std::uint8_t kSamplerKind = 2;
  static constexpr std::uint8_t kFlagSamplerBlock = 1u << 5;
  static constexpr std::uint8_t kFlagDepthAlpha = 1u << 6;
  static constexpr std::uint8_t kFlagCubeMap = 1u << 7;
  static constexpr std::uint8_t kNoStage = 0xFF;
  static constexpr int kCubeMapSlots = 32;
  static constexpr int kMissingCubeMapTexture = 4;

  Material(ShaderProgramList* shaderSet, std::uint8_t* block, std::uint32_t blockSize, bool ownsBlock);
  ~Material() override;
  Material(const Material&) = delete;
  Material& operator=(const Material&) = delete;

  const std::string& GetName() const { return name_; }
  void SetName(const std::string& name) { name_ = name; }
  ShaderProgramList* GetShaderSet() const { return shaderSet_; }
  std::uint8_t* GetParameterBlock() const { return block_; }
  std::uint32_t GetParameterBlockSize() const { return blockSize_; }
  MaterialParameterBlock GetParameters() const { return MaterialParameterBlock(block_, blockSize_); }
  bool OwnsBlock() const { return ownsBlock_; }
  std::uint16_t GetId() const { return id_; }
  // The image moved: a block used in place moves with it.
  void OnMoved(std::ptrdiff_t distance);

  // Header of the block.
  std::uint16_t GetRenderState() const;
  float GetAlphaTestThreshold() const;
  std::uint8_t GetHeaderA() const;
  std::uint8_t GetHeaderB() const;
  bool IsTranslucent() const { return (GetRenderState() & kBlend) != 0; }
  bool IsAlphaTest() const { return (GetRenderState() & kAlphaTest) != 0; }
  bool IsTransparencyAA() const { return (GetRenderState() & kTransparencyAA) != 0; }
  bool IsDepthMask() const { return (GetRenderState() & kDepthMask) != 0; }
  bool IsZSort() const { return (GetRenderState() & kZSort) != 0; }
  bool IsDepthTest() const { return (GetRenderState() & kDepthTest) != 0; }
  bool UsesDepthVariant() const { return (GetRenderState() & kDepthVariant) != 0; }

  // Parameters (table 0). A record is reached only when its four value
  // floats lie inside the block; kind-2 records are invisible to these.
  std::int32_t GetParameterCount() const;
  std::uint8_t* GetParameter(const char* name) const;
  std::int32_t FindParameterIndex(const char* name) const;
  std::uint8_t* GetParameterByIndex(std::int32_t i) const;
  const char* GetParameterName(std::int32_t i) const;
  // The record's kind byte whatever the kind; -1 outside the table.
  std::int32_t GetParameterKind(std::int32_t i) const;
  // Address of the value of record i (any kind), null when it does not fit.
  float* GetParameterValue(std::int32_t i) const;
  // How many floats of record i's value lie inside the block.
  std::int32_t GetParameterValueCapacity(std::int32_t i) const;
  void SetParameterValues(const char* name, const float* values, std::int32_t count);
  // "isEnabledBlend" ... "isEnabledDepthTest" and "alphaTestThreshold", found
  // anywhere in the name; other names do nothing.
  void SetRenderStateParameter(const char* name, float value);

  // Samplers (table 1).
  std::int32_t GetSamplerCount() const;
  std::uint8_t* GetSampler(std::int32_t i) const;
  // The texture name of sampler record i (at 16, or 32 after a state block).
  const char* GetSamplerTextureName(std::int32_t i) const;
  // The stage of sampler i as resolved for the current programs (255 none).
  std::uint8_t GetSamplerStage(std::int32_t i) const;

  // Per instance: finds each sampler's texture in the list, then the
  // depth-alpha sampler.
  void SetUp(const TextureList& textures, TextureRecord** textureArray);
  void SetUpTextures(const TextureList& textures, TextureRecord** textureArray);
  void SortSamplers(TextureRecord** textureArray) const;
  const std::uint8_t* GetDepthAlphaSampler() const { return depthAlphaSampler_; }
  std::int32_t GetDepthAlphaIndex() const { return depthAlphaIndex_; }

  // Chooses the programs for the requirements (light counts and features)
  // and records keys and handles in the context.
  SelectedShaders SelectShaders(DrawContext& context, const ShaderRequirement& vertex,
                                const ShaderRequirement& pixel) const;

  // Colour passes: render states (unless this is the current material),
  // textures, then the programs with their material drivers.
  void Apply(DrawContext& context, TextureRecord* const* textureArray);
  // Depth passes: no blending, the depth-alpha texture at stage 0.
  void ApplyDepth(DrawContext& context, TextureRecord* const* textureArray);

  // Forget the memo (device state was changed behind the renderer).
  static void ResetCurrentMaterial();
  // FNV-1 from 16777619, as the sampler-state blocks store it.
  static std::uint32_t HashSamplerName(const char* name);

 private:
  std::uint8_t* Record(std::uint32_t table, std::int32_t i) const;
  void ResolveSamplers(const PixelShader* pixel);
  void BindTextures(DrawContext& context, TextureRecord* const* textureArray) const;
  void ApplyAlphaTest(const DrawContext& context) const;

  const void* resolvedVertex_ = nullptr;
  const void* resolvedPixel_ = nullptr;
  bool ownsBlock_;
  std::string name_;
  ShaderProgramList* shaderSet_;
  std::uint8_t* block_;
  std::uint32_t blockSize_;
  const std::uint8_t* depthAlphaSampler_ = nullptr;
  std::int32_t depthAlphaIndex_ = -1;
  std::uint16_t id_ = 0;
};

// Exposed for tests: the process-wide id counter's value.
std::uint32_t& MaterialIdCounter();

}  // namespace YORB::Ulka::Engine::Dw::Renderer
