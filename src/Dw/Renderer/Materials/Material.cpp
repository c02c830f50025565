#include "src/Dw/Renderer/Materials/Material.h"

#include <cctype>
#include <cstring>

#include "src/Dw/Device/Shaders.h"
#include "src/Dw/Display/ImmediateLayer.h"
#include "src/Dw/Display/RenderStateSetters.h"
#include "src/Dw/Renderer/Context/CurrentDrawState.h"
#include "src/Dw/Renderer/Context/DrawContext.h"
#include "src/Dw/Renderer/Core/ShaderArchive.h"
#include "src/Dw/Renderer/Materials/MaterialCubeMap.h"
#include "src/Dw/Renderer/Resources/TextureResourceNode.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

namespace {

namespace GRC = RenderInterface::GRC;

// Sampler record bytes.
constexpr std::size_t kKindByte = 0;
constexpr std::size_t kFoundByte = 1;
constexpr std::size_t kFlagsByte = 3;
constexpr std::size_t kConstantIndex = 4;
constexpr std::size_t kStageByte = 12;
constexpr std::size_t kCubeSlotByte = 13;
constexpr std::size_t kDepthChannelByte = 14;
constexpr std::size_t kDepthValueByte = 15;
constexpr std::size_t kStateBlock = 16;
constexpr std::size_t kStateBlockHash = kStateBlock + 8;
constexpr std::size_t kNamePlain = 16;
constexpr std::size_t kNameAfterBlock = 32;
constexpr std::uint32_t kHashStart = 16777619u;

// Engine codes of the render interface.
constexpr std::uint32_t kCullNone = 0;
constexpr std::uint32_t kCullClockwise = 1;
constexpr std::uint32_t kCompareGreater = 4;
constexpr std::uint32_t kBlendOpAdd = 0;
constexpr std::uint32_t kBlendOpReverseSubtract = 4;
constexpr std::uint32_t kBlendOne = 1;
constexpr std::uint32_t kBlendSourceAlpha = 6;
constexpr std::uint32_t kBlendInverseSourceAlpha = 7;
constexpr std::size_t kAliasPrefix = 15;

struct Substitute {
  const char* alias;
  const char* name;
};
constexpr Substitute kSubstitutes[] = {{"Global00Texture", "c001f000f_t"},
                                       {"Global01Texture", "c001f000f_y"},
                                       {"Global02Texture", "c001e000t_t"}};

std::uint32_t gMaterialIdCounter = 0;

const char* SubstituteFor(const char* alias) {
  if (alias == nullptr) return nullptr;
  for (const Substitute& s : kSubstitutes)
    if (std::strncmp(alias, s.alias, kAliasPrefix) == 0) return s.name;
  return nullptr;
}

// Length up to the first '.' (or the end).
std::size_t StemLength(const char* text) {
  const char* dot = std::strchr(text, '.');
  return dot != nullptr ? static_cast<std::size_t>(dot - text) : std::strlen(text);
}

bool SameStemIgnoringCase(const char* a, std::size_t aLength, const char* b) {
  if (StemLength(b) != aLength) return false;
  for (std::size_t i = 0; i < aLength; ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

bool SameId(const SceneGraph::Resource::ResourceUid& a, const SceneGraph::Resource::ResourceUid& b) {
  return std::memcmp(a.bytes, b.bytes, sizeof a.bytes) == 0;
}

TextureRecord* RecordOf(const TextureListEntry* entry) {
  if (entry == nullptr || entry->node == nullptr) return nullptr;
  TextureRecord* record = entry->node->GetRecord();
  return record != nullptr && record->GetTexture() != nullptr ? record : nullptr;
}

void StoreWord(std::uint8_t* at, std::uint32_t value) {
  StoreLittleEndian32(at, value);
}

}  // namespace

std::uint32_t& MaterialIdCounter() {
  return gMaterialIdCounter;
}

Material::Material(ShaderProgramList* shaderSet, std::uint8_t* block, std::uint32_t blockSize, bool ownsBlock)
    : ownsBlock_(ownsBlock), shaderSet_(shaderSet), block_(block), blockSize_(blockSize) {
  ++gMaterialIdCounter;
  id_ = static_cast<std::uint16_t>(gMaterialIdCounter);
  if (gMaterialIdCounter == 0) gMaterialIdCounter = 1;
}

Material::~Material() {
  CurrentDrawState& state = GetCurrentDrawState();
  if (state.currentMaterial == this) state.currentMaterial = nullptr;
  if (ownsBlock_) DwFree(block_);
  delete shaderSet_;
}

void Material::OnMoved(std::ptrdiff_t distance) {
  if (ownsBlock_ || block_ == nullptr) return;
  block_ += distance;
  // Pointers into the block move with it.
  if (depthAlphaSampler_ != nullptr) depthAlphaSampler_ += distance;
}

std::uint16_t Material::GetRenderState() const {
  return block_ != nullptr ? GetParameters().GetRenderState() : 0;
}

float Material::GetAlphaTestThreshold() const {
  return block_ != nullptr ? GetParameters().GetAlphaTestThreshold() : 0.0f;
}

std::uint8_t Material::GetHeaderA() const {
  return block_ != nullptr ? block_[2] : 0;
}

std::uint8_t Material::GetHeaderB() const {
  return block_ != nullptr ? block_[3] : 0;
}

std::uint8_t* Material::Record(std::uint32_t table, std::int32_t i) const {
  if (block_ == nullptr || i < 0) return nullptr;
  return const_cast<std::uint8_t*>(GetParameters().GetRecord(table, static_cast<std::uint32_t>(i)));
}

// ---- Parameters ----

std::int32_t Material::GetParameterCount() const {
  if (block_ == nullptr) return 0;
  return static_cast<std::int32_t>(GetParameters().GetCount(MaterialParameterBlock::kParameterTable));
}

std::int32_t Material::GetParameterValueCapacity(std::int32_t i) const {
  if (Record(MaterialParameterBlock::kParameterTable, i) == nullptr) return 0;
  const std::size_t room =
      GetParameters().GetRecordRoom(MaterialParameterBlock::kParameterTable, static_cast<std::uint32_t>(i));
  return room > kParameterValueOffset
             ? static_cast<std::int32_t>((room - kParameterValueOffset) / sizeof(float))
             : 0;
}

float* Material::GetParameterValue(std::int32_t i) const {
  std::uint8_t* record = Record(MaterialParameterBlock::kParameterTable, i);
  if (record == nullptr || GetParameterValueCapacity(i) < kRegisterFloats) return nullptr;
  return reinterpret_cast<float*>(record + kParameterValueOffset);
}

std::int32_t Material::GetParameterKind(std::int32_t i) const {
  const std::uint8_t* record = Record(MaterialParameterBlock::kParameterTable, i);
  return record != nullptr ? record[kKindByte] : -1;
}

const char* Material::GetParameterName(std::int32_t i) const {
  if (block_ == nullptr || i < 0) return nullptr;
  return GetParameters().GetName(MaterialParameterBlock::kParameterTable, static_cast<std::uint32_t>(i));
}

std::int32_t Material::FindParameterIndex(const char* name) const {
  if (name == nullptr) return -1;
  const std::int32_t count = GetParameterCount();
  for (std::int32_t i = 0; i < count; ++i) {
    const char* n = GetParameterName(i);
    if (n != nullptr && std::strcmp(n, name) == 0) return i;
  }
  return -1;
}

std::uint8_t* Material::GetParameterByIndex(std::int32_t i) const {
  std::uint8_t* record = Record(MaterialParameterBlock::kParameterTable, i);
  if (record == nullptr || record[kKindByte] == kNotConstant || GetParameterValue(i) == nullptr)
    return nullptr;
  return record;
}

std::uint8_t* Material::GetParameter(const char* name) const {
  if (name == nullptr) return nullptr;
  const std::int32_t count = GetParameterCount();
  for (std::int32_t i = 0; i < count; ++i) {
    const char* n = GetParameterName(i);
    if (n == nullptr || std::strcmp(n, name) != 0) continue;
    if (std::uint8_t* record = GetParameterByIndex(i)) return record;
  }
  return nullptr;
}

void Material::SetParameterValues(const char* name, const float* values, std::int32_t count) {
  if (values == nullptr || count <= 0) return;
  const std::int32_t count0 = GetParameterCount();
  for (std::int32_t i = 0; i < count0; ++i) {
    const char* n = GetParameterName(i);
    if (n == nullptr || name == nullptr || std::strcmp(n, name) != 0) continue;
    if (GetParameterByIndex(i) == nullptr) continue;
    // A value longer than its record would run into the next one.
    const std::int32_t n0 = std::min(count, GetParameterValueCapacity(i));
    std::memcpy(GetParameterValue(i), values, static_cast<std::size_t>(n0) * sizeof(float));
    return;
  }
}

void Material::SetRenderStateParameter(const char* name, float value) {
  if (name == nullptr || block_ == nullptr) return;
  struct Named {
    const char* text;
    std::uint16_t bit;  // 0: the threshold
  };
  static constexpr Named kNames[] = {{"isEnabledBlend", kBlend},
                                     {"isEnabledAlphaTest", kAlphaTest},
                                     {"isEnabledTransparencyAA", kTransparencyAA},
                                     {"isEnabledBackFaceCulling", kBackFaceCulling},
                                     {"alphaTestThreshold", 0},
                                     {"isEnabledDepthMask", kDepthMask},
                                     {"isEnabledZSort", kZSort},
                                     {"isEnabledDepthTest", kDepthTest}};
  for (const Named& n : kNames) {
    if (std::strstr(name, n.text) == nullptr) continue;
    if (n.bit == 0) {
      std::memcpy(block_ + 4, &value, sizeof value);
      return;
    }
    std::uint16_t word = GetRenderState();
    if (value != 0.0f)
      word = static_cast<std::uint16_t>(word | n.bit);
    else
      word = static_cast<std::uint16_t>(word & ~n.bit);
    block_[0] = static_cast<std::uint8_t>(word & 0xFF);
    block_[1] = static_cast<std::uint8_t>(word >> 8);
    return;
  }
}

// ---- Samplers ----

std::int32_t Material::GetSamplerCount() const {
  if (block_ == nullptr) return 0;
  return static_cast<std::int32_t>(GetParameters().GetCount(MaterialParameterBlock::kSamplerTable));
}

std::uint8_t* Material::GetSampler(std::int32_t i) const {
  return Record(MaterialParameterBlock::kSamplerTable, i);
}

const char* Material::GetSamplerTextureName(std::int32_t i) const {
  const std::uint8_t* record = GetSampler(i);
  if (record == nullptr) return nullptr;
  return reinterpret_cast<const char*>(
      record + ((record[kFlagsByte] & kFlagSamplerBlock) != 0 ? kNameAfterBlock : kNamePlain));
}

std::uint8_t Material::GetSamplerStage(std::int32_t i) const {
  const std::uint8_t* record = GetSampler(i);
  return record != nullptr ? record[kStageByte] : kNoStage;
}

std::uint32_t Material::HashSamplerName(const char* name) {
  std::uint32_t h = kHashStart;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p != 0; ++p) {
    h *= kHashStart;
    h ^= *p;
  }
  return h;
}

void Material::SetUp(const TextureList& textures, TextureRecord** textureArray) {
  SetUpTextures(textures, textureArray);
  const std::int32_t count = GetSamplerCount();
  for (std::int32_t i = 0; i < count; ++i) {
    const std::uint8_t* record = GetSampler(i);
    if ((record[kFlagsByte] & kFlagDepthAlpha) != 0) {
      depthAlphaSampler_ = record;
      depthAlphaIndex_ = i;
      return;
    }
  }
}

void Material::SetUpTextures(const TextureList& textures, TextureRecord** textureArray) {
  const MaterialParameterBlock parameters = GetParameters();
  const std::int32_t count = GetSamplerCount();
  for (std::int32_t i = 0; i < count; ++i) {
    std::uint8_t* record = GetSampler(i);
    if (record[kKindByte] != kSamplerKind) continue;
    const auto index = static_cast<std::uint32_t>(i);
    const char* substitute = SubstituteFor(parameters.GetSamplerAlias(index));
    if ((record[kFlagsByte] & kFlagSamplerBlock) != 0 && LoadLittleEndian32(record + kStateBlockHash) == 0) {
      const char* samplerName = parameters.GetName(MaterialParameterBlock::kSamplerTable, index);
      StoreWord(record + kStateBlockHash, HashSamplerName(samplerName));
    }
    MaterialParameterBlock::TextureReference reference;
    parameters.GetTextureReference(index, &reference);

    const TextureListEntry* match = nullptr;
    const TextureListEntry* fallback = nullptr;
    if (!reference.idA.IsNull()) {
      for (const TextureListEntry& e : textures) {
        if (!SameId(e.secondId, reference.idA) || e.secondWord != reference.wordA) continue;
        const bool second =
            reference.idB.IsNull() || (SameId(e.firstId, reference.idB) && e.firstWord == reference.wordB);
        if (second) {
          match = &e;
          break;
        }
        if (fallback == nullptr && e.firstId.IsNull()) fallback = &e;
      }
    } else {
      const char* own = GetSamplerTextureName(i);
      for (const TextureListEntry& e : textures) {
        const char* nodeName = e.node != nullptr ? e.node->GetName() : nullptr;
        if (nodeName == nullptr) continue;
        const std::size_t nodeLength = StemLength(nodeName);
        if (SameStemIgnoringCase(nodeName, nodeLength, own) ||
            (substitute != nullptr && SameStemIgnoringCase(nodeName, nodeLength, substitute))) {
          match = &e;
          break;
        }
      }
    }
    if (TextureRecord* texture = RecordOf(match))
      textureArray[i] = texture;
    else if (fallback != nullptr && fallback->node != nullptr && fallback->node->GetRecord() != nullptr)
      textureArray[i] = fallback->node->GetRecord();
  }
}

void Material::SortSamplers(TextureRecord** textureArray) const {
  const std::int32_t count = GetSamplerCount();
  for (std::int32_t k = 0; k + 1 < count; ++k) {
    if (GetSampler(k)[kKindByte] != kSamplerKind) continue;
    for (std::int32_t j = k + 1; j < count; ++j) {
      if (std::strcmp(GetSamplerTextureName(k), GetSamplerTextureName(j)) == 0)
        std::swap(textureArray[k], textureArray[j]);
    }
  }
}

void Material::ResolveSamplers(const PixelShader* pixel) {
  const MaterialParameterBlock parameters = GetParameters();
  const RenderInterface::PixelShader* shader = pixel != nullptr ? pixel->GetShader() : nullptr;
  const std::int32_t count = GetSamplerCount();
  for (std::int32_t i = 0; i < count; ++i) {
    std::uint8_t* record = GetSampler(i);
    std::uint8_t stage = kNoStage;
    if (pixel != nullptr && (record[kFlagsByte] & kFlagSamplerBlock) != 0) {
      const std::int32_t found =
          pixel->FindRegister(static_cast<std::int32_t>(LoadLittleEndian32(record + kStateBlockHash)));
      if (found >= 0) stage = static_cast<std::uint8_t>(found & 0xFF);
    }
    if (stage == kNoStage) {
      const char* name =
          parameters.GetName(MaterialParameterBlock::kSamplerTable, static_cast<std::uint32_t>(i));
      const int handle = shader != nullptr && name != nullptr ? shader->GetConstantTable().Find(name) : 0;
      StoreWord(record + kConstantIndex, static_cast<std::uint32_t>(handle));
      if (handle != 0)
        stage = static_cast<std::uint8_t>(shader->GetConstantTable().GetRegister(handle) & 0xFF);
      else
        record[kFoundByte] = 0;
    }
    record[kStageByte] = stage;
  }
}

void Material::BindTextures(DrawContext& context, TextureRecord* const* textureArray) const {
  const std::int32_t count = GetSamplerCount();
  for (std::int32_t i = 0; i < count; ++i) {
    const std::uint8_t* record = GetSampler(i);
    const std::uint8_t stage = record[kStageByte];
    if (stage == kNoStage) continue;
    const std::uint8_t* settings =
        (record[kFlagsByte] & kFlagSamplerBlock) != 0 ? record + kStateBlock : nullptr;
    if ((record[kFlagsByte] & kFlagCubeMap) != 0) {
      const auto slot = static_cast<std::int8_t>(record[kCubeSlotByte]);
      // A negative slot is as far out of the environment's table as one above 31.
      if (context.drawEnv == nullptr || slot < 0 || slot >= kCubeMapSlots) continue;
      context.cubeMapSlot = slot;
      BindEnvironmentCubeMap(*context.drawEnv, slot, stage, settings);
      continue;
    }
    TextureRecord* texture = textureArray != nullptr ? textureArray[i] : nullptr;
    if (texture == nullptr || texture->Bind(stage, settings) == nullptr) GRC::SetTexture(stage, nullptr);
  }
}

// ---- Programs ----

SelectedShaders Material::SelectShaders(DrawContext& context, const ShaderRequirement& vertex,
                                        const ShaderRequirement& pixel) const {
  SelectedShaders out;
  if (shaderSet_ == nullptr) return out;
  CurrentDrawState& state = GetCurrentDrawState();
  out.vertex = shaderSet_->SelectVertexProgram(vertex, nullptr, &state.vertexCaps);
  out.pixel = shaderSet_->SelectPixelProgram(pixel, nullptr, &state.pixelCaps);
  static_assert(sizeof(ShaderRequirement) <= DrawContext::kShaderKeyBytes);
  std::memset(context.selectedVertexKey, 0, sizeof context.selectedVertexKey);
  std::memset(context.selectedPixelKey, 0, sizeof context.selectedPixelKey);
  std::memcpy(context.selectedVertexKey, &vertex, sizeof vertex);
  std::memcpy(context.selectedPixelKey, &pixel, sizeof pixel);
  context.selectedVertexShader = out.vertex;
  context.selectedPixelShader = out.pixel;
  return out;
}

namespace {

void CommitVertex(DrawContext& context, VertexShader* program) {
  if (program == nullptr) return;
  CurrentDrawState& state = GetCurrentDrawState();
  if (state.committedVertexProgram != program ||
      GRC::GetImmediateState().shaders.vertexShader != program->GetShader())
    GRC::SetVertexShader(program->GetShader());
  state.committedVertexProgram = program;
  program->RunMaterialDrivers(context);
}

void CommitPixel(DrawContext& context, PixelShader* program, bool runDrivers) {
  if (program == nullptr) return;
  CurrentDrawState& state = GetCurrentDrawState();
  if (state.committedPixelProgram != program ||
      GRC::GetImmediateState().shaders.pixelShader != program->GetShader())
    GRC::SetPixelShader(program->GetShader());
  state.committedPixelProgram = program;
  if (runDrivers) program->RunMaterialDrivers(context);
}

}  // namespace

void Material::ApplyAlphaTest(const DrawContext& context) const {
  GRC::SetAlphaTest(true);
  GRC::SetAlphaFunc(kCompareGreater, GetAlphaTestThreshold() * context.colourA.w);
}

void Material::Apply(DrawContext& context, TextureRecord* const* textureArray) {
  CurrentDrawState& state = GetCurrentDrawState();
  VertexShader* vertex = state.currentVertexProgram;
  PixelShader* pixel = state.currentPixelProgram;
  const RenderInterface::ShaderBindings& bound = GRC::GetImmediateState().shaders;
  const bool pixelMoved = pixel != nullptr && pixel->GetShader() != bound.pixelShader;
  const bool vertexMoved = vertex != nullptr && vertex->GetShader() != bound.vertexShader;
  if (pixelMoved || vertexMoved || pixel != resolvedPixel_ || vertex != resolvedVertex_) {
    ResolveSamplers(pixel);
    resolvedVertex_ = vertex;
    resolvedPixel_ = pixel;
  }

  if (state.currentMaterial != this) {
    const std::uint16_t word = GetRenderState();
    GRC::SetCullMode((word & kBackFaceCulling) != 0 ? kCullClockwise : kCullNone);
    context.fogReceive = (word & kFogOff) == 0 ? 1 : 0;
    context.vertexLightsOnly = (word & kVertexLightsOnly) != 0 ? 1 : 0;
    if ((word & kAlphaTest) != 0)
      ApplyAlphaTest(context);
    else
      GRC::SetAlphaTest(false);
    RenderInterface::RenderStateRecords& shadow = GRC::GetImmediateState().states;
    if ((word & kTransparencyAA) != 0) {
      ApplyAlphaTest(context);
      GRC::SetAlphaToCoverage(true);
      shadow.alphaToCoverage = 1;
      GRC::SetAlphaBlend(false);
    } else {
      GRC::SetAlphaToCoverage(false);
      shadow.alphaToCoverage = 0;
      std::uint32_t op = kBlendOpAdd;
      std::uint32_t destination = kBlendInverseSourceAlpha;
      if ((word & kAdditive) != 0) {
        destination = kBlendOne;
      } else if ((word & kSubtractive) != 0) {
        op = kBlendOpReverseSubtract;
        destination = kBlendOne;
      }
      GRC::SetBlendOp(op, op);
      GRC::SetBlendFactors(kBlendSourceAlpha, destination, kBlendSourceAlpha, destination);
      GRC::StoreBlendFactors(kBlendSourceAlpha, destination, kBlendSourceAlpha, destination);
      const bool fading = context.colourA.w < 1.0f || context.color.w < 1.0f;
      GRC::SetAlphaBlend((word & kBlend) != 0 || fading);
    }
    GRC::SetDepthWrite((word & kDepthMask) != 0);
    GRC::SetDepthTest((word & kDepthTest) != 0);
  }

  BindTextures(context, textureArray);
  state.texturesChanged = true;
  CommitVertex(context, vertex);
  CommitPixel(context, pixel, context.prepass == 0);
  state.currentMaterial = this;
}

void Material::ApplyDepth(DrawContext& context, TextureRecord* const* textureArray) {
  CurrentDrawState& state = GetCurrentDrawState();
  VertexShader* vertex = state.currentVertexProgram;
  PixelShader* pixel = state.currentPixelProgram;
  if (pixel != resolvedPixel_ || vertex != resolvedVertex_) {
    ResolveSamplers(pixel);
    resolvedVertex_ = vertex;
    resolvedPixel_ = pixel;
  }
  const std::uint16_t word = GetRenderState();
  context.fogReceive = 0;
  context.vertexLightsOnly = 0;
  GRC::SetCullMode((word & kBackFaceCulling) != 0 ? kCullClockwise : kCullNone);
  GRC::SetAlphaBlend(false);
  GRC::SetAlphaToCoverage(false);
  GRC::GetImmediateState().states.alphaToCoverage = 0;

  const bool alphaTested = (word & kAlphaTest) != 0;
  if (depthAlphaSampler_ != nullptr && static_cast<std::int8_t>(depthAlphaSampler_[kDepthChannelByte]) >= 0 &&
      ((word & kBlend) != 0 || alphaTested)) {
    context.depthAlpha = 1;
    context.depthAlphaChannel = static_cast<std::int8_t>(depthAlphaSampler_[kDepthChannelByte]);
    context.depthAlphaValue = depthAlphaSampler_[kDepthValueByte];
    if (alphaTested)
      ApplyAlphaTest(context);
    else
      GRC::SetAlphaTest(false);
    TextureRecord* texture =
        textureArray != nullptr && depthAlphaIndex_ >= 0 ? textureArray[depthAlphaIndex_] : nullptr;
    if (texture == nullptr || texture->Bind(0, nullptr) == nullptr) GRC::SetTexture(0, nullptr);
  } else {
    context.depthAlpha = 0;
    context.depthAlphaChannel = 0;
    context.depthAlphaValue = 0;
    GRC::SetTexture(0, nullptr);
    GRC::SetAlphaTest(false);
  }
  CommitPixel(context, pixel, true);
  state.currentMaterial = this;
}

void Material::ResetCurrentMaterial() {
  GetCurrentDrawState().ResetMaterialMemo();
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer
