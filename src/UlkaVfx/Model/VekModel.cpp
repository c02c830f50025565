#include "src/UlkaVfx/Model/VekModel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "src/UlkaVfx/Draw/ShaderManager.h"
#include "src/UlkaVfx/Draw/VfxDrawState.h"
#include "src/UlkaVfx/Draw/VfxLightBlock.h"
#include "src/UlkaVfx/Model/DeviceCodes.h"
#include "src/UlkaVfx/Model/ModelRenderer.h"

namespace D3D = Platform::D3D9;

namespace YORB::Ulka::Engine::UlkaVfx::Model {

namespace {

constexpr const char* kTextureMatrices[] = {"textureMatrix0", "textureMatrix1", "textureMatrix2",
                                            "textureMatrix3"};

// The model vertex's elements as the effect models describe them: position,
// normal and texture coordinates (render-interface component type, offset,
// count, usage).
struct ModelVertexElement {
  std::uint8_t type;
  std::uint16_t offset;
  std::uint8_t count;
  std::uint8_t usage;
};
constexpr ModelVertexElement kModelVertexElements[] = {{1, 0, 3, 0}, {1, 12, 3, 1}, {1, 24, 2, 2}};

}  // namespace

bool VekModel::Load(const VekModelDescription& description) {
  SetExtraMemory(0);
  SetResourceId(description.id);
  kind_ = description.kind;
  materialFlags_ = 0;
  model_.reset();
  animation_.reset();
  instance_.reset();
  if (description.model == nullptr) return false;
  std::unique_ptr<VfxModelResource> model(new (std::nothrow) VfxModelResource());
  if (!model || !model->Load(description.device, *description.model, description.core)) return false;
  // Each texture reference binds its resource, or the fallback where none
  // was found.
  for (std::uint32_t i = 0; i < model->GetTextureCount(); ++i) {
    const BaseTexture* texture = i < description.textures.size() ? description.textures[i] : nullptr;
    model->SetTexture(i, texture != nullptr ? texture : description.fallback);
  }
  // The animation and instance sections, when the model has them; either
  // one damaged stops the load (the model stays empty).
  std::unique_ptr<VfxAnimationResource> animation;
  if (description.animationSection != nullptr) {
    animation.reset(new (std::nothrow) VfxAnimationResource());
    if (!animation || !animation->LoadFromSection(description.animationSection, description.animationSize))
      return false;
  }
  std::unique_ptr<VfxModelInstanceResource> instance;
  if (description.instanceSection != nullptr) {
    instance.reset(new (std::nothrow) VfxModelInstanceResource());
    if (!instance || !instance->LoadFromSection(description.instanceSection, description.instanceSize))
      return false;
  }
  device_ = description.device;
  animation_ = std::move(animation);
  instance_ = std::move(instance);
  AddExtraMemory(static_cast<std::uint32_t>(sizeof(VfxModelResource) +
                                            description.model->vertices.size() * sizeof(ModelVertex) * 2 +
                                            description.model->indices.size() * sizeof(std::uint16_t)));
  model_ = std::move(model);
  return true;
}

void VekModel::SetWorldAndLights(const Dw::Renderer::LightSet* lightSet, const Math::Matrix& world) {
  if (model_) model_->SetWorldMatrix(world);
  if (lightSet != nullptr) Draw::SetLights(Draw::VfxLightBlock::Instance(), lightSet);
}

void VekModel::DrawWithMaterial(std::uint32_t index) {
  if (!model_ || index >= model_->GetMaterialCount()) return;
  const VfxDrawStateRecord state = model_->GetMaterialDrawState(index);
  model_->Draw(device_, shaders_, &state);
}

void VekModel::Draw() {
  if (model_) model_->Draw(device_, shaders_);
}

std::size_t VekModel::DrawOnRenderLayer(const Draw::EffectModelDraw& draw) const {
  if (!model_) return 0;
  const std::vector<ModelVertex>& vertices = model_->GetSourceVertices();
  const std::vector<std::uint16_t>& indices = model_->GetSourceIndices();
  if (model_->GetMaterialCount() == 0)
    return DrawTrianglesOnRenderLayer(vertices, indices.data(), indices.size(), draw.world, draw.color,
                                      draw.blend, draw.texture, draw.lights);
  std::size_t drawn = 0;
  for (std::uint32_t m = 0; m < model_->GetMaterialCount(); ++m) {
    // The load checked every material's range against the indices.
    const ModelMaterialDescription& material = model_->GetMaterialDescription(m);
    Dw::RenderInterface::BaseTexture* texture = draw.texture;
    if (texture == nullptr) {
      const BaseTexture* own = model_->GetMaterialTexture(m);
      const VfxTexture* vfx = own != nullptr ? own->GetVfxTexture() : nullptr;
      texture = vfx != nullptr ? vfx->GetLayerTexture() : nullptr;
    }
    drawn += DrawTrianglesOnRenderLayer(vertices, indices.data() + material.firstIndex, material.indexCount,
                                        draw.world, draw.color, draw.blend, texture, draw.lights);
  }
  return drawn;
}

void VekModel::SetControlColor(const float color[4]) {
  if (!model_) return;
  model_->SetControlColor(color);
  if (model_->GetMaterialCount() != 0)
    Draw::ShaderParameterRegistry::Instance().SetVector("controlColor", color);
}

void VekModel::SetBlendMode(std::uint8_t mode) {
  if (model_) model_->SetBlendMode(mode);
}

void VekModel::SetCullMode(std::uint8_t mode) {
  if (model_) model_->SetCullMode(mode);
}

void VekModel::SetTextureAddressMode(std::uint32_t mode) {
  if (model_) model_->SetTextureAddressMode(mode);
}

void VekModel::SetTexture(std::uint32_t material, std::uint32_t slot, const BaseTexture* texture) {
  if (model_) (void)model_->SetMaterialTexture(material, slot, texture);
}

void VekModel::SetTextureAll(std::uint32_t slot, const BaseTexture* texture) {
  if (!model_) return;
  for (std::uint32_t i = 0; i < model_->GetMaterialCount(); ++i)
    (void)model_->SetMaterialTexture(i, slot, texture);
}

const VfxDrawStateRecord* VekModel::GetMaterialDrawState(std::uint32_t index) {
  if (!model_ || index >= model_->GetMaterialCount()) return nullptr;
  return &model_->GetMaterialDrawState(index);
}

void VekModel::SetMaterialDrawState(std::uint32_t index, std::int32_t value, const IDrawStateSource& source) {
  if (model_ && index < model_->GetMaterialCount())
    model_->SetMaterialDrawState(index, source.GetDrawState(value));
}

void VekModel::ResetMaterials() {
  if (!model_) return;
  model_->ResetMaterialDrawStates();
  model_->ResetMaterialTextures();
}

std::uint32_t VekModel::GetVertexElementCount(std::uint32_t material) const {
  return model_ && material < model_->GetMaterialCount()
             ? static_cast<std::uint32_t>(std::size(kModelVertexElements))
             : 0;
}

const void* VekModel::GetVertexElements(std::uint32_t material) const {
  return GetVertexElementCount(material) != 0 ? kModelVertexElements : nullptr;
}

void VekModel::ResetTextures() {
  if (model_) model_->ResetMaterialTextures();
}

void VekModel::ProjectTexCoords(const Math::Matrix& a, const Math::Matrix& b, float scale) {
  if (!model_) return;
  // M = a . b (row vectors); each vertex's texture coordinates become its
  // projected position mapped to 0 .. 1, pushed along its normal (through a)
  // times the scale, in double precision.
  double m[4][4] = {};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      for (int k = 0; k < 4; ++k) m[r][c] += static_cast<double>(a.m[r][k]) * b.m[k][c];
  const std::vector<ModelVertex>& vertices = model_->GetSourceVertices();
  std::vector<std::array<float, 2>> uv;
  uv.reserve(vertices.size());
  for (const ModelVertex& v : vertices) {
    const double p[4] = {v.x, v.y, v.z, 1.0};
    double q[4] = {};
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 4; ++r) q[c] += p[r] * m[r][c];
    const double w = q[3] != 0.0 ? q[3] : 1.0;
    const double rx = q[0] / w * 0.5, ry = q[1] / w * 0.5;
    const double n[3] = {v.nx, v.ny, v.nz};
    double nx = 0.0, ny = 0.0;
    for (int r = 0; r < 3; ++r) {
      nx += n[r] * a.m[r][0];
      ny += n[r] * a.m[r][1];
    }
    uv.push_back({static_cast<float>(rx + 0.5 + nx * scale), static_cast<float>(ry + 0.5 + ny * scale)});
  }
  (void)model_->WriteTexCoords(uv);
}

