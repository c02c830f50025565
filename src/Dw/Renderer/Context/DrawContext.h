#pragma once

// The per-view record of drawing state. The draw manager embeds one and fills
// it before each view; the draw-tag collector hands it to every draw tag, and
// tags, materials, draw environments and shader drivers read and write it
// while a frame is drawn. Members are public and keep one fixed order; groups
// follow the order in which the renderer's parts use them. Addresses are
// pointer-sized; no member stores an address in a 32-bit word.

#include <cstddef>
#include <cstdint>

#include "src/Dw/Renderer/Context/CurrentDrawState.h"
#include "src/Dw/Renderer/Context/DrawContextLatitudeBlend.h"
#include "src/Dw/Renderer/Context/DrawEnvFog.h"
#include "src/Dw/Renderer/Lighting/LightSlots.h"
#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {
class BaseTexture;
}

namespace YORB::Ulka::Engine::Dw::Renderer {

class DrawTag;
class DrawEnv;
class Material;
class WindParameter;
class RenderTexture;

struct DrawContextFogRecord {
  Math::Vector colour;
  float nearDistance;
  float farDistance;
  float density;
};

// One shadow split: the matrix that maps world to shadow-map space and the
// texture the split renders into.
struct ShadowSplit {
  Math::Matrix shadowMatrix;
  RenderTexture* texture;
};

// The colour gradient blocks read by the pixel light driver.
struct ColourKeyBlock {
  static constexpr int kKeys = 8;
  Math::Vector start;
  Math::Vector end;
  Math::Vector keys[kKeys];
  Math::Vector keyVector;
  Math::Vector secondKeyVector;
};

struct GradationExtra {
  Math::Vector colour;
  Math::Vector parameter;
  Math::Vector alpha;
};

struct GradationBlock {
  Math::Vector ambient;
  Math::Vector diffuse;
  GradationExtra extras[3];
  Math::Vector mainLight[2];
  Math::Vector subLight[2];
};

// Shadow technique in the low byte of the shadow mode word: a cropped
// orthographic map, a trapezoid-warped map, or the scene-fitted trapezoid.
enum class ShadowTechnique : std::uint8_t { Uniform = 0, Trapezoid = 1, TrapezoidSce = 2 };
// Split mode in the second byte: one map over the camera range, or splits.
enum class ShadowSplitMode : std::uint8_t { Single = 0, Split = 1 };

class DrawContext {
 public:
  static constexpr std::size_t kDebugNameSize = 32;
  static constexpr int kSplits = 4;
  static constexpr int kLightStateBytes = 340;
  static constexpr std::size_t kShaderKeyBytes = 16;
  // The fixed-function transform slots of the render interface.
  static constexpr int kWorldSlot = 0;
  static constexpr int kViewSlot = 1;
  static constexpr int kProjectionSlot = 2;
  // The built-in program pair bound around every view.
  static constexpr int kDefaultProgram = 2;

  DrawContext();
  DrawContext(const DrawContext&) = delete;
  DrawContext& operator=(const DrawContext&) = delete;

  // Start of a view: colour masks, the basic render states, the fixed
  // transforms, the built-in programs, viewProjection and the inverse view.
  void BeginView();
  // Uploads the projection and recomputes viewProjection.
  void UpdateViewProjection();
  // Both bind the built-in programs only when the override changes.
  void SetVertexProgramOverride(const void* program);
  void SetPixelProgramOverride(const void* program);
  // At most 31 characters and a terminator; null clears.
  void SetDebugName(const char* text);
  // The fog colour with its alpha raised by fluctuation value 1, clamped to 0..1.
  Math::Vector GetFogColour() const;
  // The three fluctuation values at scaled time t (seconds).
  void UpdateFogFluctuation(float t);

  // The culling switch lives in the first byte of the frame flags word.
  bool IsCullingEnabled() const { return cullingEnabled != 0; }

  // debug
  char debugName[kDebugNameSize];

  // matrices
  Math::Matrix view;
  Math::Matrix projection;
  Math::Matrix meshWorld;
  Math::Matrix inverseViewTransposed;
  Math::Matrix viewProjection;

  // current draw
  DrawTag* currentTag;
  std::uint32_t lastStateGroup;
  std::uint32_t currentDrawWord;
  const void* currentSkin;

  // sky latitude
  float skyLatitude;
  float latitudeBase;
  float latitudeStart;
  float latitudeEnd;
  float glareLdrScale;

  // base colours
  Math::Vector baseColour0;
  Math::Vector baseColour1;
  std::uint8_t colourBlocks[3][64];
  std::uint8_t colourBlockExtra[64];
  Math::Vector furtherColour;

  // light records
  LightSlots* lightSlots;
  std::uint8_t lightRecordFlag;
  std::int32_t vertexLightRecordCount;
  std::int32_t pixelLightRecordCount;
  LightRecord vertexLightRecords[kLightRecordsPerStage];
  LightRecord pixelLightRecords[kLightRecordsPerStage];
  Math::Vector pixelAmbient;
  std::uint8_t lightState[kLightStateBytes];

  // fog result
  Math::Vector fogColour;
  float fogNear;
  float fogFar;
  float fogDensity;
  float fogFourth;
  float fogNearOffset;
  float fogFarOffset;
  // default fog record and set
  DrawContextFogRecord defaultFog;
  DrawEnvFogSet defaultFogSet;
  // fog flags
  std::uint8_t fogReceive;
  std::uint8_t fogFlagB;
  // fog fluctuation
  float fogTimeScale;
  float fogAmplitude[3];
  float fogFluctuation[3];

  // material
  std::uint32_t materialWords[4];
  const Material* currentMaterial;
  const void* currentOverrides;

