#include "src/Dw/Renderer/Materials/MaterialInstanceNode.h"

#include <cstring>

#include "platform/D3D9/D3DX9.h"
#include "src/Dw/Device/RenderStateCache.h"
#include "src/Dw/Device/ShaderConstantTable.h"
#include "src/Dw/Device/Shaders.h"
#include "src/Dw/Renderer/Context/CurrentDrawState.h"
#include "src/Dw/Renderer/Context/DrawContext.h"
#include "src/Dw/Renderer/Context/DrawEnv.h"
#include "src/Dw/Renderer/Core/ShaderArchive.h"
#include "src/Dw/Renderer/Materials/MaterialResourceNode.h"
#include "src/Dw/Renderer/Resources/MeshContainer.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

namespace {

constexpr Platform::D3D9::D3DCOLOR kEventColour = 0xFFFF0000u;
constexpr const char* kFogNames[4] = {"vfogRange", "vfogTopColor", "vfogMidColor", "vfogBottomColor"};
constexpr const char* kColourSelectors = "RGBA";
constexpr const char* kVectorSelectors = "XYZW";

// Brackets one step of the apply in a performance event.
class ApplyEvent {
 public:
  explicit ApplyEvent(const char16_t* name) { Platform::D3D9::D3DPERF_BeginEvent(kEventColour, name); }
  ~ApplyEvent() { Platform::D3D9::D3DPERF_EndEvent(); }
  ApplyEvent(const ApplyEvent&) = delete;
  ApplyEvent& operator=(const ApplyEvent&) = delete;
};

RenderInterface::RenderStateCache* Cache() {
  return RenderInterface::RenderStateCache::GetInstance();
}

// A cache serves the selected program when it is that program, or a program
// of the same identity (the selection hands out one program per identity).
template <class Program>
bool Serves(const void* cacheProgram, const void* selected) {
  if (cacheProgram == nullptr || selected == nullptr) return false;
  if (cacheProgram == selected) return true;
  const ShaderIdentity& a = static_cast<const Program*>(cacheProgram)->GetIdentity();
  const ShaderIdentity& b = static_cast<const Program*>(selected)->GetIdentity();
  static constexpr ShaderIdentity kNone{};
  return std::memcmp(a.bytes, kNone.bytes, sizeof a.bytes) != 0 &&
         std::memcmp(a.bytes, b.bytes, sizeof a.bytes) == 0;
}

}  // namespace

// ---- Handle caches ----

void DefaultConstantParamHandleCache::Setup(const RenderInterface::ShaderConstantTable* table,
                                            const void* program, std::uint8_t stageKind,
                                            const Material& material) {
  table_ = table;
  program_ = program;
  const std::int32_t count = material.GetParameterCount();
  handles_.assign(static_cast<std::size_t>(count), kOtherStage);
  for (std::int32_t i = 0; i < count; ++i) {
    if (material.GetParameterKind(i) == stageKind)
      handles_[static_cast<std::size_t>(i)] = FindHandle(material.GetParameterName(i));
  }
  for (std::int32_t& index : fogIndices_) index = -1;
  fogIndices_[0] = material.FindParameterIndex(kFogNames[0]);
  if (fogIndices_[0] != -1) {
    for (int k = 1; k < 4; ++k) fogIndices_[k] = material.FindParameterIndex(kFogNames[k]);
  }
}

void DefaultConstantParamHandleCache::Apply(DrawContext& context, Material& material) const {
  if (context.verticalFog != 0 && fogIndices_[0] != -1 && context.drawEnv != nullptr) {
    const DrawEnv& environment = *context.drawEnv;
    const Math::Vector* values[4] = {environment.GetVerticalFogRange(), environment.GetVerticalFogTopColor(),
                                     environment.GetVerticalFogMidColor(),
                                     environment.GetVerticalFogBottomColor()};
    for (int k = 0; k < 4; ++k) {
      // In place: every instance of the material sees the copy.
      if (float* value = material.GetParameterValue(fogIndices_[k]))
        std::memcpy(value, values[k], 4 * sizeof(float));
    }
  }
  for (std::size_t i = 0; i < handles_.size(); ++i) {
    const std::int32_t handle = handles_[i];
    if (handle == kOtherStage || handle == kAbsent) continue;
    if (const float* value = material.GetParameterValue(static_cast<std::int32_t>(i)))
      SetConstant(handle, value);
  }
}

std::int32_t VertexDefaultConstantParamHandleCache::FindHandle(const char* name) const {
  return table_ != nullptr && name != nullptr ? table_->Find(name) : kAbsent;
}