void VekModel::SetTextureMatrices(const Math::Matrix& matrix) {
  if (!model_ || model_->GetMaterialCount() == 0) return;
  Draw::ShaderParameterRegistry& registry = Draw::ShaderParameterRegistry::Instance();
  for (const char* name : kTextureMatrices) registry.SetMatrix(name, matrix);
}

void VekModel::GetBounds(Math::Vector& minimum, Math::Vector& maximum) const {
  if (!model_) {
    minimum = maximum = Math::Vector{0.0f, 0.0f, 0.0f, 1.0f};
    return;
  }
  const float* lo = model_->GetBoundsMinimum();
  const float* hi = model_->GetBoundsMaximum();
  minimum = Math::Vector{lo[0], lo[1], lo[2], 1.0f};
  maximum = Math::Vector{hi[0], hi[1], hi[2], 1.0f};
}

Math::Matrix VekModel::GetRootMatrix() const {
  return model_ ? model_->GetWorldMatrix() : Draw::IdentityMatrix();
}

void VekModel::GetCenter(Math::Vector& out) const {
  Math::Vector minimum, maximum;
  GetBounds(minimum, maximum);
  out = Math::Vector{(minimum.x + maximum.x) * 0.5f, (minimum.y + maximum.y) * 0.5f,
                     (minimum.z + maximum.z) * 0.5f, 1.0f};
}

