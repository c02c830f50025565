#include "src/Dw/Display/DefaultShader.h"

#include "src/Dw/Device/RenderStateCache.h"
#include "src/Dw/Device/Shaders.h"
#include "src/Dw/Display/BuiltinShaderCode.h"
#include "src/Dw/Display/ImmediateLayer.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {

namespace D3D = Platform::D3D9;

namespace {

struct FixedState {
  Math::Matrix transforms[3] = {};
  Math::Vector lightDirection{0, 0, 0, 0};
  Math::Vector lightColor{0, 0, 0, 0};
  Math::Vector lightAmbient{0, 0, 0, 0};
  bool lightingEnabled = false;
};

FixedState& Fixed() {
  static FixedState state;
  return state;
}

DefaultShader*& Instance() {
  static DefaultShader* instance = nullptr;
  return instance;
}

const DefaultVertexProgramBlock* BoundVertex() {
  return GRC::GetImmediateState().shaders.defaultVertex;
}

// Uploads count registers to the register of a handle of the program (0 = absent).
void Upload(const DefaultVertexProgramBlock& block, int handle, const float* data, D3D::UINT count) {
  RenderStateCache* cache = RenderStateCache::GetInstance();
  if (handle == 0 || !cache || !block.shader) return;
  cache->SetVertexShaderConstantF(block.shader->GetConstantTable().GetRegister(handle), data, count);
}

int TransformHandle(const DefaultVertexProgramBlock& block, int slot) {
  switch (slot) {
    case GRC::kWorld:
      return block.world;
    case GRC::kView:
      return block.view;
    case GRC::kProjection:
      return block.projection;
    default:
      return 0;
  }
}

void UploadLightingSwitch(const DefaultVertexProgramBlock& block) {
  const float value = Fixed().lightingEnabled ? 1.0f : 0.0f;
  const float data[4] = {value, value, value, value};
  Upload(block, block.lightEnabled, data, 1);
}

}  // namespace

DefaultShader::VertexProgram::VertexProgram(int index)
    : shader_(VertexShader::Create(GetDefaultVertexProgramCode(index).data())) {
  const ShaderConstantTable& table = shader_->GetConstantTable();
  block_.shader = shader_;
  block_.world = table.Find("g_worldMatrix");
  block_.view = table.Find("g_viewMatrix");
  block_.projection = table.Find("g_projectionMatrix");
  block_.lightDirection = table.Find("g_lightDirection");
  block_.lightColor = table.Find("g_lightColor");
  block_.lightAmbient = table.Find("g_lightAmbient");
  block_.lightEnabled = table.Find("g_lightEnabled");
}

DefaultShader::VertexProgram::~VertexProgram() {
  delete shader_;
}

DefaultShader::PixelProgram::PixelProgram(int index)
    : shader_(PixelShader::Create(GetDefaultPixelProgramCode(index).data(), 0)) {
  block_.shader = shader_;
}

DefaultShader::PixelProgram::~PixelProgram() {
  delete shader_;
}

DefaultShader::DefaultShader() {
  for (int i = 0; i < kProgramCount; ++i) vertex_[i] = new (kCategoryDefaultShader) VertexProgram(i);
  for (int i = 0; i < kProgramCount; ++i) pixel_[i] = new (kCategoryDefaultShader) PixelProgram(i);
  Instance() = this;
}

DefaultShader::~DefaultShader() {
  ShaderBindings& bound = GRC::GetImmediateState().shaders;
  for (int i = 0; i < kProgramCount; ++i) {
    if (bound.defaultVertex == &vertex_[i]->GetBlock()) bound.defaultVertex = nullptr;
    if (bound.defaultPixel == &pixel_[i]->GetBlock()) bound.defaultPixel = nullptr;
    delete vertex_[i];
    delete pixel_[i];
  }
  if (Instance() == this) Instance() = nullptr;
}

DefaultShader* DefaultShader::GetInstance() {
  return Instance();
}

