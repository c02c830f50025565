#include "src/UlkaVfx/Draw/RadialBlur.h"

#include <cstring>

#include "platform/D3D9/D3D9Device.h"
#include "src/Dw/Debug/ScreenDebug.h"
#include "src/Dw/Device/RenderStateCache.h"
#include "src/Dw/Device/Shaders.h"
#include "src/Dw/Device/Texture.h"
#include "src/Dw/Display/DefaultShader.h"
#include "src/Dw/Display/ImmediateLayer.h"
#include "src/Dw/Display/RenderScene.h"
#include "src/Dw/Display/RenderStateSetters.h"
#include "src/Dw/Display/RenderTargetCopy.h"
#include "src/UlkaVfx/Draw/DefaultProgramRestore.h"
#include "src/UlkaVfx/Draw/RadialBlurPrograms.h"

namespace RI = YORB::Ulka::Engine::Dw::RenderInterface;

namespace YORB::Ulka::Engine::UlkaVfx::Draw {

namespace GRC = RI::GRC;

namespace {

constexpr int kPassProgram = 2;
constexpr std::uint32_t kAllChannels = 15;
constexpr std::uint32_t kCullNone = 0;

// What the pass changes, as it found it.
struct SavedPassState {
  Math::Matrix transforms[3];
  RI::RenderStateRecords states;
  RI::ShaderBindings shaders;
  bool lighting = false;
  std::uint8_t stencil = 0;
  std::uint32_t colourWriteMask = kAllChannels;