bool VekModel::UsesTexture(const BaseTexture* texture) const {
  if (!model_ || texture == nullptr || texture->IsPlaceholder()) return false;
  for (std::uint32_t i = 0; i < model_->GetTextureCount(); ++i)
    if (model_->GetTexture(i) == texture) return true;
  return false;
}

std::unique_ptr<ModelTextureReplacementInfo> VekModel::CreateTextureReplacement(const BaseTexture* texture) {
  if (!model_ || texture == nullptr || texture->IsPlaceholder()) return nullptr;
  std::unique_ptr<VfxModelTextureReplacementInfo> info = model_->CreateTextureReplacementInfo(texture);
  if (!info) return nullptr;
  return std::make_unique<TextureReplacementInfo>(std::move(info));
}

void VekModel::ApplyTextureReplacement(ModelTextureReplacementInfo* info, const BaseTexture* texture) {
  auto* replacement = dynamic_cast<TextureReplacementInfo*>(info);
  if (!model_ || replacement == nullptr || texture == nullptr || texture->IsPlaceholder()) return;
  model_->ApplyTextureReplacement(replacement->GetInfo(), texture);
}

void VekModel::SetMaterialFlagBit3(bool on) {
  if (model_) model_->SetMaterialFlags(VfxDrawStateRecord::kFlagBit3, on);
}

void VekModel::SetDepthOffsetMatrix(const Math::Matrix& matrix) {
  if (model_ && model_->GetMaterialCount() != 0)
    Draw::ShaderParameterRegistry::Instance().SetMatrix("depthOffSetWVPMatrix", matrix);
}

void VekModel::SetMaterialFlagBit7(bool on) {
  if (model_) model_->SetMaterialFlags(VfxDrawStateRecord::kFlagBit7, on);
}

