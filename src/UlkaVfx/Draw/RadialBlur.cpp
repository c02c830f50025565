#include "src/UlkaVfx/Draw/RadialBlur.h"

#include "src/Dw/DefaultShader.h"
#include "src/Dw/ImmediateLayer.h"
#include "src/Dw/RenderScene.h"
#include "src/Dw/RenderStateSetters.h"
#include "src/Dw/RenderTargetCopy.h"
#include "src/Dw/ScreenDebug.h"
#include "src/Dw/Texture.h"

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

// The default-set index of a bound default program; -1 when none matches.
int DefaultVertexIndex(const RI::DefaultVertexProgramBlock* block) {
  const RI::DefaultShader* set = RI::DefaultShader::GetInstance();
  if (set == nullptr || block == nullptr) return -1;
  for (int i = 0; i < RI::DefaultShader::kProgramCount; ++i) {
    const RI::DefaultShader::VertexProgram* program = set->GetVertexProgram(i);
    if (program != nullptr && &program->GetBlock() == block) return i;
  }
  return -1;
}

int DefaultPixelIndex(const RI::DefaultPixelProgramBlock* block) {
  const RI::DefaultShader* set = RI::DefaultShader::GetInstance();
  if (set == nullptr || block == nullptr) return -1;
  for (int i = 0; i < RI::DefaultShader::kProgramCount; ++i) {
    const RI::DefaultShader::PixelProgram* program = set->GetPixelProgram(i);
    if (program != nullptr && &program->GetBlock() == block) return i;
  }
  return -1;
}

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
  const int vertexIndex = DefaultVertexIndex(saved.shaders.defaultVertex);
  if (vertexIndex >= 0)
    GRC::SetDefaultVertexShader(vertexIndex);
  else
    GRC::SetVertexShader(saved.shaders.vertexShader);
  const int pixelIndex = DefaultPixelIndex(saved.shaders.defaultPixel);
  if (pixelIndex >= 0)
    GRC::SetDefaultPixelShader(pixelIndex);
  else
    GRC::SetPixelShader(saved.shaders.pixelShader);
  for (int slot = 0; slot < 3; ++slot) GRC::SetTransform(slot, saved.transforms[slot]);
}

}  // namespace

RadialBlurShader::RadialBlurShader() {
  state_.textureMatrix.SetIdentity();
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
  GRC::SetTexture(kBlurStage, source);
  GRC::SetSamplerFilter(kBlurStage, kLinear, kLinear, kLinear, 0);
  GRC::SetAlphaBlend(true);
  if (state_.useMesh == 0) GRC::DrawScreenQuad();
  RI::EndScene(1, 0);
  GRC::SetAlphaBlend(false);
  GRC::SetTexture(kBlurStage, nullptr);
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
