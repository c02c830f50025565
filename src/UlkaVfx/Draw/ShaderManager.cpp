#include "src/UlkaVfx/Draw/ShaderManager.h"

#include <algorithm>
#include <atomic>

#include "src/Dw/Device/RenderDevice.h"

namespace YORB::Ulka::Engine::UlkaVfx::Draw {

namespace {

constexpr std::uint8_t kFloat = 1;
constexpr std::uint8_t kUnsignedByte = 3;
constexpr std::uint8_t kUsagePosition = 0;
constexpr std::uint8_t kUsageColour = 3;
constexpr std::uint8_t kUsageTexture = 8;
constexpr std::uint8_t kUsageNormalByte = 2;

// Parameters every material reads, registered with the registry.
constexpr const char* kDefaultParameters[] = {"controlColor",
                                              "depthOffSetWVPMatrix",
                                              "fogColor",
                                              "fogParam",
                                              "uvofs0",
                                              "uvofs1",
                                              "uvofs2",
                                              "uvofs3",
                                              "textureMatrix0",
                                              "textureMatrix1",
                                              "textureMatrix2",
                                              "textureMatrix3",
                                              "worldMatrix",
                                              "worldViewMatrix",
                                              "worldViewProjMatrix",
                                              "viewITMatrix",
                                              "worldITMatrix",
                                              "ModelBBoxOffSet",
                                              "ModelBBoxScale",
                                              "latitudeMax",
                                              "latitudeParam"};

// The radial blur the modules and the post-effect chain reach: the shader
// manager's (scene thread).
// Read by the unit drawable factory, which effect threads may run.
std::atomic<RadialBlurShader*> g_radialBlur{nullptr};

}  // namespace

std::uint32_t ComponentSize(std::uint8_t type) {
  switch (type) {
    case 1:
    case 5:
      return 4;
    case 3:
    case 6:
    case 7:
      return 1;
    default:
      return 2;
  }
}

VfxVertexLayout BuildVertexLayout(std::initializer_list<VfxVertexElement> elements) {
  VfxVertexLayout layout;
  std::uint32_t offset = 0;
  for (VfxVertexElement element : elements) {
    element.offset = static_cast<std::uint16_t>(offset);
    offset += ComponentSize(element.type) * element.count;
    layout.elements.push_back(element);
  }
  layout.elements.push_back(VfxVertexElement{});  // terminator
  layout.stride = offset;
  return layout;
}

ShaderParameterRegistry& ShaderParameterRegistry::Instance() {
  static ShaderParameterRegistry registry;
  return registry;
}

bool ShaderParameterRegistry::Register(const std::string& name) {
  if (values_.count(name) != 0) return true;
  if (values_.size() >= kCapacity) return false;
  values_.emplace(name, Value{});
  return true;
}

bool ShaderParameterRegistry::SetVector(const std::string& name, const float value[4]) {
  auto found = values_.find(name);
  if (found == values_.end()) return false;
  std::copy(value, value + 4, found->second.vector);
  ++writes_;
  return true;
}

bool ShaderParameterRegistry::SetMatrix(const std::string& name, const Math::Matrix& value) {
  auto found = values_.find(name);
  if (found == values_.end()) return false;
  found->second.matrix = value;
  ++writes_;
  return true;
}

const float* ShaderParameterRegistry::GetVector(const std::string& name) const {
  auto found = values_.find(name);
  return found != values_.end() ? found->second.vector : nullptr;
}

const Math::Matrix* ShaderParameterRegistry::GetMatrix(const std::string& name) const {
  auto found = values_.find(name);
  return found != values_.end() ? &found->second.matrix : nullptr;
}

void ShaderParameterRegistry::Clear() {
  values_.clear();
  writes_ = 0;
}

ShaderManager::ShaderManager() {
  layouts_[0] = BuildVertexLayout({{kFloat, 0, 3, kUsagePosition}, {kUnsignedByte, 0, 4, kUsageColour}});
  layouts_[1] = BuildVertexLayout(
      {{kFloat, 0, 3, kUsagePosition}, {kFloat, 0, 4, kUsageColour}, {kFloat, 0, 2, kUsageTexture}});
  layouts_[2] = BuildVertexLayout({{kFloat, 0, 3, kUsagePosition},
                                   {kUnsignedByte, 0, 4, kUsageColour},
                                   {kFloat, 0, 2, kUsageTexture},
                                   {kUnsignedByte, 0, 4, kUsageNormalByte}});
  ShaderParameterRegistry& registry = ShaderParameterRegistry::Instance();
  for (const char* name : kDefaultParameters) registry.Register(name);
  ResetTextureTransforms(kTextureStages);
  g_radialBlur.store(&radialBlur_);
}

ShaderManager::~ShaderManager() {
  RadialBlurShader* mine = &radialBlur_;
  g_radialBlur.compare_exchange_strong(mine, nullptr);
}

RadialBlurShader* ShaderManager::GetRadialBlurInstance() {
  return g_radialBlur.load();
}

bool ShaderManager::CreateDeviceResources() {
  if (Dw::RenderInterface::GRC::GetDevice() == nullptr) return false;
  const bool materials = CreateBuiltinMaterials();
  const bool blur = radialBlur_.Initialize();
  return materials && blur;
}

void ShaderManager::ReleaseDeviceResources() {
  for (VfxMaterialResource& material : materials_) material.ReleasePrograms();
  radialBlur_.Release();
}

bool ShaderManager::HasBuiltinMaterials() const {
  return std::all_of(materials_.begin(), materials_.end(), [](const VfxMaterialResource& material) {
    return material.GetVertexProgram() != nullptr && material.GetPixelProgram() != nullptr;
  });
}

ShaderTexture* ShaderManager::GetTexture(std::int32_t index) {
  return index >= 0 && index < kTextureSlots ? &textures_[static_cast<std::size_t>(index)] : nullptr;
}

const ShaderTexture* ShaderManager::GetTexture(std::int32_t index) const {
  return index >= 0 && index < kTextureSlots ? &textures_[static_cast<std::size_t>(index)] : nullptr;
}

bool ShaderManager::CreateBuiltinMaterials() {
  bool made = true;
  for (int i = 0; i < kBuiltinMaterialCount; ++i) {
    VfxMaterialResource& material = materials_[static_cast<std::size_t>(i)];
    if (material.GetSamplers().empty()) {
      material.RegisterSampler("_sampler_00");
      material.RegisterSampler("_sampler_01");
      for (const char* name : kDefaultParameters) material.RegisterParameter(name);
    }
    const BuiltinMaterialProgram program = BuildBuiltinMaterialProgram(i);
    made = material.CreatePrograms(program.vertex, program.pixel) && made;
  }
  return made;
}

void ShaderManager::ResetTextureTransforms(std::uint32_t stageCount) const {
  static constexpr float kNoOffset[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  static const char* const kOffsets[kTextureStages] = {"uvofs0", "uvofs1", "uvofs2", "uvofs3"};
  static const char* const kMatrices[kTextureStages] = {"textureMatrix0", "textureMatrix1", "textureMatrix2",
                                                        "textureMatrix3"};
  Math::Matrix identity;
  identity.SetIdentity();
  ShaderParameterRegistry& registry = ShaderParameterRegistry::Instance();
  const std::uint32_t stages = std::min<std::uint32_t>(stageCount, kTextureStages);
  for (std::uint32_t i = 0; i < stages; ++i) {
    registry.SetVector(kOffsets[i], kNoOffset);
    registry.SetMatrix(kMatrices[i], identity);
  }
}

}  // namespace YORB::Ulka::Engine::UlkaVfx::Draw