void VekModel::ApplyFog(float scale) {
  if (!model_ || fogSource_ == nullptr) return;
  const float fog[4] = {fogSource_->first, fogSource_->second, fogSource_->third * scale, 0.0f};
  for (std::uint32_t i = 0; i < model_->GetMaterialCount(); ++i) {
    VfxDrawStateRecord state = model_->GetMaterialDrawState(i);
    std::copy(fog, fog + 4, state.fogParameters);
    model_->SetMaterialDrawState(i, state);
  }
  static constexpr float kNoFogColour[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  Draw::ShaderParameterRegistry::Instance().SetVector(Draw::kFogColourParameter, kNoFogColour);
}

std::uint32_t VekModel::CloneVertexBuffers(std::vector<std::unique_ptr<VfxVertexBuffer>>& list) const {
  if (!model_) return 0;
  std::unique_ptr<VfxVertexBuffer> clone = model_->GetVertexBufferSource().CreateClone();
  if (!clone) return 0;
  list.push_back(std::move(clone));
  return 1;
}

VekDummyModel::VekDummyModel(std::uint8_t category) : BaseModel(category) {
  SetFlags(kPlaceholder);
  matrix_.SetIdentity();
  defaultState_.blendMode = 8;
  // Corners by bits: bit 0 x, bit 1 y, bit 2 z (0 minimum, 1 maximum).
  static constexpr int kFaces[6][4] = {{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                       {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}};
  const auto corner = [](int c, float out[3]) {
    for (int axis = 0; axis < 3; ++axis) out[axis] = (c >> axis & 1) != 0 ? 0.5f : -0.5f;
  };
  for (int face = 0; face < 6; ++face) {
    // The normal: from the first corner's neighbour across bit (face / 2)
    // towards the first corner.
    float first[3], across[3], normal[3];
    corner(kFaces[face][0], first);
    corner(kFaces[face][0] ^ (1 << (face / 2)), across);
    float length = 0.0f;
    for (int axis = 0; axis < 3; ++axis) {
      normal[axis] = first[axis] - across[axis];
      length += normal[axis] * normal[axis];
    }
    for (float& n : normal) n /= std::sqrt(length);
    for (int k = 0; k < 4; ++k) {
      float p[3];
      corner(kFaces[face][k], p);
      vertices_[static_cast<std::size_t>(face * 4 + k)] = {p[0],      p[1], p[2], normal[0], normal[1],
                                                           normal[2], 1.0f, 0.0f, 0.0f};
    }
  }
}

std::size_t VekDummyModel::DrawOnRenderLayer(const Draw::EffectModelDraw& draw) const {
  std::vector<ModelVertex> vertices;
  vertices.reserve(kVertexCount);
  for (const Vertex& v : vertices_) vertices.push_back({v.x, v.y, v.z, v.nx, v.ny, v.nz, v.u, v.v});
  // Each face's four corners as two triangles.
  std::vector<std::uint16_t> indices;
  for (std::uint16_t face = 0; face < kVertexCount / 4; ++face) {
    const auto first = static_cast<std::uint16_t>(face * 4);
    for (std::uint16_t k : {0, 1, 2, 0, 2, 3}) indices.push_back(static_cast<std::uint16_t>(first + k));
  }
  return DrawTrianglesOnRenderLayer(vertices, indices.data(), indices.size(), draw.world, draw.color,
                                    draw.blend, nullptr, draw.lights);
}

void VekDummyModel::Draw() {
  if (device_ == nullptr) return;
  defaultState_ = VfxDrawStateRecord{};
  defaultState_.blendMode = 8;
  const Draw::VfxDrawState& state = Draw::VfxDrawState::Instance();
  D3D::D3DMATRIX world{}, view{}, projection{};
  std::memcpy(&world, &matrix_, sizeof world);
  std::memcpy(&view, &state.camera.view, sizeof view);
  std::memcpy(&projection, &state.camera.projection, sizeof projection);
  device_->SetTransform(D3D::D3DTS_WORLD, &world);
  device_->SetTransform(D3D::D3DTS_VIEW, &view);
  device_->SetTransform(D3D::D3DTS_PROJECTION, &projection);
  device_->SetVertexShader(nullptr);
  device_->SetPixelShader(nullptr);
  device_->SetTexture(0, nullptr);
  device_->SetRenderState(D3D::D3DRS_LIGHTING, 0);
  device_->SetRenderState(D3D::D3DRS_CULLMODE, DeviceCodes::kCullNone);
  device_->SetRenderState(D3D::D3DRS_ALPHABLENDENABLE, 0);
  device_->SetRenderState(D3D::D3DRS_ZENABLE, 1);
  device_->SetTextureStageState(0, D3D::D3DTSS_COLOROP, D3D::D3DTOP_SELECTARG2);
  device_->SetTextureStageState(0, D3D::D3DTSS_COLORARG2, D3D::D3DTA_DIFFUSE);
  // Position, normal, point size and one texture coordinate pair.
  device_->SetFVF(D3D::D3DFVF_XYZ | D3D::D3DFVF_NORMAL | D3D::D3DFVF_PSIZE | D3D::D3DFVF_TEX1);
  // The faces' quads as two triangles each (corners 0, 1, 2 and 0, 2, 3).
  std::vector<Vertex> triangles;
  triangles.reserve(36);
  for (std::size_t face = 0; face < 6; ++face)
    for (int k : {0, 1, 2, 0, 2, 3}) triangles.push_back(vertices_[face * 4 + static_cast<std::size_t>(k)]);
  device_->DrawPrimitiveUP(D3D::D3DPT_TRIANGLELIST, 12, triangles.data(), sizeof(Vertex));
  D3D::D3DMATRIX identity{};
  for (int i = 0; i < 4; ++i) identity.m[i][i] = 1.0f;
  device_->SetTransform(D3D::D3DTS_WORLD, &identity);
  defaultState_ = VfxDrawStateRecord{};
  defaultState_.blendMode = 8;
}

void VekDummyModel::SetBlendMode(std::uint8_t) {
  defaultState_.flags &= static_cast<std::uint8_t>(~VfxDrawStateRecord::kAlphaTest);
  defaultState_.blendMode = 8;
}

const VfxDrawStateRecord* VekDummyModel::GetMaterialDrawState(std::uint32_t) {
  defaultState_ = VfxDrawStateRecord{};
  defaultState_.blendMode = 8;
  return &defaultState_;
}

void VekDummyModel::GetBounds(Math::Vector& minimum, Math::Vector& maximum) const {
  minimum = Math::Vector{-0.5f, -0.5f, -0.5f, 1.0f};
  maximum = Math::Vector{0.5f, 0.5f, 0.5f, 1.0f};
}

void VekDummyModel::SetMaterialFlagBit3(bool on) {
  if (on)
    defaultState_.flags |= VfxDrawStateRecord::kFlagBit3;
  else
    defaultState_.flags &= static_cast<std::uint8_t>(~VfxDrawStateRecord::kFlagBit3);
}

void VekDummyModel::SetDepthOffsetMatrix(const Math::Matrix& matrix) {
  Draw::ShaderParameterRegistry::Instance().SetMatrix("depthOffSetWVPMatrix", matrix);
}

}  // namespace YORB::Ulka::Engine::UlkaVfx::Model
