#include "src/UlkaVfx/Draw/UnitDraw.h"

#include "platform/D3D9/D3DX9.h"
#include "src/UlkaVfx/Draw/DrawTimings.h"
#include "src/UlkaVfx/Draw/ShaderManager.h"
#include "src/UlkaVfx/Draw/VfxDrawState.h"

namespace YORB::Ulka::Engine::UlkaVfx::Draw {

namespace {

constexpr Platform::D3D9::D3DCOLOR kUnitEventColour = 0xFF0000;
constexpr char16_t kUnitEventName[] = u"Vek Draw Tag";

// Ends the performance event on every way out.
class PerfEventScope {
 public:
  PerfEventScope() { Platform::D3D9::D3DPERF_BeginEvent(kUnitEventColour, kUnitEventName); }
  ~PerfEventScope() { Platform::D3D9::D3DPERF_EndEvent(); }
  PerfEventScope(const PerfEventScope&) = delete;
  PerfEventScope& operator=(const PerfEventScope&) = delete;
};

void MarkCameraChanged(VfxCameraBlock& block) {
  block.changeMask |= VfxCameraBlock::kViewChanged | VfxCameraBlock::kProjectionChanged |
                      VfxCameraBlock::kViewProjectionChanged | VfxCameraBlock::kViewDerivedChanged |
                      VfxCameraBlock::kProjectionDerivedChanged;
}

// The drawable's fog, lights and colour for the controls: the draw state's
// copy and the two fog parameters every material reads.
void PublishSurroundings(const UnitDrawContext& context, const IUnitDrawSource& unit, VfxDrawState& state) {
  const float range = context.fogFar - context.fogNear;
  const float colour[4] = {context.fogColour.x, context.fogColour.y, context.fogColour.z,
                           context.fogColour.w};
  const float parameters[4] = {context.fogNear, context.fogFar, context.fogDensity,
                               range > 0.0f ? 1.0f / range : 0.0f};
  for (int i = 0; i < 4; ++i) {
    state.fogColour[i] = colour[i];
    state.fogParameters[i] = parameters[i];
  }
  state.lightSlots = context.lightSlots;
  state.textures = unit.GetDrawSurroundings().textures;
  state.models = unit.GetDrawSurroundings().models;
  state.effectColour[0] = context.colour.x;
  state.effectColour[1] = context.colour.y;
  state.effectColour[2] = context.colour.z;
  state.effectColour[3] = context.colour.w;
  ShaderParameterRegistry& registry = ShaderParameterRegistry::Instance();
  registry.SetVector(kFogColourParameter, colour);
  registry.SetVector(kFogParameter, parameters);
}

}  // namespace

void DrawUnit(UnitDrawContext& context, IUnitDrawSource& unit, VekDrawTag* tag) {
  PerfEventScope event;
  DrawTimings& timings = DrawTimings::Instance();
  const bool timed = timings.IsEnabled();
  const std::uint64_t start = timed ? DrawTimings::Now() : 0;
  const UnitDrawData& data = unit.GetDrawData();
  if (context.camera != nullptr) context.camera->SetMatrices(context.view, context.projection);

  VfxDrawState& state = VfxDrawState::Instance();
  state.camera.projection = context.projection;
  state.projection22 = context.projection.m[2][2];
  MarkCameraChanged(state.camera);
  state.depthOffset = 0.0f;
  context.currentTag = tag;
  if (context.pass != UnitDrawContext::kMainPass) {
    // Another pass may have left the cache anywhere: start from the defaults.
    state.forcedOffMask = 0;
    state.pendingBlendMode = -1;
  }
  state.currentContext = &context;

  const bool ownCamera = data.bytes[UnitDrawData::kOwnCamera] != 0;
  Math::Matrix savedView;
  Math::Matrix savedProjection;
  float savedProjection22 = 0.0f;
  if (ownCamera) {
    state.camera.cameraOffset = 0.0f;
    savedView = state.camera.view;
    savedProjection = state.camera.projection;
    savedProjection22 = state.projection22;
    state.camera.view = unit.GetOwnCameraView();
    state.camera.projection = unit.GetOwnCameraProjection();
    state.projection22 = state.camera.projection.m[2][2];
    MarkCameraChanged(state.camera);
  }

  const float range = context.farDistance - context.nearDistance;
  state.depthParameters[0] = range != 0.0f ? 1.0f / range : 0.0f;
  state.depthParameters[1] = range != 0.0f ? -context.nearDistance / range : 0.0f;
  state.depthParameters[2] = context.thirdDepth;
  state.depthParameters[3] = 1.0f;

  if (data.bytes[UnitDrawData::kModelStateSwitch] != 0)
    state.forcedOffMask &= ~VfxDrawState::kForcedOffRenderState;
  else
    state.forcedOffMask |= VfxDrawState::kForcedOffRenderState;

  PublishSurroundings(context, unit, state);

  const std::int32_t controls = unit.GetControlDrawCount();
  std::uint64_t controlTime = 0;
  for (std::int32_t i = 0; i < controls; ++i) {
    if (!timed) {
      unit.DrawControl(i);
      continue;
    }
    const std::uint64_t controlStart = DrawTimings::Now();
    unit.DrawControl(i);
    const std::uint64_t took = DrawTimings::Now() - controlStart;
    controlTime += took;
    timings.AddControl(unit.GetControlKey(i), took);
  }

  if (ownCamera) {
    if (context.camera != nullptr) context.camera->SetMatrices(context.view, context.projection);
    state.camera.view = savedView;
    state.camera.projection = savedProjection;
    state.projection22 = savedProjection22;
    state.depthOffset = 0.0f;
    MarkCameraChanged(state.camera);
  }
  if (timed) timings.AddUnit(unit.GetEffectKey(), unit.GetUnitKey(), DrawTimings::Now() - start, controlTime);
}

}  // namespace YORB::Ulka::Engine::UlkaVfx::Draw
