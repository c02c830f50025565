#pragma once

// What the drawing device's source files share (not for other users): the GL
// objects the device keeps for Direct3D objects, the state cache and the
// mapping helpers. GlDevice.h describes the device; each GlDevice*.cpp holds
// one of its sections.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/D3D9/GlApi.h"
#include "platform/D3D9/GlDevice.h"
#include "platform/D3D9/GlFixedFunction.h"
#include "platform/D3D9/GlFormats.h"
#include "platform/D3D9/GlShaderTranslator.h"
#include "platform/D3D9/GlUniformCache.h"
#include "platform/D3D9/RecordingResources.h"

namespace Platform::D3D9::GlParts {

// The device's lock held for one call. When the outermost guard of a thread
// ends, the device may give its GL context up (GlDevice::Enter says when), so
// that the next thread to call can make it current.
class Guard {
 public:
  explicit Guard(DeviceLock& lock);
  ~Guard();
  Guard(const Guard&) = delete;
  Guard& operator=(const Guard&) = delete;

  // This thread's nesting of guards (0 outside any call).
  static int Depth();

 private:
  DeviceLock& lock_;
};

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
  kRsShadeMode = 9,
  kRsPointSize = 154,
  kRsPointSizeMin = 155,
  kRsPointSpriteEnable = 156,
  kRsPointSizeMax = 166,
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
// The unit uploads and copies bind their textures on, so that the samplers'
// units keep what a draw bound there.
constexpr int kUploadUnit = kSamplers;
constexpr int kSamplerStates = 14;
constexpr int kStreams = DeviceState::kStreams;
constexpr int kStages = 8;
constexpr int kStageStates = kFixedStageStates;
constexpr UINT kFrequencyFlags = D3DSTREAMSOURCE_INDEXEDDATA | D3DSTREAMSOURCE_INSTANCEDATA;

// Samples GL keeps for a Direct3D multisample type (the non-maskable type
// counts its quality levels: level q has q + 2 samples here, as the caps say
// one level per sample count from 2 up).
inline GLsizei SampleCount(D3DMULTISAMPLE_TYPE type, DWORD quality) {
  if (type == D3DMULTISAMPLE_NONE) return 0;
  if (type == D3DMULTISAMPLE_NONMASKABLE) return static_cast<GLsizei>(quality + 2);
  return static_cast<GLsizei>(type);
}

inline int SamplerSlot(DWORD sampler) {
  if (sampler < 16) return static_cast<int>(sampler);
  if (sampler >= D3DVERTEXTEXTURESAMPLER0 && sampler < D3DVERTEXTEXTURESAMPLER0 + 4)
    return 16 + static_cast<int>(sampler - D3DVERTEXTEXTURESAMPLER0);
  return -1;
}

inline float BitsToFloat(DWORD bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

inline GLenum CompareFunction(DWORD d3d, GLenum fallback) {
  if (d3d < 1 || d3d > 8) return fallback;
  return GL_NEVER + (d3d - 1);  // D3DCMP_NEVER..ALWAYS in the GL order
}

inline GLenum BlendFactor(DWORD d3d, GLenum fallback) {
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

inline GLenum BlendOp(DWORD d3d) {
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

inline GLenum StencilOp(DWORD d3d) {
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

inline GLenum AddressMode(DWORD d3d) {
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

inline GLenum PrimitiveMode(D3DPRIMITIVETYPE type) {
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

inline UINT VertexCount(D3DPRIMITIVETYPE type, UINT primitives) {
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

inline AttributeLayout ElementLayout(BYTE type) {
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

// The state slot (DeviceState::textures, samplerStates) of a GL texture unit:
// units 0-15 are the pixel samplers, 16-19 the vertex samplers.
inline int SlotOfUnit(int unit) {
  return unit < DeviceState::kPixelSamplers
             ? unit
             : DeviceState::kFirstVertexSlot + (unit - DeviceState::kPixelSamplers);
}

// What a GL sampler object was given (or is to be given) for one sampler's
// states.
struct SamplerParameters {
  GLint wrap[3] = {};
  DWORD border = 0;
  GLint magFilter = 0;
  GLint minFilter = 0;
  DWORD lodBias = 0;  // the state's float bits
  DWORD minLod = 0;
  float anisotropy = 1.0f;
  GLint srgbDecode = 0;
};

// What the vertex array was given for one attribute location.
struct AttributeBinding {
  bool enabled = false;
  GLuint buffer = 0;
  GLint size = 0;
  GLenum type = 0;
  GLboolean normalized = GL_FALSE;
  GLsizei stride = 0;
  std::size_t offset = 0;
  GLuint divisor = 0;
  bool defaultValue = false;  // the current value is (0, 0, 0, 1)
};

// One declaration element that feeds an input of a program: the attribute
// location and what the element says of its stream.
struct AttributeFeed {
  GLuint location = 0;
  UINT stream = 0;
  UINT offset = 0;
  AttributeLayout layout;
};

// The elements of one vertex layout matched to one program's inputs, in the
// elements' order. The layout is the declaration's element list, or the
// flexible vertex format laid out (whose list the device reuses, hence the
// format in the key).
struct AttributeFeeds {
  const void* elements = nullptr;
  DWORD fvf = 0;
  std::vector<AttributeFeed> feeds;
};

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
  kKeyCount
};

inline std::uint64_t Pack(std::uint32_t a, std::uint32_t b) {
  return (static_cast<std::uint64_t>(a) << 32) | b;
}

inline std::uint64_t Pack4(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  return (static_cast<std::uint64_t>(a & 0xFFFF) << 48) | (static_cast<std::uint64_t>(b & 0xFFFF) << 32) |
         (static_cast<std::uint64_t>(c & 0xFFFF) << 16) | (d & 0xFFFF);
}

inline void Attach(GLenum framebufferTarget, GLenum attachment, GLenum target, GLuint name, UINT level,
                   UINT face) {
  if (target == GL_TEXTURE_CUBE_MAP)
    glFramebufferTexture2D(framebufferTarget, attachment, GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, name,
                           static_cast<GLint>(level));
  else
    glFramebufferTexture2D(framebufferTarget, attachment,
                           target == GL_TEXTURE_2D_MULTISAMPLE ? GL_TEXTURE_2D_MULTISAMPLE : GL_TEXTURE_2D,
                           name, static_cast<GLint>(level));
}

inline GLenum DepthAttachment(const GlFormat& f) {
  return f.stencil || f.internalFormat == GL_DEPTH24_STENCIL8 ? GL_DEPTH_STENCIL_ATTACHMENT
                                                              : GL_DEPTH_ATTACHMENT;
}

// Empties the colour and depth attachments of a copy framebuffer: a
// leftover attachment of another sample count would make it incomplete.
inline void DetachAll(GLenum framebufferTarget) {
  glFramebufferTexture2D(framebufferTarget, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
  glFramebufferTexture2D(framebufferTarget, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, 0, 0);
}

inline RecordingResource* ResourceOf(IDirect3DBaseTexture9* texture) {
  return AsRecording(texture);
}

inline bool IsRenderable(const RecordingSurface* s) {
  return s && (s->Desc().Usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL)) != 0;
}

// A GL texture standing for a Direct3D texture or for a surface of its own.
struct TextureMirror : DrawingCopy {
  GLuint name = 0;
  GLenum target = GL_TEXTURE_2D;
  D3DFORMAT format = D3DFMT_UNKNOWN;
  GlFormat gl;
  UINT levels = 1;
  bool renderable = false;    // render target or depth: the GL copy is the current one
  bool srgb = false;          // kept in an sRGB format (decoding chosen per sampler)
  bool decompressed = false;  // a DXT volume kept as 8-bit colour (GL has no 3D S3TC)
  GLsizei samples = 0;        // multisample targets: GL_TEXTURE_2D_MULTISAMPLE
  // Per face * levels + level: the content version uploaded (textures and
  // plain surfaces) or the lock count last synchronised (render targets,
  // whose memory changes only through locks).
  std::vector<std::uint64_t> uploaded;
  // The level images, face-major, as the upload reads them.
  std::vector<const RecordingSurface*> surfaces;
  std::vector<const RecordingVolume*> volumes;
};

// A GL buffer standing for a vertex or index buffer, and the lock count it
// holds the bytes of.
struct BufferMirror : DrawingCopy {
  GLuint name = 0;
  std::uint64_t uploaded = ~0ull;
};

// Compiles one GLSL stage; 0 with the log in 'error' when it fails.
GLuint CompileShader(GLenum kind, const std::string& text, std::string* error);

}  // namespace Platform::D3D9::GlParts

namespace Platform::D3D9 {

// The GL objects the device keeps for Direct3D objects, and what it last
// gave GL.
struct GlDevice::Impl {
  using Texture = GlParts::TextureMirror;
  // Where a surface lives in GL: its texture, level and face.
  struct SurfacePlace {
    RecordingResource* owner = nullptr;  // the texture, or the surface itself
    UINT level = 0;
    UINT face = 0;
  };
  using Buffer = GlParts::BufferMirror;
  struct Shader {
    GLuint name = 0;
    TranslatedShader info;
  };
  struct Program {
    GLuint name = 0;
    GLint floats[2] = {-1, -1}, ints[2] = {-1, -1}, bools[2] = {-1, -1};
    // The first register of a side whose float constants are one run the
    // state holds as the program reads them (no packing), else -1.
    int floatRun[2] = {-1, -1};
    GLint fixup = -1, alphaTest = -1, srgbWrite = -1, points = -1, pixelModes = -1;
    // What pixelModes was last given: flat shading, and point sprites (on
    // only for point draws, so looked at per draw while the state is on).
    bool flatGiven = false, spriteGiven = false;
    GLint transform = -1, viewport = -1, depthRange = -1, factor = -1;  // fixed-function uniforms
    std::vector<std::pair<int, int>> inputs;                            // (usage, index) at location i
    // The layouts drawn with this program, matched to its inputs (a handful:
    // searched in order; forgotten when any object goes).
    std::vector<GlParts::AttributeFeeds> feeds;
    FixedUniforms fixedUniforms;  // fog and stage constants
    GlUniformCache given;         // what its uniforms were last given
    const Shader* vs = nullptr;
    const Shader* ps = nullptr;
  };

  static constexpr int kUnits = GlParts::kSamplers;

  // Node maps: each resource's slot (RecordingResource::Copy) points at its entry.
  std::unordered_map<RecordingResource*, Texture> textures;
  std::unordered_map<const IDirect3DSurface9*, SurfacePlace> surfaces;  // level surfaces of textures
  std::unordered_map<const RecordingResource*, std::vector<const IDirect3DSurface9*>> levelSurfaces;
  std::unordered_map<RecordingResource*, Buffer> buffers;
  std::unordered_map<const RecordingResource*, Shader> shaders;
  std::map<std::pair<const Shader*, const Shader*>, Program> programs;
  std::map<std::string, Shader> fixedShaders;  // generated fixed-function programs by their key
  Program* currentProgram = nullptr;
  const Shader* fixedChosen = nullptr;  // FixedShader's answer
  std::vector<RecordingResource*> dead;
  std::vector<GLuint> deadQueries;

  // What of the device state GL has not been given yet (merged from the
  // recording device's changes on every entry), and what the draw path keeps
  // from one draw to the next.
  DeviceStateChanges pending;
  bool attributesValid = false;  // the vertex array matches the current layout and program
  bool attributesInstanced = false;
  // The feeds of the current layout and program (null until matched again).
  const std::vector<GlParts::AttributeFeed>* currentFeeds = nullptr;
  const Program* feedsProgram = nullptr;
  bool uniformsValid = false;  // the wrapper and fixed-function uniforms match the state
  // The program's units hold its textures' current copies, as of the
  // recording device's content epoch 'texturesCheckedAt'.
  bool texturesValid = false;
  std::uint64_t texturesCheckedAt = 0;
  GLuint usedProgram = 0;
  DWORD fvfLaidOut = 0;                        // the format fvfElements were made for
  std::vector<D3DVERTEXELEMENT9> fvfElements;  // empty when the format is not laid out
  GLuint boundTextures[kUnits] = {};           // the GL texture on each unit (0 none)
  GLenum boundTargets[kUnits] = {};
  Buffer* boundIndexBuffer = nullptr;

  GLuint vao = 0;
  GLuint framebuffer = 0;
  GLuint readFramebuffer = 0;
  GLuint drawFramebuffer = 0;
  GLuint streamBuffer = 0;
  GLuint streamIndexBuffer = 0;
  GLuint samplers[kUnits] = {};
  // What each sampler object was given; unknown ones are given everything.
  GlParts::SamplerParameters samplersGiven[kUnits];
  bool samplersKnown[kUnits] = {};
  // Whether each unit has its sampler object bound (it keeps it once bound),
  // and the active texture unit (-1 unknown).
  bool samplerBound[kUnits] = {};
  int activeUnit = -1;
  // What the vertex array (one for the device's life) holds per attribute
  // location, and the array buffer binding; null entries are unknown.
  static constexpr int kAttributes = 16;
  GlParts::AttributeBinding attributes[kAttributes];
  bool attributesKnown[kAttributes] = {};
  // Locations whose record is already what an unfed location gets for a
  // program of 'settledInputs' inputs (disabled; below that count divisor 0
  // and the (0, 0, 0, 1) value): leaving them unfed again gives GL nothing.
  std::uint32_t settledUnfed = 0;
  std::size_t settledInputs = 0;
  // Whether a stream is stepped per instance (D3DSTREAMSOURCE_INDEXEDDATA
  // on any stream), worked out again when the frequencies change.
  bool instancing = false;
  GLuint boundArrayBuffer = 0;
  bool arrayBufferKnown = false;
  std::vector<float> packedFloats;
  std::vector<GLint> packedInts;
  // What this GL offers beyond 3.3: the anisotropy limit (0 without the
  // extension), sRGB decoding chosen per sampler, the most samples.
  float anisotropyLimit = 0.0f;
  float maxPointSize = 1.0f;
  bool srgbDecode = false;
  bool volumeS3tc = false;  // NV_texture_compression_vtc: DXT volumes stay compressed
  GLint maxSamples = 0;
  // A texture upload GL refused since the last draw looked (the draw then
  // does not report success).
  bool uploadFailed = false;
  // D3DRS_POINTSPRITEENABLE as the uniforms last saw it.
  bool spriteState = false;
  // A single-sample copy of a multisample target, for reading it and for
  // stretching copies.
  GLuint resolveTexture = 0;
  GLuint resolveFormat = 0;
  UINT resolveWidth = 0, resolveHeight = 0;

  // The GL state cache: the last value given to GL of each mapped state.
  std::array<std::uint64_t, GlParts::kKeyCount> applied{};
  std::array<bool, GlParts::kKeyCount> known{};
  std::uint64_t appliedCount = 0;
  std::uint64_t filteredCount = 0;
  std::uint64_t drawn = 0;
  std::uint64_t skipped = 0;
  PresentedFrame lastFrame;
  std::map<IDirect3DSwapChain9*, GlSwapChain*> chains;

  // The elements of a layout matched to the program's inputs (made once per
  // layout and program).
  const std::vector<GlParts::AttributeFeed>& FeedsOf(Program& program,
                                                     const std::vector<D3DVERTEXELEMENT9>& elements);

  // Sets a GL state through the cache: runs set only when the value changed.
  template <typename Set>
  void Apply(GlParts::CacheKey key, std::uint64_t value, Set&& set) {
    if (known[key] && applied[key] == value) {
      ++filteredCount;
      return;
    }
    known[key] = true;
    applied[key] = value;
    ++appliedCount;
    set();
  }
  void ActiveTexture(int unit) {
    if (activeUnit == unit) return;
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    activeUnit = unit;
  }
  void BindArrayBuffer(GLuint name) {
    if (arrayBufferKnown && boundArrayBuffer == name) return;
    glBindBuffer(GL_ARRAY_BUFFER, name);
    boundArrayBuffer = name;
    arrayBufferKnown = true;
  }
  // Drops the records of a texture's level surfaces.
  void ForgetLevels(const RecordingResource* owner);

  // Forgets the vertex array's attributes and the array buffer binding (a
  // deleted buffer's name may come back for another buffer).
  void ForgetAttributes() {
    std::fill(std::begin(attributesKnown), std::end(attributesKnown), false);
    settledUnfed = 0;
    arrayBufferKnown = false;
  }
  // Forgets what GL was given for these keys (a copy changed them behind
  // the cache); the next draw sets them again.
  void Forget(std::initializer_list<GlParts::CacheKey> keys) {
    for (GlParts::CacheKey key : keys) known[key] = false;
    pending.renderStates = kAllRenderStates;
    pending.viewport = true;
  }
};

struct GlDevice::GlPlace {
  Impl::Texture* texture = nullptr;
  RecordingResource* owner = nullptr;
  RecordingSurface* surface = nullptr;
  UINT level = 0;
  UINT face = 0;
  UINT width = 0;
  UINT height = 0;
};

}  // namespace Platform::D3D9