  void Capture() {
    for (int slot = 0; slot < 3; ++slot) transforms[slot] = GRC::GetTransform(slot);
    const RI::ImmediateState& immediate = GRC::GetImmediateState();
    states = immediate.states;
    shaders = immediate.shaders;
    lighting = GRC::IsLightingEnabled();
    const RI::ExtraStateRecords& extra = GRC::GetExtraStateRecords();
    stencil = extra.stencilEnabled;
    colourWriteMask = extra.colourWriteMask;
  }
};

void SetPassState() {
  GRC::SetAlphaToCoverage(false);
  GRC::GetImmediateState().states.alphaToCoverage = 0;
  GRC::SetDepthTest(false);
  GRC::SetAlphaBlend(false);
  GRC::SetDepthWrite(false);
  GRC::SetAlphaTest(false);
  GRC::SetStencilEnabled(false);
  GRC::SetColorWriteMask(kAllChannels);
  GRC::SetLightingEnabled(false);
  GRC::SetCullMode(kCullNone);
  GRC::SetDefaultVertexShader(kPassProgram);
  GRC::SetDefaultPixelShader(kPassProgram);
  Math::Matrix identity;
  identity.SetIdentity();
  for (int slot = 0; slot < 3; ++slot) GRC::SetTransform(slot, identity);
}

// Everything the pass set goes back, the alpha-to-coverage switch, stencil,
// colour mask and programs included: later passes of the frame draw with the
// state they set up before the post effects.
void Restore(const SavedPassState& saved) {
  GRC::SetCullMode(saved.states.cull);
  GRC::SetDepthTest(saved.states.depthTest != 0);
  GRC::SetDepthWrite(saved.states.depthWrite != 0);
  GRC::SetAlphaBlend(saved.states.alphaBlend != 0);
  GRC::SetAlphaTest(saved.states.alphaTest != 0);
  GRC::SetLightingEnabled(saved.lighting);
  GRC::SetStencilEnabled(saved.stencil != 0);
  GRC::SetColorWriteMask(saved.colourWriteMask);
  if (saved.states.alphaToCoverage != 0) {
    GRC::SetAlphaToCoverage(true);
    GRC::GetImmediateState().states.alphaToCoverage = 1;
  }
  RestorePrograms(saved.shaders);
  for (int slot = 0; slot < 3; ++slot) GRC::SetTransform(slot, saved.transforms[slot]);
}

}  // namespace

RadialBlurShader::RadialBlurShader() {
  state_.textureMatrix.SetIdentity();
}

RadialBlurShader::~RadialBlurShader() {
  ReleasePrograms();
}

void RadialBlurShader::ReleasePrograms() {
  for (Variant& variant : variants_) {
    delete variant.vertex;
    delete variant.pixel;
    variant = Variant{};
  }
  delete parameterTexture_;
  parameterTexture_ = nullptr;
  initialized_ = false;
}

namespace {

// A 1x1 A8R8G8B8 texture holding the texel bytes in memory order.
RI::BaseTexture* MakeParameterTexture() {
  constexpr std::uint32_t kFormatArgb = 4;
  constexpr std::uint32_t kPoolManaged = 2;
  constexpr std::uint8_t kTexel[4] = {255, 128, 128, 128};
  RI::BaseTexture* texture = RI::BaseTexture::Create(1, 1, 1, 0, kFormatArgb, kPoolManaged);
  if (texture == nullptr || texture->GetTexture2D() == nullptr) {
    delete texture;
    return nullptr;
  }
  Platform::D3D9::D3DLOCKED_RECT locked{};
  if (texture->GetTexture2D()->LockRect(0, &locked, nullptr, 0) == Platform::D3D9::S_OK) {
    std::memcpy(locked.pBits, kTexel, sizeof kTexel);
    texture->GetTexture2D()->UnlockRect(0);
  }
  return texture;
}

}  // namespace

bool RadialBlurShader::Initialize() {
  ReleasePrograms();
  for (std::uint8_t i = 0; i < RadialBlurState::kVariantCount; ++i) {
    const RadialBlurProgram program = BuildRadialBlurProgram(i);
    Variant& variant = variants_[i];
    variant.vertex = RI::VertexShader::Create(program.vertex.data());
    variant.pixel = RI::PixelShader::Create(
        program.pixel.data(), static_cast<std::uint32_t>(program.pixel.size() * sizeof(std::uint32_t)));
    if (variant.vertex == nullptr || variant.pixel == nullptr) {
      ReleasePrograms();
      return false;
    }
    const RI::ShaderConstantTable& vertexTable = variant.vertex->GetConstantTable();
    const RI::ShaderConstantTable& pixelTable = variant.pixel->GetConstantTable();
    variant.vertexMatrix = vertexTable.Find("mTextureMatrix");
    variant.vertexBlur = vertexTable.Find("vBlurParam");
    variant.vertexColor = vertexTable.Find("vColor");
    variant.pixelBlur = pixelTable.Find("vBlurParam");
    variant.pixelScale = pixelTable.Find("vTextureScaleParam");
    const int blurSampler = pixelTable.Find("radialBlurSampler");
    const int parameterSampler = pixelTable.Find("parameterSampler");
    if (blurSampler != 0)
      variant.blurSampler = static_cast<std::uint8_t>(pixelTable.GetRegister(blurSampler));
    if (parameterSampler != 0)
      variant.parameterSampler = static_cast<std::uint8_t>(pixelTable.GetRegister(parameterSampler));
  }
  parameterTexture_ = MakeParameterTexture();
  initialized_ = true;
  return true;
}

std::uint8_t RadialBlurShader::GetBlurSampler(std::uint8_t variant) const {
  return variant < RadialBlurState::kVariantCount ? variants_[variant].blurSampler : kNoSampler;
}

std::uint8_t RadialBlurShader::GetParameterSampler(std::uint8_t variant) const {
  return variant < RadialBlurState::kVariantCount ? variants_[variant].parameterSampler : kNoSampler;
}

void RadialBlurShader::BindVariant(const Variant& variant) const {
  GRC::SetVertexShader(variant.vertex);
  GRC::SetPixelShader(variant.pixel);
  RI::RenderStateCache* cache = RI::RenderStateCache::GetInstance();
  if (cache == nullptr) return;
  const RI::ShaderConstantTable& vertexTable = variant.vertex->GetConstantTable();
  const RI::ShaderConstantTable& pixelTable = variant.pixel->GetConstantTable();
  constexpr int kMatrixRegisters = 4;
  if (variant.vertexColor != 0)
    cache->SetVertexShaderConstantF(vertexTable.GetRegister(variant.vertexColor), state_.color, 1);
  if (variant.vertexMatrix != 0)
    cache->SetVertexShaderConstantF(vertexTable.GetRegister(variant.vertexMatrix),
                                    &state_.textureMatrix.m[0][0], kMatrixRegisters);
  if (variant.vertexBlur != 0)
    cache->SetVertexShaderConstantF(vertexTable.GetRegister(variant.vertexBlur), state_.blurParam, 1);
  if (variant.pixelBlur != 0)
    cache->SetPixelShaderConstantF(pixelTable.GetRegister(variant.pixelBlur), state_.blurParam, 1);
  if (variant.pixelScale != 0)
    cache->SetPixelShaderConstantF(pixelTable.GetRegister(variant.pixelScale), state_.textureScale, 1);
}

bool RadialBlurShader::IsActive() const {
  return state_.active != 0 && state_.color[3] > 0.0f;
}

void RadialBlurShader::DrawThroughRenderInterface(RI::BaseTexture* target, RI::BaseTexture* input,
                                                  RI::BaseTexture* work) {
  constexpr std::uint32_t kLinear = 2;
  constexpr int kBlurStage = 0;
  if (target == nullptr || input == nullptr) return;
  RI::BaseTexture* source = input;
  if (target == input) {
    if (work == nullptr) return;
    GRC::CopySurface(input->GetLevel0Surface(), nullptr, work->GetLevel0Surface(), nullptr, 0);
    source = work;
  } else {
    GRC::CopySurface(input->GetLevel0Surface(), nullptr, target->GetLevel0Surface(), nullptr, 0);
  }
  RI::RenderTargetSet& targets = RI::RenderTargetSet::Current();
  targets.colour[0] = target->GetLevel0Surface();
  targets.depth = nullptr;
  RI::BeginScene(1, 0);
  const Variant* variant =
      initialized_ && state_.variant < RadialBlurState::kVariantCount ? &variants_[state_.variant] : nullptr;
  const int blurStage = variant != nullptr ? variant->blurSampler : kBlurStage;
  if (variant != nullptr) BindVariant(*variant);
  if (blurStage != kNoSampler) {
    GRC::SetTexture(blurStage, source);
    GRC::SetSamplerFilter(blurStage, kLinear, kLinear, kLinear, 0);
  }
  RI::BaseTexture* parameter = state_.customTexture != nullptr
                                   ? static_cast<RI::BaseTexture*>(const_cast<void*>(state_.customTexture))
                                   : parameterTexture_;
  if (variant != nullptr && variant->parameterSampler != kNoSampler && parameter != nullptr) {
    constexpr std::uint32_t kFirstAddressMode = 3;
    const int stage = variant->parameterSampler;
    // A custom texture is a render-interface texture handed in by the module.
    GRC::SetTexture(stage, parameter);
    GRC::SetSamplerAddress(stage, kFirstAddressMode, kFirstAddressMode, 0, 7);
    GRC::SetSamplerFilter(stage, kLinear, kLinear, kLinear, 0);
    GRC::SetSamplerAddress(stage, state_.parameterAddress, state_.parameterAddress, 0, 7);
  }
  GRC::SetAlphaBlend(true);
  if (state_.useMesh == 0)
    GRC::DrawScreenQuad();
  else if (state_.mesh != nullptr)
    DrawMesh(*static_cast<const RadialBlurMesh*>(state_.mesh));
  RI::EndScene(1, 0);
  GRC::SetAlphaBlend(false);
  if (blurStage != kNoSampler) GRC::SetTexture(blurStage, nullptr);
}

void RadialBlurShader::DrawMesh(const RadialBlurMesh& mesh) {
  if (mesh.meshVertexBuffer == nullptr || mesh.meshIndexBuffer == nullptr || mesh.meshVertexCount == 0 ||
      mesh.meshPrimitiveCount == 0)
    return;
  // Whatever the stream and index records say, the mesh's buffers must reach
  // the device.
  RI::ImmediateState& immediate = GRC::GetImmediateState();
  immediate.streams[0] = RI::StreamRecord{};
  immediate.indexBuffer = nullptr;
  GRC::SetCullMode(kCullNone);
  GRC::SetStreamSource(0, mesh.meshVertexBuffer, 0, mesh.meshStride);
  GRC::SetIndexBuffer(mesh.meshIndexBuffer);
  GRC::ApplyVertexStreams(mesh.meshDeclaration);
  // A strip of n triangles takes n + 2 indices.
  GRC::DrawIndexed(GRC::kTriangleStrip, 0, mesh.meshVertexCount - 1, 0, mesh.meshPrimitiveCount + 2);
}

void RadialBlurShader::Draw(RI::BaseTexture* target, RI::BaseTexture* input, RI::BaseTexture* work) {
  if (drawer_)
    drawer_(state_, target, input, work);
  else
    DrawThroughRenderInterface(target, input, work);
  state_.active = 0;
  state_.claimed = 0;
}

void DrawRadialBlur(RadialBlurShader& blur, RI::BaseTexture* target, RI::BaseTexture* input,
                    RI::BaseTexture* work) {
  SavedPassState saved;
  saved.Capture();
  SetPassState();
  if (blur.IsActive()) blur.Draw(target, input, work);
  Restore(saved);
}

}  // namespace YORB::Ulka::Engine::UlkaVfx::Draw
