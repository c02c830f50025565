#include "src/UlkaVfx/Model/VfxModelResource.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "src/Dw/Device/Shaders.h"
#include "src/UlkaVfx/Draw/ShaderManager.h"
#include "src/UlkaVfx/Draw/VfxDrawState.h"
#include "src/UlkaVfx/Model/DeviceCodes.h"
#include "src/UlkaVfx/Model/DrawStateFog.h"

namespace D3D = Platform::D3D9;

namespace YORB::Ulka::Engine::UlkaVfx::Model {

namespace {

constexpr D3D::DWORD kModelFvf = D3D::D3DFVF_XYZ | D3D::D3DFVF_NORMAL | D3D::D3DFVF_TEX1;
constexpr const char kRegionTag[] = "Ulka.Engine.Vfx.Vek.VekModel";

std::uint32_t PackUnit(float v) {
  return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

D3D::D3DMATRIX ToD3D(const Math::Matrix& m) {
  D3D::D3DMATRIX out{};
  std::memcpy(&out, &m, sizeof out);
  return out;
}

// Position, normal and texture coordinates of a ModelVertex.
constexpr D3D::D3DVERTEXELEMENT9 kModelElements[] = {
    {0, 0, D3D::D3DDECLTYPE_FLOAT3, 0, D3D::D3DDECLUSAGE_POSITION, 0},
    {0, 12, D3D::D3DDECLTYPE_FLOAT3, 0, D3D::D3DDECLUSAGE_NORMAL, 0},
    {0, 24, D3D::D3DDECLTYPE_FLOAT2, 0, D3D::D3DDECLUSAGE_TEXCOORD, 0},
    D3D::D3DDECL_END()};

// Writes a vector or matrix constant of a program by name; a name the
// program does not carry is passed over.
void SetVertexVector(D3D::IDirect3DDevice9* device, const Draw::VfxMaterialResource& material,
                     const char* name, const float value[4]) {
  const int reg = material.FindVertexConstant(name);
  if (reg >= 0) device->SetVertexShaderConstantF(static_cast<D3D::UINT>(reg), value, 1);
}

void SetVertexMatrix(D3D::IDirect3DDevice9* device, const Draw::VfxMaterialResource& material,
                     const char* name, const Math::Matrix& value) {
  const int reg = material.FindVertexConstant(name);
  if (reg >= 0) device->SetVertexShaderConstantF(static_cast<D3D::UINT>(reg), &value.m[0][0], 4);
}

Math::Matrix Product(const Math::Matrix& a, const Math::Matrix& b) {
  Math::Matrix out;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += a.m[r][k] * b.m[k][c];
      out.m[r][c] = sum;
    }
  return out;
}

}  // namespace

VfxModelResource::~VfxModelResource() {
  Release();
}

void VfxModelResource::Release() {
  if (vertexBuffer_ != nullptr) vertexBuffer_->Release();
  if (indexBuffer_ != nullptr) indexBuffer_->Release();
  if (declaration_ != nullptr) declaration_->Release();
  vertexBuffer_ = nullptr;
  indexBuffer_ = nullptr;
  declaration_ = nullptr;
  // Every material's pair goes back, not only the last one's.
  if (core_ != nullptr)
    for (std::uint32_t handle : handles_) core_->ReleaseBuffer(handle);
  handles_.clear();
  core_ = nullptr;
}

bool VfxModelResource::Load(D3D::IDirect3DDevice9* device, const ModelDescription& description,
                            IResourceCore* core) {
  Release();
  materials_.clear();
  textures_.assign(description.textureCount, nullptr);
  if (device == nullptr || description.vertices.empty() || description.indices.empty()) return false;
  for (std::uint16_t index : description.indices)
    if (index >= description.vertices.size()) return false;
  for (const ModelMaterialDescription& material : description.materials) {
    if (material.firstIndex > description.indices.size() ||
        material.indexCount > description.indices.size() - material.firstIndex ||
        material.indexCount % 3 != 0)
      return false;
    if (material.textureIndex >= static_cast<std::int32_t>(description.textureCount)) return false;
  }

  const auto vertexBytes = static_cast<D3D::UINT>(description.vertices.size() * sizeof(ModelVertex));
  const auto indexBytes = static_cast<D3D::UINT>(description.indices.size() * sizeof(std::uint16_t));
  if (device->CreateVertexBuffer(vertexBytes, 0, kModelFvf, D3D::D3DPOOL_MANAGED, &vertexBuffer_, nullptr) !=
          D3D::S_OK ||
      device->CreateIndexBuffer(indexBytes, 0, D3D::D3DFMT_INDEX16, D3D::D3DPOOL_MANAGED, &indexBuffer_,
                                nullptr) != D3D::S_OK) {
    Release();
    return false;
  }
  void* data = nullptr;
  if (vertexBuffer_->Lock(0, vertexBytes, &data, 0) != D3D::S_OK) {
    Release();
    return false;
  }
  std::memcpy(data, description.vertices.data(), vertexBytes);
  vertexBuffer_->Unlock();
  if (indexBuffer_->Lock(0, indexBytes, &data, 0) != D3D::S_OK) {
    Release();
    return false;
  }
  std::memcpy(data, description.indices.data(), indexBytes);
  indexBuffer_->Unlock();
  // Without a declaration the model still draws through the fixed pipeline.
  if (device->CreateVertexDeclaration(kModelElements, &declaration_) != D3D::S_OK) declaration_ = nullptr;
  vertexCount_ = static_cast<std::uint32_t>(description.vertices.size());
  materials_ = description.materials;
  indices_ = description.indices;
  loadedStates_.clear();
  for (const ModelMaterialDescription& material : materials_) loadedStates_.push_back(material.drawState);
  currentTextures_.assign(materials_.size(), nullptr);
  source_ = VfxVertexBuffer(description.vertices);
  std::copy(description.boundsMinimum, description.boundsMinimum + 3, boundsMinimum_);
  std::copy(description.boundsMaximum, description.boundsMaximum + 3, boundsMaximum_);

  core_ = core;
  SetupBuffersFromSection(vertexBytes, indexBytes);
  return true;
}

void VfxModelResource::SetTexture(std::uint32_t reference, const BaseTexture* texture) {
  if (reference < textures_.size()) textures_[reference] = texture;
}

void VfxModelResource::SetupBuffersFromSection(std::uint32_t vertexBytes, std::uint32_t indexBytes) {
  if (core_ == nullptr) return;
  for (std::size_t i = 0; i < materials_.size(); ++i) {
    const std::uintptr_t vertexBase = core_->MapRegion(vertexBytes, kRegionTag);
    handles_.push_back(core_->CreateBuffer(vertexBase));
    const std::uintptr_t indexBase = core_->MapRegion(indexBytes, kRegionTag);
    handles_.push_back(core_->CreateBuffer(indexBase));
  }
}

std::unique_ptr<VfxModelTextureReplacementInfo> VfxModelResource::CreateTextureReplacementInfo(
    const BaseTexture* texture) const {
  if (texture == nullptr) return nullptr;
  auto info = std::make_unique<VfxModelTextureReplacementInfo>();
  info->texture = texture;
  return info;
}

void VfxModelResource::ApplyTextureReplacement(VfxModelTextureReplacementInfo& info, const BaseTexture* to) {
  (void)ReplaceTexture(info.texture, to);
  info.texture = to;
}

bool VfxModelResource::SetMaterialTexture(std::uint32_t material, std::uint32_t slot,
                                          const BaseTexture* texture) {
  if (slot >= GetMaterialTextureCount(material)) return false;
  currentTextures_[material] = texture;
  return true;
}

std::uint32_t VfxModelResource::GetMaterialTextureCount(std::uint32_t material) const {
  return material < materials_.size() && materials_[material].textureIndex >= 0 ? 1u : 0u;
}

const BaseTexture* VfxModelResource::GetMaterialTexture(std::uint32_t material) const {
  if (material >= materials_.size()) return nullptr;
  if (currentTextures_[material] != nullptr) return currentTextures_[material];
  const std::int32_t reference = materials_[material].textureIndex;
  return reference >= 0 ? textures_[static_cast<std::size_t>(reference)] : nullptr;
}

void VfxModelResource::ResetMaterialTextures() {
  std::fill(currentTextures_.begin(), currentTextures_.end(), nullptr);
}

std::uint32_t VfxModelResource::ReplaceTexture(const BaseTexture* from, const BaseTexture* to) {
  std::uint32_t changed = 0;
  for (const BaseTexture*& texture : textures_)
    if (texture == from) {
      texture = to;
      ++changed;
    }
  for (const BaseTexture*& texture : currentTextures_)
    if (texture != nullptr && texture == from) {
      texture = to;
      ++changed;
    }
  return changed;
}

void VfxModelResource::SetMaterialDrawState(std::uint32_t index, const VfxDrawStateRecord& state) {
  if (index < materials_.size()) materials_[index].drawState = state;
}

void VfxModelResource::ResetMaterialDrawStates() {
  for (std::size_t i = 0; i < materials_.size() && i < loadedStates_.size(); ++i)
    materials_[i].drawState = loadedStates_[i];
}

void VfxModelResource::SetMaterialFlags(std::uint8_t bits, bool on) {
  for (ModelMaterialDescription& material : materials_) {
    if (on)
      material.drawState.flags |= bits;
    else
      material.drawState.flags &= static_cast<std::uint8_t>(~bits);
  }
}

bool VfxModelResource::WriteTexCoords(const std::vector<std::array<float, 2>>& uv) {
  if (vertexBuffer_ == nullptr || uv.size() != source_.GetVertices().size()) return false;
  const auto bytes = static_cast<D3D::UINT>(source_.GetVertices().size() * sizeof(ModelVertex));
  void* data = nullptr;
  if (vertexBuffer_->Lock(0, bytes, &data, 0) != D3D::S_OK || data == nullptr) return false;
  auto* vertices = static_cast<ModelVertex*>(data);
  for (std::size_t i = 0; i < uv.size(); ++i) {
    vertices[i].u = uv[i][0];
    vertices[i].v = uv[i][1];
  }
  vertexBuffer_->Unlock();
  return true;
}

void VfxModelResource::SetControlColor(const float color[4]) {
  controlColor_ = (PackUnit(color[3]) << 24) | (PackUnit(color[0]) << 16) | (PackUnit(color[1]) << 8) |
                  PackUnit(color[2]);
  std::copy(color, color + 4, controlColorVector_);
}

void VfxModelResource::SetBlendMode(std::uint8_t mode) {
  if (mode == 0) return;
  for (ModelMaterialDescription& material : materials_) {
    if (mode == 8)
      material.drawState.flags &= static_cast<std::uint8_t>(~VfxDrawStateRecord::kAlphaTest);
    else
      material.drawState.flags |= VfxDrawStateRecord::kAlphaTest;
    material.drawState.blendMode = mode;
  }
}

void VfxModelResource::SetCullMode(std::uint8_t mode) {
  for (ModelMaterialDescription& material : materials_) material.drawState.cullMode = mode;
}

const VfxTexture* VfxModelResource::MaterialTexture(std::size_t material) const {
  const BaseTexture* texture = GetMaterialTexture(static_cast<std::uint32_t>(material));
  return texture != nullptr ? texture->GetVfxTexture() : nullptr;
}

void VfxModelResource::SetMaterialState(D3D::IDirect3DDevice9* device,
                                        const VfxDrawStateRecord& state) const {
  if (addressMode_ != 0) {
    device->SetSamplerState(0, D3D::D3DSAMP_ADDRESSU, addressMode_);
    device->SetSamplerState(0, D3D::D3DSAMP_ADDRESSV, addressMode_);
  }
  static constexpr D3D::DWORD kCull[] = {DeviceCodes::kCullNone, DeviceCodes::kCullClockwise,
                                         DeviceCodes::kCullCounterClockwise};
  device->SetRenderState(D3D::D3DRS_CULLMODE, kCull[state.cullMode < 3 ? state.cullMode : 0]);
  const bool blend = state.blendMode == 1 || state.blendMode == 2;
  device->SetRenderState(D3D::D3DRS_ALPHABLENDENABLE, blend ? 1 : 0);
  if (blend) {
    device->SetRenderState(D3D::D3DRS_SRCBLEND, DeviceCodes::kBlendSourceAlpha);
    device->SetRenderState(D3D::D3DRS_DESTBLEND, state.blendMode == 2
                                                     ? DeviceCodes::kBlendOne
                                                     : DeviceCodes::kBlendInverseSourceAlpha);
  }
}

void VfxModelResource::Draw(D3D::IDirect3DDevice9* device, const Draw::ShaderManager* shaders,
                            const VfxDrawStateRecord* forced) const {
  if (device == nullptr || vertexBuffer_ == nullptr) return;
  if (shaders != nullptr && declaration_ != nullptr && shaders->HasBuiltinMaterials())
    DrawWithMaterials(device, *shaders, forced);
  else
    DrawFixedFunction(device, forced);
}

void VfxModelResource::DrawWithMaterials(D3D::IDirect3DDevice9* device, const Draw::ShaderManager& shaders,
                                         const VfxDrawStateRecord* forced) const {
  const Draw::VfxDrawState& state = Draw::VfxDrawState::Instance();
  const Math::Matrix worldView = Product(world_, state.camera.view);
  const Math::Matrix worldViewProjection = Product(worldView, state.camera.projection);
  const Draw::ShaderParameterRegistry& registry = Draw::ShaderParameterRegistry::Instance();
  const Math::Matrix* textureMatrix = registry.GetMatrix("textureMatrix0");
  const float* uvOffset = registry.GetVector("uvofs0");
  static constexpr float kNoBoxOffset[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  static constexpr float kNoBoxScale[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  static constexpr float kNoUvOffset[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  device->SetVertexDeclaration(declaration_);
  device->SetStreamSource(0, vertexBuffer_, 0, sizeof(ModelVertex));
  device->SetIndices(indexBuffer_);
  device->SetRenderState(D3D::D3DRS_LIGHTING, 0);
  device->SetRenderState(D3D::D3DRS_FOGENABLE, 0);  // the programs fog
  for (std::size_t i = 0; i < materials_.size(); ++i) {
    const ModelMaterialDescription& material = materials_[i];
    const VfxTexture* bound = MaterialTexture(i);
    const bool textured = bound != nullptr && bound->GetTexture() != nullptr;
    const Draw::VfxMaterialResource& program = shaders.GetMaterial(textured ? 0 : 1);
    device->SetVertexShader(program.GetVertexProgram()->GetShader());
    device->SetPixelShader(program.GetPixelProgram()->GetShader());
    SetVertexMatrix(device, program, "worldViewProjMatrix", worldViewProjection);
    SetVertexMatrix(device, program, "worldViewMatrix", worldView);
    SetVertexMatrix(device, program, "worldMatrix", world_);
    SetVertexMatrix(device, program, "textureMatrix0",
                    textureMatrix != nullptr ? *textureMatrix : Draw::IdentityMatrix());
    SetVertexVector(device, program, "uvofs0", uvOffset != nullptr ? uvOffset : kNoUvOffset);
    SetVertexVector(device, program, "controlColor", controlColorVector_);
    SetVertexVector(device, program, "ModelBBoxOffSet", kNoBoxOffset);
    SetVertexVector(device, program, "ModelBBoxScale", kNoBoxScale);
    SetVertexVector(device, program, Draw::kFogColourParameter, state.fogColour);
    SetVertexVector(device, program, Draw::kFogParameter, state.fogParameters);
    if (textured) {
      const int sampler = program.FindPixelConstant("_sampler_00");
      device->SetTexture(static_cast<D3D::DWORD>(sampler >= 0 ? sampler : 0), bound->GetTexture());
    }
    SetMaterialState(device, forced != nullptr ? *forced : material.drawState);
    device->DrawIndexedPrimitive(D3D::D3DPT_TRIANGLELIST, 0, 0, vertexCount_, material.firstIndex,
                                 material.indexCount / 3);
  }
  device->SetTexture(0, nullptr);
  device->SetVertexShader(nullptr);
  device->SetPixelShader(nullptr);
  device->SetVertexDeclaration(nullptr);
}

void VfxModelResource::DrawFixedFunction(D3D::IDirect3DDevice9* device,
                                         const VfxDrawStateRecord* forced) const {
  const Draw::VfxDrawState& state = Draw::VfxDrawState::Instance();
  const D3D::D3DMATRIX world = ToD3D(world_);
  const D3D::D3DMATRIX view = ToD3D(state.camera.view);
  const D3D::D3DMATRIX projection = ToD3D(state.camera.projection);
  device->SetTransform(D3D::D3DTS_WORLD, &world);
  device->SetTransform(D3D::D3DTS_VIEW, &view);
  device->SetTransform(D3D::D3DTS_PROJECTION, &projection);
  device->SetVertexShader(nullptr);
  device->SetPixelShader(nullptr);
  device->SetFVF(kModelFvf);
  device->SetStreamSource(0, vertexBuffer_, 0, sizeof(ModelVertex));
  device->SetIndices(indexBuffer_);
  device->SetRenderState(D3D::D3DRS_LIGHTING, 0);
  device->SetRenderState(D3D::D3DRS_TEXTUREFACTOR, controlColor_);
  ApplyDrawStateFog(device);
  device->SetTextureStageState(0, D3D::D3DTSS_COLOROP, D3D::D3DTOP_MODULATE);
  device->SetTextureStageState(0, D3D::D3DTSS_COLORARG1, D3D::D3DTA_TEXTURE);
  device->SetTextureStageState(0, D3D::D3DTSS_COLORARG2, D3D::D3DTA_TFACTOR);
  device->SetTextureStageState(0, D3D::D3DTSS_ALPHAOP, D3D::D3DTOP_MODULATE);
  device->SetTextureStageState(0, D3D::D3DTSS_ALPHAARG1, D3D::D3DTA_TEXTURE);
  device->SetTextureStageState(0, D3D::D3DTSS_ALPHAARG2, D3D::D3DTA_TFACTOR);
  device->SetTextureStageState(1, D3D::D3DTSS_COLOROP, D3D::D3DTOP_DISABLE);
  for (std::size_t i = 0; i < materials_.size(); ++i) {
    const ModelMaterialDescription& material = materials_[i];
    const VfxTexture* bound = MaterialTexture(i);
    device->SetTexture(0, bound != nullptr ? bound->GetTexture() : nullptr);
    SetMaterialState(device, forced != nullptr ? *forced : material.drawState);
    device->DrawIndexedPrimitive(D3D::D3DPT_TRIANGLELIST, 0, 0, vertexCount_, material.firstIndex,
                                 material.indexCount / 3);
  }
  device->SetTexture(0, nullptr);
  EndDrawStateFog(device);
}

}  // namespace YORB::Ulka::Engine::UlkaVfx::Model