DefaultShader* DefaultShader::Create() {
  return new (kCategoryDefaultShader) DefaultShader;
}

const DefaultShader::VertexProgram* DefaultShader::GetVertexProgram(int index) const {
  return index >= 0 && index < kProgramCount ? vertex_[index] : nullptr;
}

const DefaultShader::PixelProgram* DefaultShader::GetPixelProgram(int index) const {
  return index >= 0 && index < kProgramCount ? pixel_[index] : nullptr;
}

namespace GRC {

void SetDefaultVertexShader(int index) {
  const DefaultShader* set = DefaultShader::GetInstance();
  const DefaultShader::VertexProgram* program = set ? set->GetVertexProgram(index) : nullptr;
  if (!program) return;
  const DefaultVertexProgramBlock& block = program->GetBlock();
  ShaderBindings& bound = GetImmediateState().shaders;
  const bool already = bound.defaultVertex == &block;
  bound.defaultVertex = &block;
  bound.vertexShader = block.shader;
  if (RenderStateCache* cache = RenderStateCache::GetInstance())
    cache->SetVertexShader(block.shader ? block.shader->GetShader() : nullptr);
  if (already) return;
  const FixedState& f = Fixed();
  for (int slot = 0; slot < 3; ++slot)
    Upload(block, TransformHandle(block, slot), &f.transforms[slot].m[0][0], 4);
  Upload(block, block.lightDirection, &f.lightDirection.x, 1);
  Upload(block, block.lightColor, &f.lightColor.x, 1);
  Upload(block, block.lightAmbient, &f.lightAmbient.x, 1);
  UploadLightingSwitch(block);
}

void SetDefaultPixelShader(int index) {
  const DefaultShader* set = DefaultShader::GetInstance();
  const DefaultShader::PixelProgram* program = set ? set->GetPixelProgram(index) : nullptr;
  if (!program) return;
  const DefaultPixelProgramBlock& block = program->GetBlock();
  ShaderBindings& bound = GetImmediateState().shaders;
  bound.defaultPixel = &block;
  bound.pixelShader = block.shader;
  if (RenderStateCache* cache = RenderStateCache::GetInstance())
    cache->SetPixelShader(block.shader ? block.shader->GetShader() : nullptr);
}

void SetTransform(int slot, const Math::Matrix& matrix) {
  if (slot < 0 || slot > 2) return;
  Fixed().transforms[slot] = matrix;
  if (const DefaultVertexProgramBlock* block = BoundVertex())
    Upload(*block, TransformHandle(*block, slot), &matrix.m[0][0], 4);
}

const Math::Matrix& GetTransform(int slot) {
  return Fixed().transforms[slot >= 0 && slot <= 2 ? slot : 0];
}

void SetLight(const Math::Vector& direction, const Math::Vector& colour, const Math::Vector& ambient) {
  FixedState& f = Fixed();
  f.lightDirection = direction;
  f.lightColor = colour;
  f.lightAmbient = ambient;
  if (const DefaultVertexProgramBlock* block = BoundVertex()) {
    Upload(*block, block->lightDirection, &f.lightDirection.x, 1);
    Upload(*block, block->lightColor, &f.lightColor.x, 1);
    Upload(*block, block->lightAmbient, &f.lightAmbient.x, 1);
  }
}

void GetLight(Math::Vector* direction, Math::Vector* colour, Math::Vector* ambient) {
  if (direction) *direction = Fixed().lightDirection;
  if (colour) *colour = Fixed().lightColor;
  if (ambient) *ambient = Fixed().lightAmbient;
}

void SetLightingEnabled(bool on) {
  Fixed().lightingEnabled = on;
  if (const DefaultVertexProgramBlock* block = BoundVertex()) UploadLightingSwitch(*block);
}

bool IsLightingEnabled() {
  return Fixed().lightingEnabled;
}

}  // namespace GRC

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