void VertexDefaultConstantParamHandleCache::SetConstant(std::int32_t handle, const float* values) const {
  if (handle <= 0 || table_ == nullptr || Cache() == nullptr) return;
  Cache()->SetVertexShaderConstantF(table_->GetRegister(handle), values, 1);
}

std::int32_t PixelDefaultConstantParamHandleCache::FindHandle(const char* name) const {
  return table_ != nullptr && name != nullptr ? table_->Find(name) : kAbsent;
}

void PixelDefaultConstantParamHandleCache::SetConstant(std::int32_t handle, const float* values) const {
  if (handle <= 0 || Cache() == nullptr) return;
  const RenderInterface::PixelShader* current = GetCurrentDrawState().currentPixelShader;
  const RenderInterface::ShaderConstantTable* table =
      current != nullptr ? &current->GetConstantTable() : table_;
  if (table == nullptr || static_cast<std::uint32_t>(handle) > table->GetCount()) return;
  Cache()->SetPixelShaderConstantF(table->GetRegister(handle), values, 1);
}

// ---- Instance ----

MaterialInstanceNode::~MaterialInstanceNode() {
  ClearCaches();
  CurrentDrawState& state = GetCurrentDrawState();
  if (state.lastMaterialInstance == this) state.lastMaterialInstance = nullptr;
}

void MaterialInstanceNode::ClearCaches() {
  for (auto* cache : vertexCaches_) delete cache;
  for (auto* cache : pixelCaches_) delete cache;
  vertexCaches_.clear();
  pixelCaches_.clear();
}

Material* MaterialInstanceNode::GetMaterial() const {
  return node_ != nullptr ? node_->GetMaterial() : nullptr;
}

bool MaterialInstanceNode::UsesDepthVariant() const {
  const Material* material = GetMaterial();
  return material != nullptr && material->UsesDepthVariant();
}

void MaterialInstanceNode::Init(MaterialResourceNode* node, const TextureList& textures) {
  ClearCaches();
  node_ = node;
  textures_.clear();
  name_.clear();
  Material* material = GetMaterial();
  if (material == nullptr) return;
  textures_.assign(static_cast<std::size_t>(material->GetSamplerCount()), nullptr);
  material->SetUp(textures, textures_.data());
  const ShaderProgramList* set = material->GetShaderSet();
  if (set == nullptr) return;
  for (const auto& entry : set->vertex) {
    auto* cache = new (kCategoryRenderer) VertexDefaultConstantParamHandleCache;
    const RenderInterface::VertexShader* shader =
        entry.program != nullptr ? entry.program->GetShader() : nullptr;
    cache->Setup(shader != nullptr ? &shader->GetConstantTable() : nullptr, entry.program,
                 Material::kVertexConstant, *material);
    vertexCaches_.push_back(cache);
  }
  for (const auto& entry : set->pixel) {
    auto* cache = new (kCategoryRenderer) PixelDefaultConstantParamHandleCache;
    const RenderInterface::PixelShader* shader =
        entry.program != nullptr ? entry.program->GetShader() : nullptr;
    cache->Setup(shader != nullptr ? &shader->GetConstantTable() : nullptr, entry.program,
                 Material::kPixelConstant, *material);
    pixelCaches_.push_back(cache);
  }
}

void MaterialInstanceNode::ApplyVertexConstants(DrawContext& context) {
  Material* material = GetMaterial();
  for (auto* cache : vertexCaches_) {
    if (Serves<VertexShader>(cache->GetProgram(), context.selectedVertexShader)) {
      cache->Apply(context, *material);
      return;
    }
  }
}

void MaterialInstanceNode::ApplyPixelConstants(DrawContext& context) {
  Material* material = GetMaterial();
  for (auto* cache : pixelCaches_) {
    if (Serves<PixelShader>(cache->GetProgram(), context.selectedPixelShader)) {
      cache->Apply(context, *material);
      return;
    }
  }
}