  // shadows
  std::uint32_t shadowMode;  // low byte technique, second byte split mode
  std::int32_t splitCount;
  ShadowSplit splits[kSplits];
  float splitFar[3];
  std::uint32_t shadowWord;
  float depthBias;
  float depthBiasOverride;
  float slopeScaleBias;
  float splitBiasScale;
  float trapezoidFocusDistance;
  float trapezoidFarLimit;
  float nearOverride;
  float shadowColourScale;
  Math::Vector lightDirection;
  Math::Vector lightDirectionOverride;
  std::uint8_t lightDirectionOverridden;
  Math::Vector presetCasterMin;
  Math::Vector presetCasterMax;
  std::uint8_t presetCasterBounds;  // the preset flag: use presetCasterMin/Max
  std::uint8_t trapezoidInUse;
  float trapezoidFocus[3];
  float lastSplitExtension;
  float shadowFilterScale;
  float shadowFadeStart;
  float shadowFadeLength;
  float splitRangeZ;
  float shadowFadeDistance;
  std::int32_t shadowFilterMode;
  float shadowFloats[2];
  std::uint32_t shadowWords[2];
  // Filled by the shadow-map pass (read by the shadow drivers).
  Math::Vector casterMin;
  Math::Vector casterMax;
  Math::Matrix storedLightView;
  Math::Vector varianceDepthRange;
  RenderTexture* projectionShadowTexture;
  RenderTexture* secondProjectionShadowTexture;
  std::uint32_t projectionShadowBlur;

  // frame flags
  std::uint64_t frameWord;
  std::uint32_t frameFlags;
  std::uint8_t shadowReceive;
  std::uint8_t colourWritesOff;
  std::uint8_t frameByte2;
  std::uint8_t vertexLightsOnly;
  std::uint8_t frameByte4;
  std::uint8_t cullingEnabled;  // default 1; clear: layers drawn without frustum culling
  std::uint8_t projectionFlag;
  // With the projection flag: receivers take their alpha from the vertices.
  std::uint8_t vertexAlphaFlag;
  std::uint8_t perInstanceDepthBias;
  std::uint8_t receiveAll;
  std::uint8_t perMaterialDepthBias;
  std::uint8_t stateChanged;

  // wind
  std::uint32_t windWord;
  std::uint32_t waveSeed;
  WindParameter* windParameter;

  // extra matrix (projection-texture matrix) and the texture after it
  Math::Matrix extraMatrix;
  RenderInterface::BaseTexture* projectionTexture;
  Math::Vector projectionDirection;

  // latitude blend
  LatitudeBlend latitudeBlend;

  // depth alpha
  std::uint8_t depthAlpha;
  std::int32_t depthAlphaChannel;
  std::int32_t depthAlphaValue;

  // PRT
  std::int32_t prtBlockCount;
  float prtPosition;
  float prtBlend;
  Math::Vector prtParameter;

  // clipping
  float pixelClipNear;
  float pixelClipFar;

  // colour blocks
  ColourKeyBlock verticalColour;
  ColourKeyBlock lightColour;
  float lightColourBlend;
  GradationBlock gradation;

  // draw flags
  std::uint8_t drawEnabled;
  std::uint8_t drawFlag1;
  std::uint8_t drawFlag2;
  std::uint8_t drawFlag3;
  std::uint8_t drawFlag4;
  std::uint8_t prepass;
  std::uint8_t drawFlag6;
  std::uint8_t drawFlag7;
  std::uint8_t perObjectReceive;
  std::uint8_t wireframe;
  std::uint8_t drawFlag10;
  std::uint8_t drawFlag11;

  // per drawable
  std::uint8_t verticalFog;

  // programs
  const void* vertexProgramOverride;
  const void* pixelProgramOverride;
  const void* selectedVertexShader;
  const void* selectedPixelShader;
  std::uint8_t selectedVertexKey[kShaderKeyBytes];
  std::uint8_t selectedPixelKey[kShaderKeyBytes];

  // colours
  Math::Vector colourA;
  Math::Vector color;
  Math::Vector colourB;
  Math::Vector colourC;
  float colourFloat0;
  float colourFloats[2];
  float colourFloat3;

  // environment
  std::uint32_t environmentWord;
  DrawEnv* drawEnv;
  std::uint32_t environmentWord2;
  std::int32_t cubeMapSlot;

  // cube blend
  float cubeBlendRatio;
  std::int32_t shadowKind;
  std::uint32_t cubeWords[2];
  std::uint8_t frameMarker;

  // cell edge
  std::int32_t cellEdgeColour[4];

  // Read by the shader drivers: written per draw by the model instance, the
  // mesh draw tag and the drawable.
  float mimeWeight;
  Math::Vector shadowColour;
  std::uint8_t cellShade;
  DrawEnv* cubeBlendEnv;
  std::int32_t cubeBlendIndex;
  Math::Vector extraAlpha;

  // The screen texture the distortion driver samples (set by the framework).
  RenderInterface::BaseTexture* screenTexture;

  // The lights of the last drawable that exports them (export flags bit 1).
  LightSlots exportedLightSlots;

  // Called by the collector's draw loop at two points of a run: (1, 0, 0)
  // between the depth and the sorted buckets of the first enabled bucket
  // set, (0, 1, 1) where the sorted buckets fall below priority 3 (at the
  // latest at the end of that set). Null: not called.
  using PhaseCallback = void (*)(void* user, std::int32_t a, std::int32_t b, std::int32_t c);
  PhaseCallback phaseCallback;
  void* phaseCallbackUser;
};

}  // namespace YORB::Ulka::Engine::Dw::Renderer
