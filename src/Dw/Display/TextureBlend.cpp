#include "src/Dw/Display/TextureBlend.h"

#include <vector>

#include "platform/D3D9/D3DX9.h"
#include "src/Dw/Device/DeviceBuffers.h"
#include "src/Dw/Device/RenderStateCache.h"
#include "src/Dw/Device/Shaders.h"
#include "src/Dw/Device/Surface.h"
#include "src/Dw/Device/Texture.h"
#include "src/Dw/Device/VertexDeclaration.h"
#include "src/Dw/Display/DefaultShader.h"
#include "src/Dw/Display/ImmediateLayer.h"
#include "src/Dw/Display/RenderScene.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface::GRC {

namespace D3D = Platform::D3D9;

namespace {

constexpr D3D::D3DCOLOR kEventColour = 0xFF0000;
constexpr std::uint32_t kCullNone = 0;
constexpr std::uint32_t kFilterPoint = 1;
constexpr std::uint32_t kAddressWrap = 0;

// (x, y, z, w, u, v), drawn as a strip.
constexpr float kQuad2D[4][6] = {
    {-1.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f},
    {-1.0f, -1.0f, 0.0f, 1.0f, 0.0f, 1.0f},
    {1.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f},
    {1.0f, -1.0f, 0.0f, 1.0f, 1.0f, 1.0f},
};

// The face strip's positions stop at 0.99 so that, with point sampling,
// pixel n of a face reads texel n of the source face.
constexpr float kFacePositions[4][4] = {
    {-1.0f, 1.0f, 0.0f, 1.0f},
    {-1.0f, -0.99f, 0.0f, 1.0f},
    {0.99f, 1.0f, 0.0f, 1.0f},
    {0.99f, -0.99f, 0.0f, 1.0f},
};
constexpr float kFaceDirections[BlendTextureResources::kFaces][4][3] = {
    {{1, 1, 1}, {1, -1, 1}, {1, 1, -1}, {1, -1, -1}},      // +X
    {{-1, 1, -1}, {-1, -1, -1}, {-1, 1, 1}, {-1, -1, 1}},  // -X
    {{-1, 1, -1}, {-1, 1, 1}, {1, 1, -1}, {1, 1, 1}},      // +Y
    {{-1, -1, 1}, {-1, -1, -1}, {1, -1, 1}, {1, -1, -1}},  // -Y
    {{-1, 1, 1}, {-1, -1, 1}, {1, 1, 1}, {1, -1, 1}},      // +Z
    {{1, 1, -1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, -1}},  // -Z
};

BlendTextureResources*& Resources() {
  static BlendTextureResources* resources = nullptr;
  return resources;
}

// What the blend changes and puts back.
struct SavedState {
  RenderTargetSet targets;
  ShaderBindings shaders;
  std::uint32_t cull = 0;
  std::uint8_t alphaBlend = 0;
  std::uint8_t alphaTest = 0;
  std::uint8_t depthTest = 0;
  bool reopenScene = false;
};

class PerfEvent {
 public:
  PerfEvent() { D3D::D3DPERF_BeginEvent(kEventColour, u"GRC::BlendTexture"); }
  ~PerfEvent() { D3D::D3DPERF_EndEvent(); }
  PerfEvent(const PerfEvent&) = delete;
  PerfEvent& operator=(const PerfEvent&) = delete;
};

SavedState Save() {
  SavedState s;
  s.reopenScene = IsInScene();
  if (s.reopenScene) EndScene();
  s.targets = RenderTargetSet::Current();
  const ImmediateState& state = GetImmediateState();
  s.shaders = state.shaders;
  s.cull = state.states.cull;
  s.alphaBlend = state.states.alphaBlend;
  s.alphaTest = state.states.alphaTest;
  s.depthTest = state.states.depthTest;
  return s;
}

void Restore(const SavedState& s) {
  EndScene();
  SetCullMode(s.cull);
  SetAlphaBlend(s.alphaBlend != 0);
  SetAlphaTest(s.alphaTest != 0);
  SetDepthTest(s.depthTest != 0);
  // The programs go back as they were bound, built-in or not.
  SetVertexShader(s.shaders.vertexShader);
  SetPixelShader(s.shaders.pixelShader);
  GetImmediateState().shaders = s.shaders;
  RenderTargetSet& current = RenderTargetSet::Current();
  current.colour[0] = s.targets.colour[0];
  current.depth = s.targets.depth;
  if (s.reopenScene) BeginScene();
}

void PrepareSamplers(int count) {
  for (int stage = 0; stage < count; ++stage) {
    SetSamplerMipAndAnisotropy(stage, 0, kBlendSamplerLevels, 1);
    StoreSamplerAddress(stage, kAddressWrap, kAddressWrap, kAddressWrap, kBlendBorderCode);
    SetSamplerFilter(stage, kFilterPoint, kFilterPoint, kFilterPoint, 0);
  }
}

// The register of a named constant of the bound built-in pixel program (-1: absent).
int PixelRegister(int program, const char* name) {
  const DefaultShader* set = DefaultShader::GetInstance();
  const DefaultShader::PixelProgram* p = set ? set->GetPixelProgram(program) : nullptr;
  const PixelShader* shader = p ? p->GetBlock().shader : nullptr;
  if (!shader) return -1;
  const int handle = shader->GetConstantTable().Find(name);
  return handle == 0 ? -1 : static_cast<int>(shader->GetConstantTable().GetRegister(handle));
}

struct Weights {
  float first[4];   // "k" or "k1"
  float second[4];  // "k2" (four-source form)
  bool four;
};

void SetConstant(int reg, const float* values) {
  if (reg < 0) return;
  if (RenderStateCache* cache = RenderStateCache::GetInstance())
    cache->SetPixelShaderConstantF(static_cast<D3D::UINT>(reg), values, 1);
}

void Run(BaseTexture* destination, BaseTexture* const* sources, int sourceCount, const Weights& weights) {
  if (!destination) return;
  PerfEvent event;
  const SavedState saved = Save();

  RenderTargetSet& current = RenderTargetSet::Current();
  current.depth = nullptr;
  SetCullMode(kCullNone);
  SetScissorTest(false);
  BeginScene();
  SetAlphaBlend(false);
  SetAlphaTest(false);
  SetDepthTest(false);
  PrepareSamplers(sourceCount);

  const std::uint32_t kind = destination->GetDescriptor().kind;
  const bool cube = kind == kBlendKindCube;
  if (kind == kBlendKind2D || cube) {
    const int program = weights.four ? (cube ? kBlendProgramCubeFour : kBlendProgram2DFour)
                                     : (cube ? kBlendProgramCube : kBlendProgram2D);
    SetDefaultVertexShader(program);
    SetDefaultPixelShader(program);
    for (int s = 0; s < sourceCount; ++s) SetTexture(s, sources[s]);
    const int firstReg = PixelRegister(program, weights.four ? "k1" : "k");
    const int secondReg = weights.four ? PixelRegister(program, "k2") : -1;
    const int biasReg = PixelRegister(program, "bias");

    const std::vector<Surface*>& surfaces = destination->GetLevelSurfaces();
    const BlendTextureResources* resources = Resources();
    const int faces = cube ? BlendTextureResources::kFaces : 1;
    const std::size_t levels = surfaces.size() / static_cast<std::size_t>(faces);
    // A cube needs the face strips; without them nothing is drawn.
    const bool drawable = !cube || (resources && resources->declaration);
    for (int face = 0; drawable && face < faces; ++face) {
      for (std::size_t level = 0; level < levels; ++level) {
        EndScene();
        current.colour[0] = surfaces[static_cast<std::size_t>(face) * levels + level];
        BeginScene();
        SetConstant(firstReg, weights.first);
        if (weights.four) SetConstant(secondReg, weights.second);
        const float bias = static_cast<float>(level);
        const float biasValues[4] = {bias, bias, bias, bias};
        SetConstant(biasReg, biasValues);
        if (cube) {
          SetStreamSource(0, resources->faces[face], 0, BlendTextureResources::kStride);
          ApplyVertexStreams(resources->declaration);
          DrawVertices(kTriangleStrip, 0, 4);
        } else {
          DrawUserPrimitives(kTriangleStrip, 4, kBlendQuadFormat, kBlendQuadStride, kQuad2D);
        }
      }
    }
    if (cube) SetStreamSource(0, nullptr, 0, 0);
  }
  Restore(saved);
}

}  // namespace

void CreateBlendTextureResources() {
  if (Resources()) return;
  auto* r = new (kCategoryRenderInterface) BlendTextureResources;
  constexpr std::uint8_t kFloat = 1, kPosition = 0, kNormal = 2, kEnd = 255;
  const VertexElement elements[3] = {
      {0, kFloat, kPosition, 0, 0, 4},
      {0, kFloat, kNormal, 0, 16, 3},
      {kEnd, 0, 0, 0, 0, 0},
  };
  r->declaration = VertexDeclaration::Create(elements);
  for (int face = 0; face < BlendTextureResources::kFaces; ++face) {
    float vertices[4][7];
    for (int v = 0; v < 4; ++v) {
      for (int c = 0; c < 4; ++c) vertices[v][c] = kFacePositions[v][c];
      for (int c = 0; c < 3; ++c) vertices[v][4 + c] = kFaceDirections[face][v][c];
    }
    static_assert(sizeof vertices == BlendTextureResources::kFaceBytes);
    r->faces[face] = VertexBuffer::Create(BlendTextureResources::kFaceBytes, 0, 0, vertices);
  }
  Resources() = r;
}

void DestroyBlendTextureResources() {
  BlendTextureResources* r = Resources();
  if (!r) return;
  // The immediate layer must not keep a stream on a buffer about to go.
  ImmediateState& state = GetImmediateState();
  for (VertexBuffer*& buffer : r->faces) {
    for (StreamRecord& stream : state.streams)
      if (stream.buffer == buffer) stream = StreamRecord{};
    delete buffer;
    buffer = nullptr;
  }
  delete r->declaration;
  delete r;
  Resources() = nullptr;
}

const BlendTextureResources* GetBlendTextureResources() {
  return Resources();
}

void BlendTexture(BaseTexture* destination, BaseTexture* a, BaseTexture* b, float w) {
  BaseTexture* const sources[2] = {a, b};
  const Weights weights{{w, 1.0f - w, 0.0f, 1.0f}, {}, false};
  Run(destination, sources, 2, weights);
}

void BlendTexture(BaseTexture* destination, BaseTexture* a, BaseTexture* b, BaseTexture* c, BaseTexture* d,
                  float w1, float w2, float w3) {
  BaseTexture* const sources[4] = {a, b, c, d};
  const Weights weights{{w1, 1.0f - w1, 0.0f, 1.0f}, {w2, 1.0f - w2, w3, 1.0f - w3}, true};
  Run(destination, sources, 4, weights);
}

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface::GRC