void MaterialInstanceNode::ApplyOverrides() const {
  if (overrides_.empty()) return;
  const Material* material = GetMaterial();
  const CurrentDrawState& state = GetCurrentDrawState();
  for (const ParameterOverride& o : overrides_) {
    const char* name = material->GetParameterName(o.index);
    if (name == nullptr || Cache() == nullptr) continue;
    const std::int32_t kind = material->GetParameterKind(o.index);
    if (kind == Material::kVertexConstant) {
      const RenderInterface::VertexShader* shader =
          state.currentVertexProgram != nullptr ? state.currentVertexProgram->GetShader() : nullptr;
      if (shader == nullptr) continue;
      const int handle = shader->GetConstantTable().Find(name);
      if (handle != 0)
        Cache()->SetVertexShaderConstantF(shader->GetConstantTable().GetRegister(handle), o.values, 1);
    } else if (kind == Material::kPixelConstant) {
      const RenderInterface::PixelShader* shader =
          state.currentPixelProgram != nullptr ? state.currentPixelProgram->GetShader() : nullptr;
      if (shader == nullptr) continue;
      const int handle = shader->GetConstantTable().Find(name);
      const RenderInterface::PixelShader* bound =
          state.currentPixelShader != nullptr ? state.currentPixelShader : shader;
      if (handle != 0)
        Cache()->SetPixelShaderConstantF(bound->GetConstantTable().GetRegister(handle), o.values, 1);
    }
  }
  // The next material sends all of its states again.
  Material::ResetCurrentMaterial();
}

void MaterialInstanceNode::Apply(DrawContext& context) {
  Material* material = GetMaterial();
  if (material == nullptr) return;
  {
    ApplyEvent event(u"MaterialInstanceNode::Apply::VS");
    ApplyVertexConstants(context);
  }
  {
    ApplyEvent event(u"MaterialInstanceNode::Apply::PS");
    ApplyPixelConstants(context);
  }
  {
    ApplyEvent event(u"MaterialInstanceNode::Apply::Material");
    context.currentMaterial = material;
    context.currentOverrides = &overrides_;
    material->Apply(context, textures_.data());
  }
  {
    ApplyEvent event(u"MaterialInstanceNode::Apply::Anim");
    ApplyOverrides();
  }
}

void MaterialInstanceNode::ApplyDepth(DrawContext& context) {
  Material* material = GetMaterial();
  if (material == nullptr) return;
  ApplyVertexConstants(context);
  material->ApplyDepth(context, textures_.data());
  ApplyOverrides();
}

bool MaterialInstanceNode::GetFloatAttribute(const char* name, float* out) const {
  const Material* material = GetMaterial();
  if (material == nullptr || name == nullptr || out == nullptr) return false;
  const float* value = material->GetParameterValue(material->FindParameterIndex(name));
  if (value == nullptr) return false;
  *out = value[0];
  return true;
}

bool MaterialInstanceNode::SetFloatAttribute(const char* name, float value) {
  const Material* material = GetMaterial();
  if (name == nullptr || material == nullptr) return false;
  const std::size_t length = std::strlen(name);
  if (length == 0 || length >= kMaxAttributeName) return false;
  char text[kMaxAttributeName];
  std::memcpy(text, name, length + 1);
  int component = 0;
  const char last = text[length - 1];
  if (const char* at = std::strchr(kColourSelectors, last); at != nullptr && last != 0) {
    component = static_cast<int>(at - kColourSelectors);
    text[length - 1] = 0;
  } else if (const char* v = std::strchr(kVectorSelectors, last); v != nullptr && last != 0) {
    component = static_cast<int>(v - kVectorSelectors);
    text[length - 1] = 0;
  }
  const std::int32_t index = material->FindParameterIndex(text);
  if (index < 0 || material->GetParameterKind(index) == Material::kNotConstant) return false;
  for (ParameterOverride& o : overrides_) {
    if (o.index == index) {
      o.values[component] = value;
      return true;
    }
  }
  ParameterOverride o;
  o.index = index;
  if (const float* current = material->GetParameterValue(index))
    std::memcpy(o.values, current, sizeof o.values);
  o.values[component] = value;
  overrides_.push_back(std::move(o));
  return true;
}

bool MaterialInstanceNode::ParameterAddress(const char* channel, float** out) const {
  if (out == nullptr) return false;
  const Material* material = GetMaterial();
  *out = material != nullptr && channel != nullptr
             ? material->GetParameterValue(material->FindParameterIndex(channel))
             : nullptr;
  return true;
}

bool MaterialInstanceNode::GetInteger(const char*, int* out) const {
  if (out != nullptr) *out = 0;
  return false;
}

bool MaterialInstanceNode::GetQuaternionAddress(const char* channel, float** out) {
  return ParameterAddress(channel, out);
}

bool MaterialInstanceNode::GetVectorAddress(const char* channel, float** out) {
  return ParameterAddress(channel, out);
}

bool MaterialInstanceNode::GetFloatAddress(const char* channel, float** out) {
  return ParameterAddress(channel, out);
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer
