#include "platform/D3D9/GlDevice.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>
#include <set>
#include <string_view>

#include "platform/D3D9/FlexibleVertexFormat.h"
#include "platform/D3D9/GlApi.h"
#include "platform/D3D9/GlDirect3D9.h"
#include "platform/D3D9/GlFixedFunction.h"
#include "platform/D3D9/GlFormats.h"
#include "platform/D3D9/NotImplemented.h"
#include "platform/D3D9/PixelLayout.h"
#include "platform/D3D9/RecordingResources.h"

namespace Platform::D3D9 {

namespace {

using Guard = std::lock_guard<DeviceLock>;

// Render states by number (the ones the mapping reads; D3DTypes names only a few).
enum : DWORD {
  kRsZEnable = 7,
  kRsFillMode = 8,
  kRsZWriteEnable = 14,
  kRsAlphaTestEnable = 15,
  kRsSrcBlend = 19,
  kRsDestBlend = 20,
  kRsCullMode = 22,
  kRsZFunc = 23,
  kRsAlphaRef = 24,
  kRsAlphaFunc = 25,
  kRsAlphaBlendEnable = 27,
  kRsStencilEnable = 52,
  kRsStencilFail = 53,
  kRsStencilZFail = 54,
  kRsStencilPass = 55,
  kRsStencilFunc = 56,
  kRsStencilRef = 57,
  kRsStencilMask = 58,
  kRsStencilWriteMask = 59,
  kRsTextureFactor = 60,
  kRsFogEnable = 28,
  kRsLighting = 137,
  kRsAmbient = 139,
  kRsColorWriteEnable = 168,
  kRsBlendOp = 171,
  kRsSlopeScaleDepthBias = 175,
  kRsScissorTestEnable = 174,
  kRsTwoSidedStencil = 185,
  kRsCcwStencilFail = 186,
  kRsCcwStencilZFail = 187,
  kRsCcwStencilPass = 188,
  kRsCcwStencilFunc = 189,
  kRsSrgbWrite = 194,
  kRsBlendFactor = 193,
  kRsDepthBias = 195,
  kRsSeparateAlphaBlendEnable = 206,
  kRsSrcBlendAlpha = 207,
  kRsDestBlendAlpha = 208,
  kRsBlendOpAlpha = 209,
};
constexpr int kRenderStates = 256;
constexpr int kSamplers = 20;  // 16 pixel samplers, then the 4 vertex samplers
constexpr int kSamplerStates = 14;
constexpr int kStreams = DeviceState::kStreams;
constexpr int kStages = 8;
constexpr int kStageStates = kFixedStageStates;
constexpr UINT kFrequencyFlags = D3DSTREAMSOURCE_INDEXEDDATA | D3DSTREAMSOURCE_INSTANCEDATA;

// Samples GL keeps for a Direct3D multisample type (the non-maskable type
// counts its quality levels: level q has q + 2 samples here, as the caps say
// one level per sample count from 2 up).
GLsizei SampleCount(D3DMULTISAMPLE_TYPE type, DWORD quality) {
  if (type == D3DMULTISAMPLE_NONE) return 0;
  if (type == D3DMULTISAMPLE_NONMASKABLE) return static_cast<GLsizei>(quality + 2);
  return static_cast<GLsizei>(type);
}

int SamplerSlot(DWORD sampler) {
  if (sampler < 16) return static_cast<int>(sampler);
  if (sampler >= D3DVERTEXTEXTURESAMPLER0 && sampler < D3DVERTEXTEXTURESAMPLER0 + 4)
    return 16 + static_cast<int>(sampler - D3DVERTEXTEXTURESAMPLER0);
  return -1;
}

float BitsToFloat(DWORD bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

GLenum CompareFunction(DWORD d3d, GLenum fallback) {
  if (d3d < 1 || d3d > 8) return fallback;
  return GL_NEVER + (d3d - 1);  // D3DCMP_NEVER..ALWAYS in the GL order
}

GLenum BlendFactor(DWORD d3d, GLenum fallback) {
  switch (d3d) {
    case 1:
      return GL_ZERO;
    case 2:
      return GL_ONE;
    case 3:
      return GL_SRC_COLOR;
    case 4:
      return GL_ONE_MINUS_SRC_COLOR;
    case 5:
      return GL_SRC_ALPHA;
    case 6:
      return GL_ONE_MINUS_SRC_ALPHA;
    case 7:
      return GL_DST_ALPHA;
    case 8:
      return GL_ONE_MINUS_DST_ALPHA;
    case 9:
      return GL_DST_COLOR;
    case 10:
      return GL_ONE_MINUS_DST_COLOR;
    case 11:
      return GL_SRC_ALPHA_SATURATE;
    case 14:
      return GL_CONSTANT_COLOR;
    case 15:
      return GL_ONE_MINUS_CONSTANT_COLOR;
    default:
      return fallback;
  }
}

GLenum BlendOp(DWORD d3d) {
  switch (d3d) {
    case 2:
      return GL_FUNC_SUBTRACT;
    case 3:
      return GL_FUNC_REVERSE_SUBTRACT;
    case 4:
      return GL_MIN;
    case 5:
      return GL_MAX;
    default:
      return GL_FUNC_ADD;
  }
}

GLenum StencilOp(DWORD d3d) {
  switch (d3d) {
    case 2:
      return GL_ZERO;
    case 3:
      return GL_REPLACE;
    case 4:
      return GL_INCR;
    case 5:
      return GL_DECR;
    case 6:
      return GL_INVERT;
    case 7:
      return GL_INCR_WRAP;
    case 8:
      return GL_DECR_WRAP;
    default:
      return GL_KEEP;
  }
}

GLenum AddressMode(DWORD d3d) {
  switch (d3d) {
    case 2:
      return GL_MIRRORED_REPEAT;
    case 3:
      return GL_CLAMP_TO_EDGE;
    case 4:
      return GL_CLAMP_TO_BORDER;
    case 5:
      return GL_MIRRORED_REPEAT;  // mirror once: closest GL mode
    default:
      return GL_REPEAT;
  }
}

GLenum PrimitiveMode(D3DPRIMITIVETYPE type) {
  switch (type) {
    case D3DPT_POINTLIST:
      return GL_POINTS;
    case D3DPT_LINELIST:
      return GL_LINES;
    case D3DPT_LINESTRIP:
      return GL_LINE_STRIP;
    case D3DPT_TRIANGLELIST:
      return GL_TRIANGLES;
    case D3DPT_TRIANGLESTRIP:
      return GL_TRIANGLE_STRIP;
    case D3DPT_TRIANGLEFAN:
      return GL_TRIANGLE_FAN;
    default:
      return GL_TRIANGLES;
  }
}

UINT VertexCount(D3DPRIMITIVETYPE type, UINT primitives) {
  switch (type) {
    case D3DPT_POINTLIST:
      return primitives;
    case D3DPT_LINELIST:
      return primitives * 2;
    case D3DPT_LINESTRIP:
      return primitives ? primitives + 1 : 0;
    case D3DPT_TRIANGLELIST:
      return primitives * 3;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN:
      return primitives ? primitives + 2 : 0;
    default:
      return 0;
  }
}

// GL layout of one declaration element type: components, GL type, normalised.
struct AttributeLayout {
  GLint size = 0;
  GLenum type = 0;
  GLboolean normalized = GL_FALSE;
  UINT bytes = 0;
};

AttributeLayout ElementLayout(BYTE type) {
  switch (type) {
    case D3DDECLTYPE_FLOAT1:
      return {1, GL_FLOAT, GL_FALSE, 4};
    case D3DDECLTYPE_FLOAT2:
      return {2, GL_FLOAT, GL_FALSE, 8};
    case D3DDECLTYPE_FLOAT3:
      return {3, GL_FLOAT, GL_FALSE, 12};
    case D3DDECLTYPE_FLOAT4:
      return {4, GL_FLOAT, GL_FALSE, 16};
    case D3DDECLTYPE_D3DCOLOR:
      return {GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 4};
    case D3DDECLTYPE_UBYTE4:
      return {4, GL_UNSIGNED_BYTE, GL_FALSE, 4};
    case D3DDECLTYPE_SHORT2:
      return {2, GL_SHORT, GL_FALSE, 4};
    case D3DDECLTYPE_SHORT4:
      return {4, GL_SHORT, GL_FALSE, 8};
    case D3DDECLTYPE_UBYTE4N:
      return {4, GL_UNSIGNED_BYTE, GL_TRUE, 4};
    case D3DDECLTYPE_SHORT2N:
      return {2, GL_SHORT, GL_TRUE, 4};
    case D3DDECLTYPE_SHORT4N:
      return {4, GL_SHORT, GL_TRUE, 8};
    case D3DDECLTYPE_FLOAT16_2:
      return {2, GL_HALF_FLOAT, GL_FALSE, 4};
    case D3DDECLTYPE_FLOAT16_4:
      return {4, GL_HALF_FLOAT, GL_FALSE, 8};
    default:
      return {};
  }
}

std::mutex& SinkMutex() {
  static std::mutex mutex;
  return mutex;
}

PresentSink& Sink() {
  static PresentSink sink;
  return sink;
}

}  // namespace

void SetPresentSink(PresentSink sink) {
  std::lock_guard guard(SinkMutex());
  Sink() = std::move(sink);
}

// ---- The GL mirror ----

struct GlDevice::Impl {
  // A GL texture standing for a Direct3D texture or for a surface of its own.
  struct Texture {
    GLuint name = 0;
    GLenum target = GL_TEXTURE_2D;
    D3DFORMAT format = D3DFMT_UNKNOWN;
    GlFormat gl;
    UINT levels = 1;
    bool renderable = false;              // render target or depth: the GL copy is the current one
    bool srgb = false;                    // kept in an sRGB format (decoding chosen per sampler)
    GLsizei samples = 0;                  // multisample targets: GL_TEXTURE_2D_MULTISAMPLE
    std::vector<std::uint64_t> uploaded;  // content version per face * levels + level
  };
  // Where a surface lives in GL: its texture, level and face.
  struct SurfacePlace {
    RecordingResource* owner = nullptr;  // the texture, or the surface itself
    UINT level = 0;
    UINT face = 0;
  };
  struct Buffer {
    GLuint name = 0;
    std::uint64_t uploaded = ~0ull;
  };
  struct Shader {
    GLuint name = 0;
    TranslatedShader info;
  };
  struct Program {
    GLuint name = 0;
    GLint floats[2] = {-1, -1}, ints[2] = {-1, -1}, bools[2] = {-1, -1};
    GLint fixup = -1, alphaTest = -1, srgbWrite = -1;
    GLint transform = -1, viewport = -1, depthRange = -1, factor = -1;  // fixed-function uniforms
    std::vector<std::pair<int, int>> inputs;                            // (usage, index) at location i
    FixedUniforms fixedUniforms;                                        // fog and stage constants
    const Shader* vs = nullptr;
    const Shader* ps = nullptr;
  };

  std::unordered_map<const RecordingResource*, Texture> textures;
  std::unordered_map<const IDirect3DSurface9*, SurfacePlace> surfaces;  // level surfaces of textures
  std::unordered_map<const RecordingResource*, std::vector<const IDirect3DSurface9*>> levelSurfaces;
  std::unordered_map<const RecordingResource*, Buffer> buffers;
  std::unordered_map<const RecordingResource*, Shader> shaders;
  std::map<std::pair<const Shader*, const Shader*>, Program> programs;
  std::map<std::string, Shader> fixedShaders;  // generated fixed-function programs by their key
  Program* currentProgram = nullptr;
  const Shader* fixedChosen = nullptr;  // FixedShader's answer
  std::vector<RecordingResource*> dead;
  std::vector<GLuint> deadQueries;
  bool bindingsStale = false;

  // Shadow of the states and bindings (the recording device keeps the same).
  std::array<DWORD, kRenderStates> renderStates{};
  DWORD samplerStates[kSamplers][kSamplerStates] = {};
  IDirect3DBaseTexture9* textureBindings[kSamplers] = {};
  StreamBinding streams[kStreams];
  UINT streamFrequencies[kStreams] = {};
  IDirect3DIndexBuffer9* indices = nullptr;
  IDirect3DVertexDeclaration9* declaration = nullptr;
  DWORD fvf = 0;
  std::vector<D3DVERTEXELEMENT9> fvfElements;  // empty when the format is not laid out
  D3DMATRIX transforms[3] = {};                // world, view, projection
  DWORD stageStates[kStages][kStageStates] = {};
  IDirect3DVertexShader9* vertexShader = nullptr;
  IDirect3DPixelShader9* pixelShader = nullptr;
  IDirect3DSurface9* renderTargets[DeviceState::kRenderTargets] = {};
  IDirect3DSurface9* depthStencil = nullptr;
  D3DVIEWPORT9 viewport{};
  RECT scissor{};
  float vertexFloat[256][4] = {};
  float pixelFloat[256][4] = {};
  std::int32_t vertexInt[16][4] = {};
  std::int32_t pixelInt[16][4] = {};
  BOOL vertexBool[16] = {};
  BOOL pixelBool[16] = {};
  bool renderStatesDirty = true;
  bool samplersDirty[kSamplers] = {};

  GLuint vao = 0;
  GLuint framebuffer = 0;
  GLuint readFramebuffer = 0;
  GLuint drawFramebuffer = 0;
  GLuint streamBuffer = 0;
  GLuint streamIndexBuffer = 0;
  GLuint samplers[kSamplers] = {};
  std::vector<std::uint8_t> packed;
  // What this GL offers beyond 3.3: the anisotropy limit (0 without the
  // extension), sRGB decoding chosen per sampler, the most samples.
  float anisotropyLimit = 0.0f;
  bool srgbDecode = false;
  GLint maxSamples = 0;
  // A single-sample copy of a multisample target, for reading it and for
  // stretching copies.
  GLuint resolveTexture = 0;
  GLuint resolveFormat = 0;
  UINT resolveWidth = 0, resolveHeight = 0;

  // The GL state cache: the last value given to GL of each mapped state.
  std::map<std::uint32_t, std::uint64_t> applied;
  std::uint64_t appliedCount = 0;
  std::uint64_t filteredCount = 0;
  std::uint64_t drawn = 0;
  std::uint64_t skipped = 0;
  PresentedFrame lastFrame;
  std::map<IDirect3DSwapChain9*, GlSwapChain*> chains;

  // Sets a GL state through the cache: runs set only when the value changed.
  template <typename Set>
  void Apply(std::uint32_t key, std::uint64_t value, Set&& set) {
    auto it = applied.find(key);
    if (it != applied.end() && it->second == value) {
      ++filteredCount;
      return;
    }
    applied[key] = value;
    ++appliedCount;
    set();
  }
};

namespace {

RecordingResource* ResourceOf(IDirect3DBaseTexture9* texture) {
  return AsRecording(texture);
}

}  // namespace

GlDevice* AsDrawing(IDirect3DDevice9* device) {
  return dynamic_cast<GlDevice*>(device);
}

GlDevice::GlDevice(GlDirect3D9* d3d, RecordingDevice* inner, std::unique_ptr<GlContext> context)
    : d3d_(d3d), inner_(inner), context_(std::move(context)), impl_(std::make_unique<Impl>()) {
  d3d_->AddRef();
  Guard guard(inner_->Lock());
  inner_->SetReleaseObserver([this](RecordingResource* resource) {
    impl_->dead.push_back(resource);
    impl_->bindingsStale = true;
  });
  context_->MakeCurrent();
  Impl& m = *impl_;
  glGenVertexArrays(1, &m.vao);
  glBindVertexArray(m.vao);
  glGenFramebuffers(1, &m.framebuffer);
  glGenFramebuffers(1, &m.readFramebuffer);
  glGenFramebuffers(1, &m.drawFramebuffer);
  glGenBuffers(1, &m.streamBuffer);
  glGenBuffers(1, &m.streamIndexBuffer);
  glGenSamplers(kSamplers, m.samplers);
  GLint extensions = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &extensions);
  for (GLint i = 0; i < extensions; ++i) {
    const char* name = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
    if (!name) continue;
    const std::string_view extension(name);
    if (extension == "GL_ARB_texture_filter_anisotropic" || extension == "GL_EXT_texture_filter_anisotropic")
      glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY, &m.anisotropyLimit);
    if (extension == "GL_EXT_texture_sRGB_decode") m.srgbDecode = true;
  }
  glGetIntegerv(GL_MAX_SAMPLES, &m.maxSamples);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // Direct3D draws both faces' winding the other way round from GL once rows
  // are flipped; front faces are clockwise there.
  glFrontFace(GL_CCW);
  ResyncFromInner();
}

GlDevice::~GlDevice() {
  {
    Guard guard(inner_->Lock());
    inner_->SetReleaseObserver(nullptr);
    for (auto& [inner, chain] : impl_->chains) chain->Orphan();
    if (context_->MakeCurrent()) {
      Impl& m = *impl_;
      for (auto& [r, t] : m.textures) glDeleteTextures(1, &t.name);
      for (auto& [r, b] : m.buffers) glDeleteBuffers(1, &b.name);
      for (auto& [k, p] : m.programs) glDeleteProgram(p.name);
      for (auto& [r, s] : m.shaders) glDeleteShader(s.name);
      for (auto& [k, s] : m.fixedShaders) glDeleteShader(s.name);
      if (!m.deadQueries.empty())
        glDeleteQueries(static_cast<GLsizei>(m.deadQueries.size()), m.deadQueries.data());
      glDeleteSamplers(kSamplers, m.samplers);
      if (m.resolveTexture) glDeleteTextures(1, &m.resolveTexture);
      glDeleteBuffers(1, &m.streamBuffer);
      glDeleteBuffers(1, &m.streamIndexBuffer);
      glDeleteFramebuffers(1, &m.framebuffer);
      glDeleteFramebuffers(1, &m.readFramebuffer);
      glDeleteFramebuffers(1, &m.drawFramebuffer);
      glDeleteVertexArrays(1, &m.vao);
      context_->Release();
    }
  }
  inner_->Release();
  d3d_->Release();
}

// ---- Bookkeeping ----

struct GlDevice::GlPlace {
  Impl::Texture* texture = nullptr;
  RecordingResource* owner = nullptr;
  RecordingSurface* surface = nullptr;
  UINT level = 0;
  UINT face = 0;
  UINT width = 0;
  UINT height = 0;
};

bool GlDevice::Enter() {
  if (!context_->MakeCurrent()) return false;
  ProcessDead();
  if (impl_->bindingsStale) {
    impl_->bindingsStale = false;
    ResyncFromInner();
  }
  return true;
}

void GlDevice::ResyncFromInner() {
  Impl& m = *impl_;
  const DeviceState state = inner_->GetState();
  for (int i = 0; i < kRenderStates; ++i) m.renderStates[i] = state.RenderState(static_cast<DWORD>(i));
  for (DWORD s = 0; s < 16 + 4; ++s) {
    const DWORD sampler = s < 16 ? s : D3DVERTEXTEXTURESAMPLER0 + (s - 16);
    for (DWORD t = 0; t < kSamplerStates; ++t) m.samplerStates[s][t] = state.SamplerState(sampler, t);
    m.textureBindings[s] = state.Texture(sampler);
    m.samplersDirty[s] = true;
  }
  for (int i = 0; i < kStreams; ++i) {
    m.streams[i] = state.streams[i];
    m.streamFrequencies[i] = state.streamFrequencies[i];
  }
  m.indices = state.indices;
  m.declaration = state.declaration;
  m.fvf = state.fvf;
  m.fvfElements.clear();
  UINT fvfStride = 0;
  if (m.fvf && !ElementsFromFvf(m.fvf, &m.fvfElements, &fvfStride)) m.fvfElements.clear();
  m.transforms[0] = state.Transform(D3DTS_WORLD);
  m.transforms[1] = state.Transform(D3DTS_VIEW);
  m.transforms[2] = state.Transform(D3DTS_PROJECTION);
  for (DWORD stage = 0; stage < kStages; ++stage)
    for (DWORD type = 0; type < kStageStates; ++type)
      m.stageStates[stage][type] = state.StageState(stage, type);
  m.vertexShader = state.vertexShader;
  m.pixelShader = state.pixelShader;
  for (int i = 0; i < DeviceState::kRenderTargets; ++i) m.renderTargets[i] = state.renderTargets[i];
  m.depthStencil = state.depthStencil;
  m.viewport = state.viewport;
  m.scissor = state.scissor;
  std::memcpy(m.vertexFloat, state.vertexFloat, sizeof m.vertexFloat);
  std::memcpy(m.pixelFloat, state.pixelFloat, sizeof m.pixelFloat);
  std::memcpy(m.vertexInt, state.vertexInt, sizeof m.vertexInt);
  std::memcpy(m.pixelInt, state.pixelInt, sizeof m.pixelInt);
  std::memcpy(m.vertexBool, state.vertexBool, sizeof m.vertexBool);
  std::memcpy(m.pixelBool, state.pixelBool, sizeof m.pixelBool);
  m.renderStatesDirty = true;
}

void GlDevice::ProcessDead() {
  Impl& m = *impl_;
  if (!m.deadQueries.empty()) {
    glDeleteQueries(static_cast<GLsizei>(m.deadQueries.size()), m.deadQueries.data());
    m.deadQueries.clear();
  }
  if (m.dead.empty()) return;
  std::vector<RecordingResource*> dead;
  dead.swap(m.dead);
  for (RecordingResource* r : dead) {
    if (auto it = m.textures.find(r); it != m.textures.end()) {
      glDeleteTextures(1, &it->second.name);
      m.textures.erase(it);
    }
    if (auto it = m.levelSurfaces.find(r); it != m.levelSurfaces.end()) {
      for (const IDirect3DSurface9* s : it->second) m.surfaces.erase(s);
      m.levelSurfaces.erase(it);
    }
    if (auto it = m.buffers.find(r); it != m.buffers.end()) {
      glDeleteBuffers(1, &it->second.name);
      m.buffers.erase(it);
    }
    if (auto it = m.shaders.find(r); it != m.shaders.end()) {
      const Impl::Shader* gone = &it->second;
      m.currentProgram = nullptr;
      for (auto p = m.programs.begin(); p != m.programs.end();) {
        if (p->first.first == gone || p->first.second == gone) {
          glDeleteProgram(p->second.name);
          p = m.programs.erase(p);
        } else {
          ++p;
        }
      }
      glDeleteShader(it->second.name);
      m.shaders.erase(it);
    }
  }
}

void GlDevice::RegisterLevels(RecordingResource* owner) {
  Impl& m = *impl_;
  std::vector<const IDirect3DSurface9*>& list = m.levelSurfaces[owner];
  if (auto* t = dynamic_cast<RecordingTexture*>(owner)) {
    for (UINT l = 0; l < t->GetLevelCount(); ++l) {
      m.surfaces[t->Level(l)] = Impl::SurfacePlace{owner, l, 0};
      list.push_back(t->Level(l));
    }
  } else if (auto* c = dynamic_cast<RecordingCubeTexture*>(owner)) {
    for (UINT f = 0; f < 6; ++f)
      for (UINT l = 0; l < c->GetLevelCount(); ++l) {
        m.surfaces[c->Level(f, l)] = Impl::SurfacePlace{owner, l, f};
        list.push_back(c->Level(f, l));
      }
  }
}

namespace {

struct LevelImage {
  const RecordingSurface* surface = nullptr;
  const RecordingVolume* volume = nullptr;
  UINT width = 0, height = 0, depth = 1;
  std::uint64_t version = 0;
};

void SetSwizzle(GLenum target, const GlFormat& f) {
  if (f.compressed || f.depth) return;
  const GLint swizzle[4] = {f.swizzle[0], f.swizzle[1], f.swizzle[2], f.swizzle[3]};
  glTexParameteriv(target, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
}

void UploadImage(GLenum target, GLenum imageTarget, GLint level, const GlFormat& f, UINT w, UINT h, UINT d,
                 const PixelStore* store) {
  const void* data = store && !store->bytes.empty() ? store->bytes.data() : nullptr;
  if (f.compressed) {
    const GLsizei size = store ? static_cast<GLsizei>(store->bytes.size()) : 0;
    if (!data) return;
    if (target == GL_TEXTURE_3D)
      glCompressedTexImage3D(imageTarget, level, f.internalFormat, w, h, d, 0, size, data);
    else
      glCompressedTexImage2D(imageTarget, level, f.internalFormat, w, h, 0, size, data);
    return;
  }
  if (target == GL_TEXTURE_3D)
    glTexImage3D(imageTarget, level, f.internalFormat, w, h, d, 0, f.format, f.type, data);
  else
    glTexImage2D(imageTarget, level, f.internalFormat, w, h, 0, f.format, f.type, data);
}

}  // namespace

bool GlDevice::UploadIfChanged(RecordingResource* owner) {
  Impl& m = *impl_;
  auto it = m.textures.find(owner);
  const bool fresh = it == m.textures.end();
  if (fresh) {
    Impl::Texture t;
    D3DFORMAT format = D3DFMT_UNKNOWN;
    DWORD usage = 0;
    GLsizei samples = 0;
    if (auto* base = dynamic_cast<RecordingBaseTexture*>(owner)) {
      format = base->GetFormat();
      usage = base->GetUsage();
      t.levels = base->GetLevelCount();
      t.target = dynamic_cast<RecordingCubeTexture*>(owner)     ? GL_TEXTURE_CUBE_MAP
                 : dynamic_cast<RecordingVolumeTexture*>(owner) ? GL_TEXTURE_3D
                                                                : GL_TEXTURE_2D;
    } else if (auto* surface = dynamic_cast<RecordingSurface*>(owner)) {
      format = surface->Desc().Format;
      usage = surface->Desc().Usage;
      samples = SampleCount(surface->Desc().MultiSampleType, surface->Desc().MultiSampleQuality);
    } else {
      return false;
    }
    t.format = format;
    t.gl = GetGlFormat(format);
    if (!t.gl.known) {
      ReportNotImplemented("drawing device: texture format");
      return false;
    }
    t.renderable = (usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL)) != 0;
    // Textures filled through memory keep sRGB-capable formats so that a
    // sampler can read them decoded or as they are; render targets and
    // plain surfaces (never sampled) stay linear (sRGB writes are encoded by
    // the pixel program).
    const bool sampled = dynamic_cast<RecordingBaseTexture*>(owner) != nullptr;
    if (sampled && !t.renderable && m.srgbDecode) {
      if (const std::uint32_t srgb = SrgbInternalFormat(t.gl.internalFormat)) {
        t.gl.internalFormat = srgb;
        t.srgb = true;
      }
    }
    if (samples > 0 && t.renderable) {
      if (m.maxSamples < 2) {
        ReportNotImplemented("drawing device: multisample targets (this GL has none): drawn single-sample");
      } else {
        t.samples = std::min<GLsizei>(samples, m.maxSamples);
        t.target = GL_TEXTURE_2D_MULTISAMPLE;
      }
    }
    glGenTextures(1, &t.name);
    glBindTexture(t.target, t.name);
    if (t.target != GL_TEXTURE_2D_MULTISAMPLE) {
      glTexParameteri(t.target, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(t.levels) - 1);
      glTexParameteri(t.target, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      glTexParameteri(t.target, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
      SetSwizzle(t.target, t.gl);
    }
    const UINT faces = t.target == GL_TEXTURE_CUBE_MAP ? 6 : 1;
    t.uploaded.assign(static_cast<std::size_t>(faces) * t.levels, ~0ull);
    it = m.textures.emplace(owner, std::move(t)).first;
  }
  Impl::Texture& t = it->second;
  const UINT faces = t.target == GL_TEXTURE_CUBE_MAP ? 6 : 1;
  bool bound = false;
  for (UINT face = 0; face < faces; ++face) {
    for (UINT level = 0; level < t.levels; ++level) {
      LevelImage image;
      if (auto* tex = dynamic_cast<RecordingTexture*>(owner)) {
        image.surface = tex->Level(level);
      } else if (auto* cube = dynamic_cast<RecordingCubeTexture*>(owner)) {
        image.surface = cube->Level(face, level);
      } else if (auto* volume = dynamic_cast<RecordingVolumeTexture*>(owner)) {
        image.volume = volume->Level(level);
      } else {
        image.surface = static_cast<RecordingSurface*>(owner);
      }
      const PixelStore* store = nullptr;
      if (image.surface) {
        store = &image.surface->Pixels();
        image.version = image.surface->ContentVersion();
      } else if (image.volume) {
        store = &image.volume->Pixels();
        image.version = image.volume->ContentVersion();
      } else {
        continue;
      }
      std::uint64_t& uploaded = t.uploaded[static_cast<std::size_t>(face) * t.levels + level];
      // Render targets keep their GL contents: memory is only a read-back copy.
      const bool needed = uploaded == ~0ull || (!t.renderable && uploaded != image.version);
      if (!needed) continue;
      if (!bound) {
        glBindTexture(t.target, t.name);
        bound = true;
      }
      const GLenum imageTarget =
          t.target == GL_TEXTURE_CUBE_MAP ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + face : t.target;
      if (t.target == GL_TEXTURE_2D_MULTISAMPLE) {
        glTexImage2DMultisample(t.target, t.samples, t.gl.internalFormat, static_cast<GLsizei>(store->width),
                                static_cast<GLsizei>(store->height), GL_TRUE);
        uploaded = image.version;
        continue;
      }
      UploadImage(t.target, imageTarget, static_cast<GLint>(level), t.gl, store->width, store->height,
                  store->depth, t.renderable ? nullptr : store);
      uploaded = image.version;
    }
  }
  return true;
}

bool GlDevice::PlaceOf(IDirect3DSurface9* surface, GlPlace* place) {
  Impl& m = *impl_;
  RecordingSurface* recorded = AsRecording(surface);
  if (!recorded) return false;
  *place = GlPlace{};
  place->surface = recorded;
  place->width = recorded->Desc().Width;
  place->height = recorded->Desc().Height;
  if (auto it = m.surfaces.find(surface); it != m.surfaces.end()) {
    place->owner = it->second.owner;
    place->level = it->second.level;
    place->face = it->second.face;
  } else {
    place->owner = recorded;
  }
  if (!UploadIfChanged(place->owner)) return false;
  place->texture = &m.textures[place->owner];
  return true;
}

namespace {

void Attach(GLenum framebufferTarget, GLenum attachment, const GlDevice* /*unused*/, GLenum target,
            GLuint name, UINT level, UINT face) {
  if (target == GL_TEXTURE_CUBE_MAP)
    glFramebufferTexture2D(framebufferTarget, attachment, GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, name,
                           static_cast<GLint>(level));
  else
    glFramebufferTexture2D(framebufferTarget, attachment,
                           target == GL_TEXTURE_2D_MULTISAMPLE ? GL_TEXTURE_2D_MULTISAMPLE : GL_TEXTURE_2D,
                           name, static_cast<GLint>(level));
}

GLenum DepthAttachment(const GlFormat& f) {
  return f.stencil || f.internalFormat == GL_DEPTH24_STENCIL8 ? GL_DEPTH_STENCIL_ATTACHMENT
                                                              : GL_DEPTH_ATTACHMENT;
}

}  // namespace

bool GlDevice::BindTargets(GLuint framebuffer, IDirect3DSurface9* const* colors, int colorCount,
                           IDirect3DSurface9* depth) {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  GLenum buffers[DeviceState::kRenderTargets] = {GL_NONE, GL_NONE, GL_NONE, GL_NONE};
  int last = 0;
  for (int i = 0; i < DeviceState::kRenderTargets; ++i) {
    GlPlace place;
    if (i < colorCount && colors[i] && PlaceOf(colors[i], &place) && !place.texture->gl.depth) {
      Attach(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + i, this, place.texture->target, place.texture->name,
             place.level, place.face);
      buffers[i] = GL_COLOR_ATTACHMENT0 + i;
      last = i + 1;
    } else {
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + i, GL_TEXTURE_2D, 0, 0);
    }
  }
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, 0, 0);
  GlPlace depthPlace;
  if (depth && PlaceOf(depth, &depthPlace) && depthPlace.texture->gl.depth)
    Attach(GL_FRAMEBUFFER, DepthAttachment(depthPlace.texture->gl), this, depthPlace.texture->target,
           depthPlace.texture->name, depthPlace.level, depthPlace.face);
  glDrawBuffers(std::max(last, 1), buffers);
  return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

namespace {

// Keys of the GL state cache.
enum CacheKey : std::uint32_t {
  kKeyDepthTest = 1,
  kKeyDepthMask,
  kKeyDepthFunc,
  kKeyCull,
  kKeyBlend,
  kKeyBlendFunc,
  kKeyBlendEquation,
  kKeyBlendColor,
  kKeyColorMask,
  kKeyScissorTest,
  kKeyScissor,
  kKeyViewport,
  kKeyDepthRange,
  kKeyStencilTest,
  kKeyStencilFunc,
  kKeyStencilOp,
  kKeyStencilWriteMask,
  kKeyPolygonMode,
  kKeyPolygonOffset,
  kKeyStencilFuncBack,
  kKeyStencilOpBack,
};

std::uint64_t Pack(std::uint32_t a, std::uint32_t b) {
  return (static_cast<std::uint64_t>(a) << 32) | b;
}

std::uint64_t Pack4(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  return (static_cast<std::uint64_t>(a & 0xFFFF) << 48) | (static_cast<std::uint64_t>(b & 0xFFFF) << 32) |
         (static_cast<std::uint64_t>(c & 0xFFFF) << 16) | (d & 0xFFFF);
}

// Empties the colour and depth attachments of a copy framebuffer: a
// leftover attachment of another sample count would make it incomplete.
void DetachAll(GLenum framebufferTarget) {
  glFramebufferTexture2D(framebufferTarget, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
  glFramebufferTexture2D(framebufferTarget, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, 0, 0);
}

}  // namespace

bool GlDevice::Resolve(const GlPlace& place) {
  Impl& m = *impl_;
  const Impl::Texture& t = *place.texture;
  if (!m.resolveTexture || m.resolveFormat != t.gl.internalFormat || m.resolveWidth != place.width ||
      m.resolveHeight != place.height) {
    if (!m.resolveTexture) glGenTextures(1, &m.resolveTexture);
    glBindTexture(GL_TEXTURE_2D, m.resolveTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(t.gl.internalFormat), static_cast<GLsizei>(place.width),
                 static_cast<GLsizei>(place.height), 0, t.gl.format, t.gl.type, nullptr);
    m.resolveFormat = t.gl.internalFormat;
    m.resolveWidth = place.width;
    m.resolveHeight = place.height;
  }
  const bool depth = t.gl.depth;
  const GLenum attachment = depth ? DepthAttachment(t.gl) : GL_COLOR_ATTACHMENT0;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, m.readFramebuffer);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m.drawFramebuffer);
  DetachAll(GL_READ_FRAMEBUFFER);
  DetachAll(GL_DRAW_FRAMEBUFFER);
  Attach(GL_READ_FRAMEBUFFER, attachment, this, t.target, t.name, 0, 0);
  Attach(GL_DRAW_FRAMEBUFFER, attachment, this, GL_TEXTURE_2D, m.resolveTexture, 0, 0);
  if (!depth) {
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    const GLenum draw = GL_COLOR_ATTACHMENT0;
    glDrawBuffers(1, &draw);
  }
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  m.applied.erase(kKeyScissorTest);
  m.applied.erase(kKeyColorMask);
  m.renderStatesDirty = true;
  const GLint w = static_cast<GLint>(place.width), h = static_cast<GLint>(place.height);
  glBlitFramebuffer(
      0, 0, w, h, 0, 0, w, h,
      depth ? GL_DEPTH_BUFFER_BIT | (t.gl.stencil ? GL_STENCIL_BUFFER_BIT : 0) : GL_COLOR_BUFFER_BIT,
      GL_NEAREST);
  DetachAll(GL_READ_FRAMEBUFFER);
  DetachAll(GL_DRAW_FRAMEBUFFER);
  glBindFramebuffer(GL_FRAMEBUFFER, m.framebuffer);
  return true;
}

bool GlDevice::ReadBack(IDirect3DSurface9* surface) {
  GlPlace place;
  if (!PlaceOf(surface, &place) || !place.texture->renderable || place.texture->gl.depth ||
      place.texture->gl.compressed)
    return false;
  GLenum target = place.texture->target;
  GLuint name = place.texture->name;
  if (target == GL_TEXTURE_2D_MULTISAMPLE) {
    if (!Resolve(place)) return false;
    target = GL_TEXTURE_2D;
    name = impl_->resolveTexture;
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, impl_->readFramebuffer);
  DetachAll(GL_READ_FRAMEBUFFER);
  Attach(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, this, target, name, place.level, place.face);
  glReadBuffer(GL_COLOR_ATTACHMENT0);
  if (glCheckFramebufferStatus(GL_READ_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return false;
  PixelStore& store = place.surface->Pixels();
  if (store.bytes.empty()) return false;
  glReadPixels(0, 0, static_cast<GLsizei>(store.width), static_cast<GLsizei>(store.height),
               place.texture->gl.format, place.texture->gl.type, store.bytes.data());
  return true;
}

// ---- State mapping ----

void GlDevice::ApplyRenderStates() {
  Impl& m = *impl_;
  const auto rs = [&](DWORD s) { return m.renderStates[s]; };
  const bool depthTarget = m.depthStencil != nullptr;
  const bool depthTest = depthTarget && rs(kRsZEnable) != 0;
  m.Apply(kKeyDepthTest, depthTest, [&] { depthTest ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST); });
  const bool depthWrite = rs(kRsZWriteEnable) != 0;
  m.Apply(kKeyDepthMask, depthWrite, [&] { glDepthMask(depthWrite ? GL_TRUE : GL_FALSE); });
  const GLenum depthFunc = CompareFunction(rs(kRsZFunc), GL_LEQUAL);
  m.Apply(kKeyDepthFunc, depthFunc, [&] { glDepthFunc(depthFunc); });

  // D3DCULL_NONE 1, CW 2, CCW 3. Rows are flipped, so Direct3D's
  // counter-clockwise triangles are GL's clockwise ones.
  const DWORD cull = rs(kRsCullMode);
  m.Apply(kKeyCull, cull, [&] {
    if (cull == 2 || cull == 3) {
      glEnable(GL_CULL_FACE);
      glCullFace(cull == 3 ? GL_BACK : GL_FRONT);
    } else {
      glDisable(GL_CULL_FACE);
    }
  });

  const bool blend = rs(kRsAlphaBlendEnable) != 0;
  m.Apply(kKeyBlend, blend, [&] { blend ? glEnable(GL_BLEND) : glDisable(GL_BLEND); });
  if (blend) {
    const bool separate = rs(kRsSeparateAlphaBlendEnable) != 0;
    const GLenum src = BlendFactor(rs(kRsSrcBlend), GL_ONE);
    const GLenum dst = BlendFactor(rs(kRsDestBlend), GL_ZERO);
    const GLenum srcA = separate ? BlendFactor(rs(kRsSrcBlendAlpha), GL_ONE) : src;
    const GLenum dstA = separate ? BlendFactor(rs(kRsDestBlendAlpha), GL_ZERO) : dst;
    m.Apply(kKeyBlendFunc, Pack4(src, dst, srcA, dstA), [&] { glBlendFuncSeparate(src, dst, srcA, dstA); });
    const GLenum op = BlendOp(rs(kRsBlendOp));
    const GLenum opA = separate ? BlendOp(rs(kRsBlendOpAlpha)) : op;
    m.Apply(kKeyBlendEquation, Pack(op, opA), [&] { glBlendEquationSeparate(op, opA); });
    const DWORD factor = rs(kRsBlendFactor);
    m.Apply(kKeyBlendColor, factor, [&] {
      glBlendColor(((factor >> 16) & 0xFF) / 255.0f, ((factor >> 8) & 0xFF) / 255.0f,
                   (factor & 0xFF) / 255.0f, ((factor >> 24) & 0xFF) / 255.0f);
    });
  }
  const DWORD mask = rs(kRsColorWriteEnable);
  m.Apply(kKeyColorMask, mask,
          [&] { glColorMask((mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0, (mask & 8) != 0); });

  const bool scissor = rs(kRsScissorTestEnable) != 0;
  m.Apply(kKeyScissorTest, scissor,
          [&] { scissor ? glEnable(GL_SCISSOR_TEST) : glDisable(GL_SCISSOR_TEST); });
  if (scissor) {
    const RECT r = m.scissor;
    m.Apply(kKeyScissor, Pack4(r.left, r.top, r.right, r.bottom),
            [&] { glScissor(r.left, r.top, std::max(0, r.right - r.left), std::max(0, r.bottom - r.top)); });
  }
  const D3DVIEWPORT9 v = m.viewport;
  m.Apply(kKeyViewport, Pack4(v.X, v.Y, v.Width, v.Height), [&] {
    glViewport(static_cast<GLint>(v.X), static_cast<GLint>(v.Y), static_cast<GLsizei>(v.Width),
               static_cast<GLsizei>(v.Height));
  });
  std::uint32_t minBits, maxBits;
  std::memcpy(&minBits, &v.MinZ, 4);
  std::memcpy(&maxBits, &v.MaxZ, 4);
  m.Apply(kKeyDepthRange, Pack(minBits, maxBits), [&] { glDepthRange(v.MinZ, v.MaxZ); });

  const bool stencil = depthTarget && rs(kRsStencilEnable) != 0;
  m.Apply(kKeyStencilTest, stencil,
          [&] { stencil ? glEnable(GL_STENCIL_TEST) : glDisable(GL_STENCIL_TEST); });
  if (stencil) {
    // Clockwise faces (GL's front faces once rows are flipped) use the plain
    // states; with two-sided stencil on, counter-clockwise faces use the CCW
    // ones, otherwise the plain ones too.
    const bool twoSided = rs(kRsTwoSidedStencil) != 0;
    const DWORD ref = rs(kRsStencilRef);
    const DWORD readMask = rs(kRsStencilMask);
    const auto face = [&](GLenum glFace, CacheKey funcKey, CacheKey opKey, DWORD funcState, DWORD failState,
                          DWORD zfailState, DWORD passState) {
      const GLenum func = CompareFunction(rs(funcState), GL_ALWAYS);
      m.Apply(funcKey, Pack4(func, ref, readMask, readMask >> 16),
              [&] { glStencilFuncSeparate(glFace, func, static_cast<GLint>(ref), readMask); });
      const GLenum fail = StencilOp(rs(failState));
      const GLenum zfail = StencilOp(rs(zfailState));
      const GLenum pass = StencilOp(rs(passState));
      m.Apply(opKey, Pack4(fail, zfail, pass, 0), [&] { glStencilOpSeparate(glFace, fail, zfail, pass); });
    };
    face(GL_FRONT, kKeyStencilFunc, kKeyStencilOp, kRsStencilFunc, kRsStencilFail, kRsStencilZFail,
         kRsStencilPass);
    if (twoSided)
      face(GL_BACK, kKeyStencilFuncBack, kKeyStencilOpBack, kRsCcwStencilFunc, kRsCcwStencilFail,
           kRsCcwStencilZFail, kRsCcwStencilPass);
    else
      face(GL_BACK, kKeyStencilFuncBack, kKeyStencilOpBack, kRsStencilFunc, kRsStencilFail, kRsStencilZFail,
           kRsStencilPass);
    const DWORD writeMask = rs(kRsStencilWriteMask);
    m.Apply(kKeyStencilWriteMask, writeMask, [&] { glStencilMask(writeMask); });
  }
  // D3DFILL_POINT 1, WIREFRAME 2, SOLID 3.
  const DWORD fill = rs(kRsFillMode);
  m.Apply(kKeyPolygonMode, fill, [&] {
    glPolygonMode(GL_FRONT_AND_BACK, fill == 1 ? GL_POINT : fill == 2 ? GL_LINE : GL_FILL);
  });
  const DWORD bias = rs(kRsDepthBias), slope = rs(kRsSlopeScaleDepthBias);
  m.Apply(kKeyPolygonOffset, Pack(bias, slope), [&] {
    if (bias == 0 && slope == 0) {
      glDisable(GL_POLYGON_OFFSET_FILL);
    } else {
      glEnable(GL_POLYGON_OFFSET_FILL);
      // Direct3D's bias is in depth units (of a 24-bit buffer), GL's in steps.
      glPolygonOffset(BitsToFloat(slope), BitsToFloat(bias) * 16777215.0f);
    }
  });
  m.renderStatesDirty = false;
}

void GlDevice::ApplySamplers() {
  Impl& m = *impl_;
  for (int s = 0; s < kSamplers; ++s) {
    if (!m.samplersDirty[s]) continue;
    m.samplersDirty[s] = false;
    const DWORD* st = m.samplerStates[s];
    const GLuint sampler = m.samplers[s];
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, static_cast<GLint>(AddressMode(st[D3DSAMP_ADDRESSU])));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, static_cast<GLint>(AddressMode(st[D3DSAMP_ADDRESSV])));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, static_cast<GLint>(AddressMode(st[D3DSAMP_ADDRESSW])));
    const DWORD border = st[D3DSAMP_BORDERCOLOR];
    const float color[4] = {((border >> 16) & 0xFF) / 255.0f, ((border >> 8) & 0xFF) / 255.0f,
                            (border & 0xFF) / 255.0f, ((border >> 24) & 0xFF) / 255.0f};
    glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, color);
    const bool magLinear = st[D3DSAMP_MAGFILTER] >= D3DTEXF_LINEAR;
    const bool minLinear = st[D3DSAMP_MINFILTER] >= D3DTEXF_LINEAR;
    const DWORD mip = st[D3DSAMP_MIPFILTER];
    GLenum minFilter = minLinear ? GL_LINEAR : GL_NEAREST;
    if (mip == D3DTEXF_POINT) minFilter = minLinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    if (mip >= D3DTEXF_LINEAR) minFilter = minLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, magLinear ? GL_LINEAR : GL_NEAREST);
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(minFilter));
    glSamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, BitsToFloat(st[D3DSAMP_MIPMAPLODBIAS]));
    glSamplerParameterf(sampler, GL_TEXTURE_MIN_LOD, static_cast<float>(st[D3DSAMP_MAXMIPLEVEL]));
    // Direct3D filters anisotropically only where a filter asks for it, up
    // to D3DSAMP_MAXANISOTROPY.
    const bool anisotropic =
        st[D3DSAMP_MINFILTER] == D3DTEXF_ANISOTROPIC || st[D3DSAMP_MAGFILTER] == D3DTEXF_ANISOTROPIC;
    const float wanted =
        anisotropic ? static_cast<float>(std::max<DWORD>(st[D3DSAMP_MAXANISOTROPY], 1)) : 1.0f;
    if (m.anisotropyLimit >= 1.0f)
      glSamplerParameterf(sampler, GL_TEXTURE_MAX_ANISOTROPY, std::min(wanted, m.anisotropyLimit));
    else if (wanted > 1.0f)
      ReportNotImplemented(
          "drawing device: anisotropic filtering (this GL lacks the extension): filtered linearly");
    if (m.srgbDecode)
      glSamplerParameteri(sampler, GL_TEXTURE_SRGB_DECODE_EXT,
                          st[D3DSAMP_SRGBTEXTURE] ? GL_DECODE_EXT : GL_SKIP_DECODE_EXT);
  }
}

bool GlDevice::BindBaseTexture(int unit, IDirect3DBaseTexture9* texture) {
  Impl& m = *impl_;
  glActiveTexture(GL_TEXTURE0 + unit);
  RecordingResource* owner = ResourceOf(texture);
  if (!owner || !UploadIfChanged(owner)) {
    glBindTexture(GL_TEXTURE_2D, 0);
    return false;
  }
  const Impl::Texture& t = m.textures[owner];
  if (m.samplerStates[unit][D3DSAMP_SRGBTEXTURE] && !t.srgb)
    ReportNotImplemented(
        "drawing device: sRGB reads of render targets and formats without an sRGB form: read "
        "as stored");
  if (t.target == GL_TEXTURE_2D_MULTISAMPLE) {
    // Direct3D cannot sample multisample surfaces either.
    glBindTexture(GL_TEXTURE_2D, 0);
    return false;
  }
  glBindTexture(t.target, t.name);
  glBindSampler(unit, m.samplers[unit]);
  return true;
}

// ---- Programs and draws ----

namespace {

GLuint CompileShader(GLenum kind, const std::string& text, std::string* error) {
  GLuint shader = glCreateShader(kind);
  const char* source = text.c_str();
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    *error = log;
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

void PackRegisters(const float (*rows)[4], const std::vector<TranslatedShader::Range>& ranges, int limit,
                   std::vector<float>& out) {
  out.clear();
  for (const auto& r : ranges)
    for (int i = 0; i < r.count; ++i) {
      const int reg = r.index + i;
      for (int c = 0; c < 4; ++c) out.push_back(reg < limit ? rows[reg][c] : 0.0f);
    }
}

void PackInts(const std::int32_t (*rows)[4], const std::vector<TranslatedShader::Range>& ranges,
              std::vector<GLint>& out) {
  out.clear();
  for (const auto& r : ranges)
    for (int i = 0; i < r.count; ++i) {
      const int reg = r.index + i;
      for (int c = 0; c < 4; ++c) out.push_back(reg < 16 ? rows[reg][c] : 0);
    }
}

void PackBools(const BOOL* rows, const std::vector<TranslatedShader::Range>& ranges,
               std::vector<GLint>& out) {
  out.clear();
  for (const auto& r : ranges)
    for (int i = 0; i < r.count; ++i) out.push_back(r.index + i < 16 ? (rows[r.index + i] ? 1 : 0) : 0);
}

}  // namespace

void GlDevice::DrawFailed(const char* reason) {
  ++impl_->skipped;
  std::string what = std::string("drawing device: ") + reason;
  ReportNotImplemented(what.c_str());
}

const std::vector<D3DVERTEXELEMENT9>* GlDevice::CurrentElements() {
  Impl& m = *impl_;
  if (auto* declaration = AsRecording(m.declaration)) return &declaration->Elements();
  if (m.fvf && !m.fvfElements.empty()) return &m.fvfElements;
  return nullptr;
}

bool GlDevice::FixedShader(bool vertex, const char** reason) {
  Impl& m = *impl_;
  std::string name;
  TranslatedShader info;
  std::string unsupported;
  if (vertex) {
    FixedVertexKey key;
    if (const auto* elements = CurrentElements())
      for (const D3DVERTEXELEMENT9& e : *elements) {
        if (e.Stream == 0xFF) break;
        if (e.Usage == D3DDECLUSAGE_POSITIONT) key.pretransformed = true;
        if (e.Usage == D3DDECLUSAGE_COLOR && e.UsageIndex == 0) key.color0 = true;
        if (e.Usage == D3DDECLUSAGE_COLOR && e.UsageIndex == 1) key.color1 = true;
      }
    if (!key.pretransformed && m.renderStates[kRsLighting])
      ReportNotImplemented("drawing device: fixed-function lighting: vertices drawn unlit");
    name = key.Name();
    if (m.fixedShaders.count(name) == 0) info = MakeFixedVertexProgram(key);
  } else {
    FixedPixelKey key;
    for (int s = 0; s < kStages; ++s) {
      const DWORD* st = m.stageStates[s];
      if (st[D3DTSS_COLOROP] == D3DTOP_DISABLE || st[D3DTSS_COLOROP] == 0) break;
      FixedStage stage = StageFromStates(st);
      // The upper bits choose generated coordinates, which are not made here.
      if (st[D3DTSS_TEXCOORDINDEX] & 0xFFFF0000u)
        ReportNotImplemented("drawing device: generated texture coordinates: the stage reads its set");
      if (IDirect3DBaseTexture9* texture = m.textureBindings[s]) {
        RecordingResource* owner = ResourceOf(texture);
        stage.textureKind = dynamic_cast<RecordingCubeTexture*>(owner)     ? 1
                            : dynamic_cast<RecordingVolumeTexture*>(owner) ? 2
                                                                           : 0;
      }
      key.stages.push_back(stage);
    }
    key.specular = m.renderStates[D3DRS_SPECULARENABLE] != 0;
    name = key.Name();
    if (m.fixedShaders.count(name) == 0) info = MakeFixedPixelProgram(key, &unsupported);
  }
  auto found = m.fixedShaders.find(name);
  if (found == m.fixedShaders.end()) {
    if (!unsupported.empty())
      ReportNotImplemented(("drawing device: fixed function: " + unsupported).c_str());
    Impl::Shader shader;
    shader.info = std::move(info);
    std::string error;
    shader.name = CompileShader(vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER, shader.info.glsl, &error);
    if (!shader.name) ReportNotImplemented(("drawing device: fixed-function program: " + error).c_str());
    found = m.fixedShaders.emplace(name, std::move(shader)).first;
  }
  if (!found->second.name) {
    *reason = "draw with a fixed-function program that did not compile";
    return false;
  }
  m.fixedChosen = &found->second;
  return true;
}

bool GlDevice::PrepareDraw(const char** reason) {
  Impl& m = *impl_;
  m.currentProgram = nullptr;
  // A missing program is replaced by the fixed-function one of its side.
  const Impl::Shader* vsShader = nullptr;
  const Impl::Shader* psShader = nullptr;
  for (int side = 0; side < 2; ++side) {
    RecordingResource* object = side == 0 ? static_cast<RecordingResource*>(AsRecording(m.vertexShader))
                                          : static_cast<RecordingResource*>(AsRecording(m.pixelShader));
    const Impl::Shader*& shader = side == 0 ? vsShader : psShader;
    if (!object) {
      if (!FixedShader(side == 0, reason)) return false;
      shader = m.fixedChosen;
      continue;
    }
    auto it = m.shaders.find(object);
    if (it == m.shaders.end() || !it->second.name) {
      *reason = "draw with a program that did not translate";
      return false;
    }
    shader = &it->second;
  }
  const auto key = std::make_pair(vsShader, psShader);
  auto found = m.programs.find(key);
  if (found == m.programs.end()) {
    Impl::Program p;
    p.vs = vsShader;
    p.ps = psShader;
    p.name = glCreateProgram();
    glAttachShader(p.name, vsShader->name);
    glAttachShader(p.name, psShader->name);
    GLuint location = 0;
    for (const auto& input : vsShader->info.inputs) {
      glBindAttribLocation(p.name, location++, input.name.c_str());
      p.inputs.emplace_back(input.usage, input.index);
    }
    glLinkProgram(p.name);
    GLint ok = GL_FALSE;
    glGetProgramiv(p.name, GL_LINK_STATUS, &ok);
    if (!ok) {
      char log[1024] = {};
      glGetProgramInfoLog(p.name, sizeof log, nullptr, log);
      std::string text = std::string("program link: ") + log;
      ReportNotImplemented(text.c_str());
      glDeleteProgram(p.name);
      p.name = 0;
    } else {
      glUseProgram(p.name);
      const Impl::Shader* stages[2] = {p.vs, p.ps};
      for (int s = 0; s < 2; ++s) {
        const std::string& prefix = stages[s]->info.prefix;
        p.floats[s] = glGetUniformLocation(p.name, (prefix + "_uniforms_vec4").c_str());
        p.ints[s] = glGetUniformLocation(p.name, (prefix + "_uniforms_ivec4").c_str());
        p.bools[s] = glGetUniformLocation(p.name, (prefix + "_uniforms_bool").c_str());
        for (const auto& sampler : stages[s]->info.samplers) {
          const GLint at = glGetUniformLocation(p.name, sampler.name.c_str());
          // Vertex samplers follow the 16 pixel samplers.
          if (at >= 0) glUniform1i(at, s == 0 ? 16 + sampler.index : sampler.index);
        }
      }
      p.fixup = glGetUniformLocation(p.name, kGlPositionFixup);
      p.alphaTest = glGetUniformLocation(p.name, kGlAlphaTest);
      p.srgbWrite = glGetUniformLocation(p.name, kGlSrgbWrite);
      p.transform = glGetUniformLocation(p.name, kGlFixedTransform);
      p.viewport = glGetUniformLocation(p.name, kGlFixedViewport);
      p.depthRange = glGetUniformLocation(p.name, kGlFixedDepthRange);
      p.factor = glGetUniformLocation(p.name, kGlFixedFactor);
      p.fixedUniforms.Locate(p.name);
    }
    found = m.programs.emplace(key, std::move(p)).first;
  }
  Impl::Program& program = found->second;
  if (!program.name) {
    *reason = "draw with programs that do not link";
    return false;
  }
  if (!BindTargets(m.framebuffer, m.renderTargets, DeviceState::kRenderTargets, m.depthStencil)) {
    *reason = "draw into targets GL cannot combine";
    return false;
  }
  glUseProgram(program.name);
  if (m.renderStatesDirty) ApplyRenderStates();
  ApplySamplers();

  // Constants, packed as the translated program lays them out.
  std::vector<float> floats;
  std::vector<GLint> ints;
  const Impl::Shader* stages[2] = {program.vs, program.ps};
  for (int s = 0; s < 2; ++s) {
    const TranslatedShader& info = stages[s]->info;
    if (program.floats[s] >= 0 && info.floatRows > 0) {
      PackRegisters(s == 0 ? m.vertexFloat : m.pixelFloat, info.floatRanges, 256, floats);
      if (info.clampFloatConstants)
        for (float& f : floats) f = std::clamp(f, -1.0f, 1.0f);
      glUniform4fv(program.floats[s], info.floatRows, floats.data());
    }
    if (program.ints[s] >= 0 && info.intRows > 0) {
      PackInts(s == 0 ? m.vertexInt : m.pixelInt, info.intRanges, ints);
      glUniform4iv(program.ints[s], info.intRows, ints.data());
    }
    if (program.bools[s] >= 0 && info.boolCount > 0) {
      PackBools(s == 0 ? m.vertexBool : m.pixelBool, info.boolRanges, ints);
      glUniform1iv(program.bools[s], info.boolCount, ints.data());
    }
    for (const auto& sampler : info.samplers) {
      const int unit = s == 0 ? 16 + sampler.index : sampler.index;
      if (unit < kSamplers) BindBaseTexture(unit, m.textureBindings[unit]);
    }
  }
  if (program.fixup >= 0) {
    const float w = m.viewport.Width ? static_cast<float>(m.viewport.Width) : 1.0f;
    const float h = m.viewport.Height ? static_cast<float>(m.viewport.Height) : 1.0f;
    glUniform4f(program.fixup, 1.0f / w, -1.0f / h, 0.0f, 0.0f);
  }
  if (program.alphaTest >= 0) {
    const bool on = m.renderStates[kRsAlphaTestEnable] != 0;
    const DWORD func = m.renderStates[kRsAlphaFunc] ? m.renderStates[kRsAlphaFunc] : 8;
    glUniform2f(program.alphaTest, on ? static_cast<float>(func) : 0.0f,
                static_cast<float>(m.renderStates[kRsAlphaRef] & 0xFF));
  }
  if (program.srgbWrite >= 0) glUniform1f(program.srgbWrite, m.renderStates[kRsSrgbWrite] ? 1.0f : 0.0f);
  if (program.transform >= 0) {
    // Row vectors: world, then view, then projection. The row-major product
    // read column by column is the matrix GL multiplies column vectors by.
    D3DMATRIX wv{}, wvp{};
    const auto multiply = [](const D3DMATRIX& a, const D3DMATRIX& b, D3DMATRIX* out) {
      for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
          float sum = 0.0f;
          for (int k = 0; k < 4; ++k) sum += a.m[i][k] * b.m[k][j];
          out->m[i][j] = sum;
        }
    };
    multiply(m.transforms[0], m.transforms[1], &wv);
    multiply(wv, m.transforms[2], &wvp);
    glUniformMatrix4fv(program.transform, 1, GL_FALSE, &wvp.m[0][0]);
  }
  if (program.viewport >= 0)
    glUniform4f(program.viewport, static_cast<float>(m.viewport.X), static_cast<float>(m.viewport.Y),
                static_cast<float>(std::max<DWORD>(m.viewport.Width, 1)),
                static_cast<float>(std::max<DWORD>(m.viewport.Height, 1)));
  if (program.depthRange >= 0) glUniform2f(program.depthRange, m.viewport.MinZ, m.viewport.MaxZ);
  if (program.factor >= 0) {
    const DWORD f = m.renderStates[kRsTextureFactor];
    glUniform4f(program.factor, ((f >> 16) & 0xFF) / 255.0f, ((f >> 8) & 0xFF) / 255.0f, (f & 0xFF) / 255.0f,
                ((f >> 24) & 0xFF) / 255.0f);
  }
  FixedDrawState fixed;
  fixed.renderStates = m.renderStates.data();
  fixed.transforms = m.transforms;
  for (int s = 0; s < kStages; ++s) fixed.stageConstants[s] = m.stageStates[s][D3DTSS_CONSTANT];
  fixed.pixelShaderMajor = program.ps->info.major;
  program.fixedUniforms.Apply(fixed);
  m.currentProgram = &program;
  return true;
}

UINT GlDevice::InstanceCount(const char** reason) {
  Impl& m = *impl_;
  UINT instances = 1;
  bool instancing = false;
  for (const UINT setting : m.streamFrequencies)
    if (setting & D3DSTREAMSOURCE_INDEXEDDATA) {
      instances = std::max<UINT>(setting & ~kFrequencyFlags, 1);
      instancing = true;
    }
  if (!instancing) return 1;
  // Each instance stream must hold the instances it is stepped through:
  // GL would read past the buffer's end otherwise.
  const std::vector<D3DVERTEXELEMENT9>* elements = CurrentElements();
  if (!elements) return 1;
  for (const D3DVERTEXELEMENT9& e : *elements) {
    if (e.Stream == 0xFF) break;
    if (e.Stream >= kStreams || !(m.streamFrequencies[e.Stream] & D3DSTREAMSOURCE_INSTANCEDATA)) continue;
    const StreamBinding& binding = m.streams[e.Stream];
    auto* vb = AsRecording(binding.buffer);
    if (!vb) continue;
    const UINT step = std::max<UINT>(m.streamFrequencies[e.Stream] & ~kFrequencyFlags, 1);
    const std::uint64_t last = (instances - 1) / step;
    const std::uint64_t end = binding.offset + last * binding.stride + e.Offset + ElementLayout(e.Type).bytes;
    if (end > vb->Storage().Bytes().size()) {
      *reason = "instanced draw past the end of an instance stream";
      return 0;
    }
  }
  return instances;
}

bool GlDevice::SetupAttributes(GLuint upBuffer, UINT upStride, bool instanced, const char** reason) {
  Impl& m = *impl_;
  const std::vector<D3DVERTEXELEMENT9>* elements = CurrentElements();
  if (!elements) {
    *reason = m.fvf ? "draw with a flexible vertex format that is not laid out (blended positions)"
                    : "draw without a vertex declaration or format";
    return false;
  }
  if (!m.currentProgram) {
    *reason = "draw without a program";
    return false;
  }
  const auto& inputs = m.currentProgram->inputs;
  std::vector<bool> fed(inputs.size(), false);
  for (const D3DVERTEXELEMENT9& e : *elements) {
    if (e.Stream == 0xFF) break;
    GLuint location = 0;
    for (; location < inputs.size(); ++location)
      if (inputs[location].first == e.Usage && inputs[location].second == e.UsageIndex) break;
    if (location >= inputs.size()) continue;
    const AttributeLayout layout = ElementLayout(e.Type);
    if (!layout.size) continue;
    GLuint buffer = 0;
    std::size_t offset = e.Offset;
    GLsizei stride = 0;
    if (upBuffer) {
      if (e.Stream != 0) continue;
      buffer = upBuffer;
      stride = static_cast<GLsizei>(upStride);
    } else {
      if (e.Stream >= kStreams) continue;
      const StreamBinding& binding = m.streams[e.Stream];
      auto* vb = AsRecording(binding.buffer);
      if (!vb) continue;
      Impl::Buffer& mirror = m.buffers[vb];
      if (!mirror.name) glGenBuffers(1, &mirror.name);
      glBindBuffer(GL_ARRAY_BUFFER, mirror.name);
      const std::uint64_t version = vb->Storage().LockCount();
      if (mirror.uploaded != version) {
        const auto& bytes = vb->Storage().Bytes();
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes.size()), bytes.data(), GL_DYNAMIC_DRAW);
        mirror.uploaded = version;
      }
      buffer = mirror.name;
      offset += binding.offset;
      stride = static_cast<GLsizei>(binding.stride);
    }
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, layout.size, layout.type, layout.normalized, stride,
                          reinterpret_cast<const void*>(offset));
    // Instance data steps once per 'rate' instances; everything else per vertex.
    GLuint divisor = 0;
    if (instanced && !upBuffer && e.Stream < kStreams &&
        (m.streamFrequencies[e.Stream] & D3DSTREAMSOURCE_INSTANCEDATA))
      divisor = std::max<UINT>(m.streamFrequencies[e.Stream] & ~kFrequencyFlags, 1);
    glVertexAttribDivisor(location, divisor);
    fed[location] = true;
  }
  for (GLuint location = 0; location < fed.size(); ++location) {
    if (fed[location]) continue;
    // Inputs the declaration does not feed read (0, 0, 0, 1), as in Direct3D.
    glDisableVertexAttribArray(location);
    glVertexAttribDivisor(location, 0);
    glVertexAttrib4f(location, 0.0f, 0.0f, 0.0f, 1.0f);
  }
  for (GLuint location = static_cast<GLuint>(fed.size()); location < 16; ++location)
    glDisableVertexAttribArray(location);
  return true;
}

// ---- Device life and presentation ----

HRESULT GlDevice::TestCooperativeLevel() {
  return inner_->TestCooperativeLevel();
}

HRESULT GlDevice::Reset(D3DPRESENT_PARAMETERS* params) {
  Guard guard(inner_->Lock());
  const HRESULT hr = inner_->Reset(params);
  if (SUCCEEDED(hr) && Enter()) {
    ResyncFromInner();
    impl_->applied.clear();
  }
  return hr;
}

HRESULT GlDevice::Present(const RECT* source, const RECT* dest, HWND overrideWindow,
                          const void* dirtyRegion) {
  Guard guard(inner_->Lock());
  IDirect3DSwapChain9* chain = nullptr;
  if (FAILED(inner_->GetSwapChain(0, &chain))) return D3DERR_INVALIDCALL;
  const HRESULT hr = PresentChain(nullptr, chain, source, dest, overrideWindow, dirtyRegion, 0);
  chain->Release();
  return hr;
}

HRESULT GlDevice::PresentChain(GlSwapChain*, IDirect3DSwapChain9* inner, const RECT* source, const RECT* dest,
                               HWND overrideWindow, const void* dirtyRegion, DWORD flags) {
  Guard guard(inner_->Lock());
  RecordingSwapChain* chain = AsRecording(inner);
  if (!chain) return D3DERR_INVALIDCALL;
  const HRESULT hr = inner->Present(source, dest, overrideWindow, dirtyRegion, flags);
  if (FAILED(hr)) return hr;
  // The records of the recording device are not needed here and would grow
  // for ever in a running program.
  inner_->ClearRecords();
  if (!Enter()) return hr;
  RecordingSurface* back = chain->BackBuffer();
  if (!back || !ReadBack(back)) return hr;
  D3DPRESENT_PARAMETERS params{};
  chain->GetPresentParameters(&params);
  PresentedFrame& frame = impl_->lastFrame;
  const PixelStore& store = static_cast<const RecordingSurface*>(back)->Pixels();
  frame.width = store.width;
  frame.height = store.height;
  frame.pixels.assign(static_cast<std::size_t>(store.width) * store.height, 0);
  if (store.format == D3DFMT_A8R8G8B8 || store.format == D3DFMT_X8R8G8B8) {
    for (UINT y = 0; y < store.height; ++y)
      std::memcpy(&frame.pixels[static_cast<std::size_t>(y) * store.width], store.Row(y),
                  static_cast<std::size_t>(store.width) * 4);
    if (store.format == D3DFMT_X8R8G8B8)
      for (std::uint32_t& p : frame.pixels) p |= 0xFF000000u;
  }
  HWND window = overrideWindow ? overrideWindow : params.hDeviceWindow;
  PresentSink sink;
  {
    std::lock_guard sinkGuard(SinkMutex());
    sink = Sink();
  }
  if (sink) sink(window, frame);
  return hr;
}

PresentedFrame GlDevice::LastPresentedFrame() {
  Guard guard(inner_->Lock());
  return impl_->lastFrame;
}

std::uint64_t GlDevice::DrawnCount() {
  Guard guard(inner_->Lock());
  return impl_->drawn;
}

std::uint64_t GlDevice::SkippedDrawCount() {
  Guard guard(inner_->Lock());
  return impl_->skipped;
}

std::uint64_t GlDevice::StateChangesApplied() {
  Guard guard(inner_->Lock());
  return impl_->appliedCount;
}

std::uint64_t GlDevice::StateChangesFiltered() {
  Guard guard(inner_->Lock());
  return impl_->filteredCount;
}

HRESULT GlDevice::GetDirect3D(IDirect3D9** d3d) {
  if (!d3d) return D3DERR_INVALIDCALL;
  d3d_->AddRef();
  *d3d = d3d_;
  return S_OK;
}

HRESULT GlDevice::GetDeviceCaps(D3DCAPS9* caps) const {
  const HRESULT hr = inner_->GetDeviceCaps(caps);
  if (SUCCEEDED(hr)) AddFixedFunctionCaps(caps);
  return hr;
}

UINT GlDevice::GetAvailableTextureMem() {
  return inner_->GetAvailableTextureMem();
}

void GlDevice::ForgetSwapChain(GlSwapChain* chain) {
  Guard guard(inner_->Lock());
  for (auto it = impl_->chains.begin(); it != impl_->chains.end(); ++it)
    if (it->second == chain) {
      impl_->chains.erase(it);
      return;
    }
}

HRESULT GlDevice::GetSwapChain(UINT index, IDirect3DSwapChain9** swapChain) {
  Guard guard(inner_->Lock());
  if (!swapChain) return D3DERR_INVALIDCALL;
  IDirect3DSwapChain9* inner = nullptr;
  const HRESULT hr = inner_->GetSwapChain(index, &inner);
  if (FAILED(hr)) return hr;
  auto it = impl_->chains.find(inner);
  if (it != impl_->chains.end()) {
    it->second->AddRef();
    *swapChain = it->second;
  } else {
    auto* chain = new GlSwapChain(this, inner);
    impl_->chains[inner] = chain;
    *swapChain = chain;
  }
  inner->Release();
  return S_OK;
}

HRESULT GlDevice::CreateAdditionalSwapChain(D3DPRESENT_PARAMETERS* params, IDirect3DSwapChain9** swapChain) {
  Guard guard(inner_->Lock());
  if (!swapChain) return D3DERR_INVALIDCALL;
  IDirect3DSwapChain9* inner = nullptr;
  const HRESULT hr = inner_->CreateAdditionalSwapChain(params, &inner);
  if (FAILED(hr)) return hr;
  auto* chain = new GlSwapChain(this, inner);
  impl_->chains[inner] = chain;
  inner->Release();  // the wrapper holds its own reference
  *swapChain = chain;
  return S_OK;
}

HRESULT GlDevice::GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE type,
                                IDirect3DSurface9** surface) {
  return inner_->GetBackBuffer(swapChain, index, type, surface);
}

HRESULT GlDevice::GetDepthStencilSurface(IDirect3DSurface9** surface) {
  return inner_->GetDepthStencilSurface(surface);
}

HRESULT GlDevice::GetRenderTarget(DWORD index, IDirect3DSurface9** surface) {
  return inner_->GetRenderTarget(index, surface);
}

// ---- Creation ----

HRESULT GlDevice::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                                D3DPOOL pool, IDirect3DTexture9** texture, void* sharedHandle) {
  Guard guard(inner_->Lock());
  const HRESULT hr = inner_->CreateTexture(width, height, levels, usage, format, pool, texture, sharedHandle);
  if (SUCCEEDED(hr)) RegisterLevels(AsRecording(*texture));
  return hr;
}

HRESULT GlDevice::CreateVolumeTexture(UINT width, UINT height, UINT depth, UINT levels, DWORD usage,
                                      D3DFORMAT format, D3DPOOL pool, IDirect3DVolumeTexture9** texture,
                                      void* sharedHandle) {
  return inner_->CreateVolumeTexture(width, height, depth, levels, usage, format, pool, texture,
                                     sharedHandle);
}

HRESULT GlDevice::CreateCubeTexture(UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                    IDirect3DCubeTexture9** texture, void* sharedHandle) {
  Guard guard(inner_->Lock());
  const HRESULT hr = inner_->CreateCubeTexture(edge, levels, usage, format, pool, texture, sharedHandle);
  if (SUCCEEDED(hr)) RegisterLevels(AsRecording(*texture));
  return hr;
}

HRESULT GlDevice::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                     IDirect3DVertexBuffer9** buffer, void* sharedHandle) {
  return inner_->CreateVertexBuffer(length, usage, fvf, pool, buffer, sharedHandle);
}

HRESULT GlDevice::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                    IDirect3DIndexBuffer9** buffer, void* sharedHandle) {
  return inner_->CreateIndexBuffer(length, usage, format, pool, buffer, sharedHandle);
}

HRESULT GlDevice::CreateRenderTarget(UINT width, UINT height, D3DFORMAT format,
                                     D3DMULTISAMPLE_TYPE multiSample, DWORD quality, BOOL lockable,
                                     IDirect3DSurface9** surface, void* sharedHandle) {
  return inner_->CreateRenderTarget(width, height, format, multiSample, quality, lockable, surface,
                                    sharedHandle);
}

HRESULT GlDevice::CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format,
                                            D3DMULTISAMPLE_TYPE multiSample, DWORD quality, BOOL discard,
                                            IDirect3DSurface9** surface, void* sharedHandle) {
  return inner_->CreateDepthStencilSurface(width, height, format, multiSample, quality, discard, surface,
                                           sharedHandle);
}

HRESULT GlDevice::CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                              IDirect3DSurface9** surface, void* sharedHandle) {
  return inner_->CreateOffscreenPlainSurface(width, height, format, pool, surface, sharedHandle);
}

HRESULT GlDevice::CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                          IDirect3DVertexDeclaration9** declaration) {
  return inner_->CreateVertexDeclaration(elements, declaration);
}

namespace {

template <typename Object>
const std::vector<DWORD>* TokensOf(Object* object) {
  auto* recorded = AsRecording(object);
  return recorded ? &recorded->Tokens() : nullptr;
}

}  // namespace

HRESULT GlDevice::CreateVertexShader(const DWORD* function, IDirect3DVertexShader9** shader) {
  Guard guard(inner_->Lock());
  const HRESULT hr = inner_->CreateVertexShader(function, shader);
  if (FAILED(hr) || !Enter()) return hr;
  const std::vector<DWORD>* tokens = TokensOf(*shader);
  Impl::Shader& entry = impl_->shaders[AsRecording(*shader)];
  entry.info = TranslateShader(tokens->data(), tokens->size());
  std::string error = entry.info.error;
  if (entry.info.ok && entry.info.vertex)
    entry.name = CompileShader(GL_VERTEX_SHADER, entry.info.glsl, &error);
  if (!entry.name) ReportNotImplemented(("drawing device: vertex program: " + error).c_str());
  return hr;
}

HRESULT GlDevice::CreatePixelShader(const DWORD* function, IDirect3DPixelShader9** shader) {
  Guard guard(inner_->Lock());
  const HRESULT hr = inner_->CreatePixelShader(function, shader);
  if (FAILED(hr) || !Enter()) return hr;
  const std::vector<DWORD>* tokens = TokensOf(*shader);
  Impl::Shader& entry = impl_->shaders[AsRecording(*shader)];
  entry.info = TranslateShader(tokens->data(), tokens->size());
  std::string error = entry.info.error;
  if (entry.info.ok && !entry.info.vertex)
    entry.name = CompileShader(GL_FRAGMENT_SHADER, entry.info.glsl, &error);
  if (!entry.name) ReportNotImplemented(("drawing device: pixel program: " + error).c_str());
  return hr;
}

HRESULT GlDevice::CreateQuery(D3DQUERYTYPE type, IDirect3DQuery9** query) {
  Guard guard(inner_->Lock());
  IDirect3DQuery9* inner = nullptr;
  const HRESULT hr = inner_->CreateQuery(type, query ? &inner : nullptr);
  if (FAILED(hr) || !query) return hr;
  *query = new GlQuery(this, inner);
  inner->Release();  // the wrapper holds its own reference
  return hr;
}

HRESULT GlDevice::IssueQuery(GlQuery* query, DWORD flags) {
  Guard guard(inner_->Lock());
  const HRESULT hr = query->inner_->Issue(flags);
  if (FAILED(hr) || !Enter()) return hr;
  if (query->GetQueryType() == D3DQUERYTYPE_OCCLUSION) {
    if (flags & D3DISSUE_BEGIN) {
      if (query->begun_) glEndQuery(GL_SAMPLES_PASSED);
      if (!query->name_) glGenQueries(1, &query->name_);
      glBeginQuery(GL_SAMPLES_PASSED, query->name_);
      query->begun_ = true;
      query->ended_ = false;
    }
    if ((flags & D3DISSUE_END) && query->begun_) {
      glEndQuery(GL_SAMPLES_PASSED);
      query->begun_ = false;
      query->ended_ = true;
    }
  } else if (flags & D3DISSUE_END) {
    glFlush();
  }
  return hr;
}

HRESULT GlDevice::QueryData(GlQuery* query, void* data, DWORD size, DWORD flags) {
  Guard guard(inner_->Lock());
  if (query->GetQueryType() != D3DQUERYTYPE_OCCLUSION || !query->ended_) {
    if (query->GetQueryType() == D3DQUERYTYPE_EVENT && Enter()) glFinish();
    return query->inner_->GetData(data, size, flags);
  }
  if (!Enter()) return D3DERR_DEVICELOST;
  GLuint available = GL_FALSE;
  glGetQueryObjectuiv(query->name_, GL_QUERY_RESULT_AVAILABLE, &available);
  if (!available) {
    if (!(flags & D3DGETDATA_FLUSH)) return S_FALSE;
    glFinish();
    glGetQueryObjectuiv(query->name_, GL_QUERY_RESULT_AVAILABLE, &available);
    if (!available) return S_FALSE;
  }
  if (!data || size == 0) return S_OK;
  if (size < sizeof(DWORD)) return D3DERR_INVALIDCALL;
  GLuint samples = 0;
  glGetQueryObjectuiv(query->name_, GL_QUERY_RESULT, &samples);
  const DWORD pixels = samples;
  std::memcpy(data, &pixels, sizeof pixels);
  return S_OK;
}

void GlDevice::ForgetQuery(GlQuery* query) {
  Guard guard(inner_->Lock());
  if (query->name_) impl_->deadQueries.push_back(query->name_);
  query->name_ = 0;
}

GlQuery::GlQuery(GlDevice* device, IDirect3DQuery9* inner) : device_(device), inner_(inner) {
  inner_->AddRef();
  device_->AddRef();
}

GlQuery::~GlQuery() {
  device_->ForgetQuery(this);
  device_->Release();
  inner_->Release();
}

HRESULT GlQuery::GetDevice(IDirect3DDevice9** device) {
  if (!device) return D3DERR_INVALIDCALL;
  device_->AddRef();
  *device = device_;
  return S_OK;
}

HRESULT GlQuery::Issue(DWORD flags) {
  return device_->IssueQuery(this, flags);
}

HRESULT GlQuery::GetData(void* data, DWORD size, DWORD flags) {
  return device_->QueryData(this, data, size, flags);
}

// ---- Pixel transfers ----

namespace {

bool IsRenderable(const RecordingSurface* s) {
  return s && (s->Desc().Usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL)) != 0;
}

}  // namespace

HRESULT GlDevice::StretchRect(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* target,
                              const RECT* targetRect, D3DTEXTUREFILTERTYPE filter) {
  Guard guard(inner_->Lock());
  RecordingSurface* src = AsRecording(source);
  RecordingSurface* dst = AsRecording(target);
  const bool entered = Enter();
  // A copy into memory needs the source's current pixels in memory first.
  if (entered && src && dst && IsRenderable(src) && !IsRenderable(dst)) ReadBack(source);
  const HRESULT hr = inner_->StretchRect(source, sourceRect, target, targetRect, filter);
  if (FAILED(hr) || !entered || !IsRenderable(dst)) return hr;
  GlPlace from, to;
  if (!PlaceOf(source, &from) || !PlaceOf(target, &to)) return hr;
  const RECT s =
      sourceRect ? *sourceRect
                 : RECT{0, 0, static_cast<std::int32_t>(from.width), static_cast<std::int32_t>(from.height)};
  const RECT d = targetRect
                     ? *targetRect
                     : RECT{0, 0, static_cast<std::int32_t>(to.width), static_cast<std::int32_t>(to.height)};
  const bool depth = to.texture->gl.depth;
  if (depth != from.texture->gl.depth) return hr;
  Impl& m = *impl_;
  if (to.texture->target == GL_TEXTURE_2D_MULTISAMPLE) {
    ReportNotImplemented("drawing device: copies into multisample targets: left unchanged");
    return hr;
  }
  // A multisample source resolves in the copy when the rectangles match;
  // a stretch resolves it first.
  GLenum fromTarget = from.texture->target;
  GLuint fromName = from.texture->name;
  if (fromTarget == GL_TEXTURE_2D_MULTISAMPLE &&
      (s.right - s.left != d.right - d.left || s.bottom - s.top != d.bottom - d.top)) {
    if (depth) {
      ReportNotImplemented("drawing device: stretched copies of multisample depth: left unchanged");
      return hr;
    }
    if (!Resolve(from)) return hr;
    fromTarget = GL_TEXTURE_2D;
    fromName = m.resolveTexture;
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, m.readFramebuffer);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m.drawFramebuffer);
  DetachAll(GL_READ_FRAMEBUFFER);
  DetachAll(GL_DRAW_FRAMEBUFFER);
  const GLenum attachment = depth ? DepthAttachment(from.texture->gl) : GL_COLOR_ATTACHMENT0;
  Attach(GL_READ_FRAMEBUFFER, attachment, this, fromTarget, fromName, from.level, from.face);
  Attach(GL_DRAW_FRAMEBUFFER, depth ? DepthAttachment(to.texture->gl) : GL_COLOR_ATTACHMENT0, this,
         to.texture->target, to.texture->name, to.level, to.face);
  if (!depth) {
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    const GLenum draw = GL_COLOR_ATTACHMENT0;
    glDrawBuffers(1, &draw);
  }
  // Blits honour the scissor test and the colour mask: both off for the copy.
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  m.applied.erase(kKeyScissorTest);
  m.applied.erase(kKeyColorMask);
  m.renderStatesDirty = true;
  glBlitFramebuffer(s.left, s.top, s.right, s.bottom, d.left, d.top, d.right, d.bottom,
                    depth ? GL_DEPTH_BUFFER_BIT | (to.texture->gl.stencil ? GL_STENCIL_BUFFER_BIT : 0)
                          : GL_COLOR_BUFFER_BIT,
                    !depth && filter >= D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, m.framebuffer);
  return hr;
}

HRESULT GlDevice::GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* destination) {
  Guard guard(inner_->Lock());
  if (Enter()) ReadBack(renderTarget);
  return inner_->GetRenderTargetData(renderTarget, destination);
}

HRESULT GlDevice::Clear(DWORD count, const RECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) {
  Guard guard(inner_->Lock());
  const HRESULT hr = inner_->Clear(count, rects, flags, color, z, stencil);
  if (FAILED(hr) || !Enter()) return hr;
  Impl& m = *impl_;
  if (!BindTargets(m.framebuffer, m.renderTargets, DeviceState::kRenderTargets, m.depthStencil)) {
    DrawFailed("clear of targets GL cannot combine");
    return hr;
  }
  // Clear covers the viewport (and the scissor rectangle while that test is
  // on), cut to each rectangle given; masks do not apply to it.
  const D3DVIEWPORT9& v = m.viewport;
  RECT area{static_cast<std::int32_t>(v.X), static_cast<std::int32_t>(v.Y),
            static_cast<std::int32_t>(v.X + v.Width), static_cast<std::int32_t>(v.Y + v.Height)};
  if (m.renderStates[kRsScissorTestEnable]) {
    area.left = std::max(area.left, m.scissor.left);
    area.top = std::max(area.top, m.scissor.top);
    area.right = std::min(area.right, m.scissor.right);
    area.bottom = std::min(area.bottom, m.scissor.bottom);
  }
  glEnable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glStencilMask(0xFFFFFFFFu);
  for (CacheKey key : {kKeyScissorTest, kKeyScissor, kKeyColorMask, kKeyDepthMask, kKeyStencilWriteMask})
    m.applied.erase(key);
  m.renderStatesDirty = true;
  glClearColor(((color >> 16) & 0xFF) / 255.0f, ((color >> 8) & 0xFF) / 255.0f, (color & 0xFF) / 255.0f,
               ((color >> 24) & 0xFF) / 255.0f);
  glClearDepth(z);
  glClearStencil(static_cast<GLint>(stencil));
  GLbitfield mask = 0;
  if (flags & D3DCLEAR_TARGET) mask |= GL_COLOR_BUFFER_BIT;
  if (flags & D3DCLEAR_ZBUFFER) mask |= GL_DEPTH_BUFFER_BIT;
  if (flags & D3DCLEAR_STENCIL) mask |= GL_STENCIL_BUFFER_BIT;
  const DWORD pieces = rects && count ? count : 1;
  for (DWORD i = 0; i < pieces; ++i) {
    RECT r = area;
    if (rects && count) {
      r.left = std::max(r.left, rects[i].left);
      r.top = std::max(r.top, rects[i].top);
      r.right = std::min(r.right, rects[i].right);
      r.bottom = std::min(r.bottom, rects[i].bottom);
    }
    if (r.right <= r.left || r.bottom <= r.top) continue;
    glScissor(r.left, r.top, r.right - r.left, r.bottom - r.top);
    glClear(mask);
  }
  return hr;
}

// ---- States and bindings: the recording device validates and keeps them,
// the shadow here follows what it accepted ----

HRESULT GlDevice::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
  Guard guard(inner_->Lock());
  const HRESULT hr = inner_->SetRenderState(state, value);
  if (SUCCEEDED(hr) && state < kRenderStates && impl_->renderStates[state] != value) {
    impl_->renderStates[state] = value;
    impl_->renderStatesDirty = true;
  }
  return hr;
}

HRESULT GlDevice::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) {
  return inner_->GetRenderState(state, value);
}

HRESULT GlDevice::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) {
  Guard guard(inner_->Lock());
  const HRESULT hr = inner_->SetSamplerState(sampler, type, value);
  const int slot = SamplerSlot(sampler);
  if (SUCCEEDED(hr) && slot >= 0 && type < kSamplerStates && impl_->samplerStates[slot][type] != value) {
    impl_->samplerStates[slot][type] = value;
    impl_->samplersDirty[slot] = true;
  }
  return hr;
}

HRESULT GlDevice::GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) {
  return inner_->GetSamplerState(sampler, type, value);
}

HRESULT GlDevice::SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) {
  Guard guard(inner_->Lock());
  const HRESULT hr = inner_->SetTexture(stage, texture);
  const int slot = SamplerSlot(stage);
  if (SUCCEEDED(hr) && slot >= 0) impl_->textureBindings[slot] = texture;
  return hr;
}

HRESULT GlDevice::SetScissorRect(const RECT* rect) {
  Guard guard(inner_->Lock());
  const HRESULT hr = inner_->SetScissorRect(rect);
  if (SUCCEEDED(hr)) {
    impl_->scissor = *rect;
    impl_->renderStatesDirty = true;
  }
  return hr;
}

HRESULT GlDevice::SetViewport(const D3DVIEWPORT9* viewport) {
  Guard guard(inner_->Lock());
  const HRESULT hr = inner_->SetViewport(viewport);
  if (SUCCEEDED(hr)) {
    impl_->viewport = *viewport;
    impl_->renderStatesDirty = true;
  }
  return hr;
}

HRESULT GlDevice::GetViewport(D3DVIEWPORT9* viewport) {
  return inner_->GetViewport(viewport);
}

HRESULT GlDevice::SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) {
  Guard guard(inner_->Lock());
  const HRESULT hr = inner_->SetVertexDeclaration(declaration);
  if (SUCCEEDED(hr)) {
    impl_->declaration = declaration;
    impl_->fvf = 0;
  }
  return hr;
}

HRESULT GlDevice::SetFVF(DWORD fvf) {
  Guard guard(inner_->Lock());
  const HRESULT hr = inner_->SetFVF(fvf);
  if (FAILED(hr)) return hr;
  Impl& m = *impl_;
  m.declaration = nullptr;
  m.fvf = fvf;
  UINT stride = 0;
  if (!ElementsFromFvf(fvf, &m.fvfElements, &stride)) {
    m.fvfElements.clear();
    ReportNotImplemented("drawing device: flexible vertex formats with blended positions: not drawn");
  }
  return hr;
}

HRESULT GlDevice::GetFVF(DWORD* fvf) {
  return inner_->GetFVF(fvf);
}

HRESULT GlDevice::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
  Guard guard(inner_->Lock());
  const HRESULT hr = inner_->SetTransform(state, matrix);
  if (SUCCEEDED(hr)) impl_->transforms[state == D3DTS_WORLD ? 0 : state == D3DTS_VIEW ? 1 : 2] = *matrix;
  return hr;
}

HRESULT GlDevice::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) {
  return inner_->GetTransform(state, matrix);
}

HRESULT GlDevice::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
  Guard guard(inner_->Lock());
  const HRESULT hr = inner_->SetTextureStageState(stage, type, value);
  if (SUCCEEDED(hr) && stage < kStages && type < kStageStates) impl_->stageStates[stage][type] = value;
  return hr;
}

HRESULT GlDevice::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) {
  return inner_->GetTextureStageState(stage, type, value);
}

HRESULT GlDevice::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) {
  Guard guard(inner_->Lock());
  const HRESULT hr = inner_->SetStreamSource(stream, buffer, offset, stride);
  if (SUCCEEDED(hr)) impl_->streams[stream] = StreamBinding{buffer, offset, stride};
  return hr;
}

HRESULT GlDevice::SetStreamSourceFreq(UINT stream, UINT setting) {
  Guard guard(inner_->Lock());
  const HRESULT hr = inner_->SetStreamSourceFreq(stream, setting);
  if (FAILED(hr)) return hr;
  impl_->streamFrequencies[stream] = setting;
  // A divider without either flag steps a stream every n vertices (shader
  // model 2 parts); GL has no such mode.
  if (!(setting & kFrequencyFlags) && setting > 1)
    ReportNotImplemented("drawing device: vertex frequency dividers: the stream steps every vertex");
  return hr;
}

HRESULT GlDevice::SetIndices(IDirect3DIndexBuffer9* buffer) {
  Guard guard(inner_->Lock());
  const HRESULT hr = inner_->SetIndices(buffer);
  if (SUCCEEDED(hr)) impl_->indices = buffer;
  return hr;
}

HRESULT GlDevice::SetVertexShader(IDirect3DVertexShader9* shader) {
  Guard guard(inner_->Lock());
  const HRESULT hr = inner_->SetVertexShader(shader);
  if (SUCCEEDED(hr)) impl_->vertexShader = shader;
  return hr;
}

HRESULT GlDevice::SetPixelShader(IDirect3DPixelShader9* shader) {
  Guard guard(inner_->Lock());
  const HRESULT hr = inner_->SetPixelShader(shader);
  if (SUCCEEDED(hr)) impl_->pixelShader = shader;
  return hr;
}

HRESULT GlDevice::SetRenderTarget(DWORD index, IDirect3DSurface9* surface) {
  Guard guard(inner_->Lock());
  const HRESULT hr = inner_->SetRenderTarget(index, surface);
  if (SUCCEEDED(hr)) {
    impl_->renderTargets[index] = surface;
    // A new target 0 brings a new viewport.
    if (index == 0) inner_->GetViewport(&impl_->viewport);
    impl_->renderStatesDirty = true;
  }
  return hr;
}

HRESULT GlDevice::SetDepthStencilSurface(IDirect3DSurface9* surface) {
  Guard guard(inner_->Lock());
  const HRESULT hr = inner_->SetDepthStencilSurface(surface);
  if (SUCCEEDED(hr)) {
    impl_->depthStencil = surface;
    impl_->renderStatesDirty = true;
  }
  return hr;
}

HRESULT GlDevice::SetVertexShaderConstantF(UINT start, const float* data, UINT count) {
  Guard guard(inner_->Lock());
  const HRESULT hr = inner_->SetVertexShaderConstantF(start, data, count);
  if (SUCCEEDED(hr)) std::memcpy(&impl_->vertexFloat[start][0], data, sizeof(float) * 4 * count);
  return hr;
}

HRESULT GlDevice::SetVertexShaderConstantI(UINT start, const std::int32_t* data, UINT count) {
  Guard guard(inner_->Lock());
  const HRESULT hr = inner_->SetVertexShaderConstantI(start, data, count);
  if (SUCCEEDED(hr)) std::memcpy(&impl_->vertexInt[start][0], data, sizeof(std::int32_t) * 4 * count);
  return hr;
}

HRESULT GlDevice::SetVertexShaderConstantB(UINT start, const BOOL* data, UINT count) {
  Guard guard(inner_->Lock());
  const HRESULT hr = inner_->SetVertexShaderConstantB(start, data, count);
  if (SUCCEEDED(hr)) std::memcpy(&impl_->vertexBool[start], data, sizeof(BOOL) * count);
  return hr;
}

HRESULT GlDevice::SetPixelShaderConstantF(UINT start, const float* data, UINT count) {
  Guard guard(inner_->Lock());
  const HRESULT hr = inner_->SetPixelShaderConstantF(start, data, count);
  if (SUCCEEDED(hr)) std::memcpy(&impl_->pixelFloat[start][0], data, sizeof(float) * 4 * count);
  return hr;
}

HRESULT GlDevice::SetPixelShaderConstantI(UINT start, const std::int32_t* data, UINT count) {
  Guard guard(inner_->Lock());
  const HRESULT hr = inner_->SetPixelShaderConstantI(start, data, count);
  if (SUCCEEDED(hr)) std::memcpy(&impl_->pixelInt[start][0], data, sizeof(std::int32_t) * 4 * count);
  return hr;
}

HRESULT GlDevice::SetPixelShaderConstantB(UINT start, const BOOL* data, UINT count) {
  Guard guard(inner_->Lock());
  const HRESULT hr = inner_->SetPixelShaderConstantB(start, data, count);
  if (SUCCEEDED(hr)) std::memcpy(&impl_->pixelBool[start], data, sizeof(BOOL) * count);
  return hr;
}

// ---- Scenes and draws ----

HRESULT GlDevice::BeginScene() {
  return inner_->BeginScene();
}

HRESULT GlDevice::EndScene() {
  return inner_->EndScene();
}

HRESULT GlDevice::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) {
  Guard guard(inner_->Lock());
  const HRESULT hr = inner_->DrawPrimitive(type, startVertex, primitiveCount);
  if (FAILED(hr) || !Enter() || primitiveCount == 0) return hr;
  const char* reason = nullptr;
  // Direct3D instances indexed draws only; other draws ignore the frequencies.
  if (!PrepareDraw(&reason) || !SetupAttributes(0, 0, false, &reason)) {
    DrawFailed(reason);
    return hr;
  }
  glDrawArrays(PrimitiveMode(type), static_cast<GLint>(startVertex),
               static_cast<GLsizei>(VertexCount(type, primitiveCount)));
  ++impl_->drawn;
  return hr;
}

HRESULT GlDevice::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, std::int32_t baseVertexIndex,
                                       UINT minVertexIndex, UINT numVertices, UINT startIndex,
                                       UINT primitiveCount) {
  Guard guard(inner_->Lock());
  const HRESULT hr = inner_->DrawIndexedPrimitive(type, baseVertexIndex, minVertexIndex, numVertices,
                                                  startIndex, primitiveCount);
  if (FAILED(hr) || !Enter() || primitiveCount == 0) return hr;
  const char* reason = nullptr;
  const UINT instances = InstanceCount(&reason);
  const bool instanced = std::any_of(std::begin(impl_->streamFrequencies), std::end(impl_->streamFrequencies),
                                     [](UINT f) { return (f & D3DSTREAMSOURCE_INDEXEDDATA) != 0; });
  if (instances == 0 || !PrepareDraw(&reason) || !SetupAttributes(0, 0, instanced, &reason)) {
    DrawFailed(reason);
    return hr;
  }
  Impl& m = *impl_;
  auto* ib = AsRecording(m.indices);
  if (!ib) {
    DrawFailed("indexed draw without an index buffer");
    return hr;
  }
  D3DINDEXBUFFER_DESC desc{};
  ib->GetDesc(&desc);
  const UINT indexSize = desc.Format == D3DFMT_INDEX32 ? 4 : 2;
  const UINT indices = VertexCount(type, primitiveCount);
  // Indices past the buffer's end are refused here rather than read by GL.
  if ((std::uint64_t{startIndex} + indices) * indexSize > ib->Storage().Bytes().size()) {
    DrawFailed("indexed draw past the end of its index buffer");
    return hr;
  }
  Impl::Buffer& mirror = m.buffers[ib];
  if (!mirror.name) glGenBuffers(1, &mirror.name);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mirror.name);
  if (mirror.uploaded != ib->Storage().LockCount()) {
    const auto& bytes = ib->Storage().Bytes();
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes.size()), bytes.data(),
                 GL_DYNAMIC_DRAW);
    mirror.uploaded = ib->Storage().LockCount();
  }
  glDrawElementsInstancedBaseVertex(
      PrimitiveMode(type), static_cast<GLsizei>(indices),
      indexSize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
      reinterpret_cast<const void*>(static_cast<std::size_t>(startIndex) * indexSize),
      static_cast<GLsizei>(instances), baseVertexIndex);
  ++m.drawn;
  return hr;
}

HRESULT GlDevice::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertexData,
                                  UINT stride) {
  Guard guard(inner_->Lock());
  const HRESULT hr = inner_->DrawPrimitiveUP(type, primitiveCount, vertexData, stride);
  if (FAILED(hr) || !Enter() || primitiveCount == 0) return hr;
  Impl& m = *impl_;
  const UINT vertices = VertexCount(type, primitiveCount);
  glBindBuffer(GL_ARRAY_BUFFER, m.streamBuffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(std::size_t{vertices} * stride), vertexData,
               GL_STREAM_DRAW);
  const char* reason = nullptr;
  if (!PrepareDraw(&reason) || !SetupAttributes(m.streamBuffer, stride, false, &reason)) {
    DrawFailed(reason);
    return hr;
  }
  glDrawArrays(PrimitiveMode(type), 0, static_cast<GLsizei>(vertices));
  ++m.drawn;
  return hr;
}

HRESULT GlDevice::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minVertexIndex, UINT numVertices,
                                         UINT primitiveCount, const void* indexData, D3DFORMAT indexFormat,
                                         const void* vertexData, UINT stride) {
  Guard guard(inner_->Lock());
  const HRESULT hr = inner_->DrawIndexedPrimitiveUP(type, minVertexIndex, numVertices, primitiveCount,
                                                    indexData, indexFormat, vertexData, stride);
  if (FAILED(hr) || !Enter() || primitiveCount == 0) return hr;
  Impl& m = *impl_;
  const UINT indices = VertexCount(type, primitiveCount);
  const UINT indexSize = indexFormat == D3DFMT_INDEX32 ? 4 : 2;
  glBindBuffer(GL_ARRAY_BUFFER, m.streamBuffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>((std::size_t{minVertexIndex} + numVertices) * stride),
               vertexData, GL_STREAM_DRAW);
  const char* reason = nullptr;
  if (!PrepareDraw(&reason) || !SetupAttributes(m.streamBuffer, stride, false, &reason)) {
    DrawFailed(reason);
    return hr;
  }
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.streamIndexBuffer);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(std::size_t{indices} * indexSize), indexData,
               GL_STREAM_DRAW);
  glDrawElements(PrimitiveMode(type), static_cast<GLsizei>(indices),
                 indexSize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, nullptr);
  ++m.drawn;
  return hr;
}

// ---- Swap chains ----

GlSwapChain::GlSwapChain(GlDevice* device, IDirect3DSwapChain9* inner) : device_(device), inner_(inner) {
  inner_->AddRef();
  device_->AddRef();
}

GlSwapChain::~GlSwapChain() {
  if (device_) {
    device_->ForgetSwapChain(this);
    device_->Release();
  }
  inner_->Release();
}

HRESULT GlSwapChain::GetDevice(IDirect3DDevice9** device) {
  if (!device || !device_) return D3DERR_INVALIDCALL;
  device_->AddRef();
  *device = device_;
  return S_OK;
}

HRESULT GlSwapChain::Present(const RECT* source, const RECT* dest, HWND overrideWindow,
                             const void* dirtyRegion, DWORD flags) {
  if (!device_) return D3DERR_INVALIDCALL;
  return device_->PresentChain(this, inner_, source, dest, overrideWindow, dirtyRegion, flags);
}

HRESULT GlSwapChain::GetBackBuffer(UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface) {
  return inner_->GetBackBuffer(index, type, surface);
}

HRESULT GlSwapChain::GetPresentParameters(D3DPRESENT_PARAMETERS* params) const {
  return inner_->GetPresentParameters(params);
}

}  // namespace Platform::D3D9
