#include "src/Util/Cut/CutScenePlayerControl.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include "src/Cut/CutScenePlayer/CutScenePlayer.h"
#include "src/Cut/CutScenePlayer/PlayerCutSceneObject.h"
#include "src/Cut/Plugins/Light/CutLightCounters.h"
#include "src/Cut/Plugins/Listeners/ClipListenerHolder.h"
#include "src/Cut/Plugins/Listeners/ICutPostEffectListener.h"
#include "src/Cut/Scheduler/ClipListenerHolderContainer.h"
#include "src/Cut/Scheduler/CutSceneResourceNode.h"
#include "src/Cut/Scheduler/ProxyActor.h"
#include "src/Cut/Scheduler/SchedulerParameter.h"
#include "src/Dw/Renderer/Context/DrawEnv.h"
#include "src/Dw/Renderer/Lighting/LightEnv.h"
#include "src/Dw/Renderer/Lighting/LightNode.h"
#include "src/Dw/Renderer/Lighting/LightSet.h"
#include "src/Dw/SceneGraph/ResourceNode.h"
#include "src/Fw/Base/RendererSeam.h"
#include "src/Fw/Base/SceneObjectInterfaces.h"
#include "src/Fw/Frame/ApplicationConfiguration.h"
#include "src/Fw/Graphics/PostEffectParameter.h"
#include "src/Fw/Graphics/ShadowManager.h"
#include "src/Fw/SceneObject/Actor.h"
#include "src/Fw/SceneObject/ModelObject.h"
#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"
#include "src/Util/Cut/BlockInstanceHistory.h"
#include "src/Util/Cut/SwitchResource.h"
#include "src/Util/Cut/SyncToolSchedulerListener.h"
#include "src/Util/ITargetCommunicator.h"

namespace YORB::Ulka::Util::Cut::CutToolCommunicator {

namespace {

constexpr std::size_t kCharacterColourBlockSize = 16;
constexpr std::size_t kShadowBlockSize = 96;
constexpr std::size_t kShadowDirectionBlockSize = 16;
constexpr std::size_t kGroupBBlockSize = 36;
constexpr std::size_t kGroupCBlockSize = 32;
constexpr std::size_t kLightCountSize = 4;
// The character colour block: a reset byte, three "use 1.0" flags, three values.
constexpr std::size_t kColourReset = 0;
constexpr std::size_t kColourUseOne = 1;
constexpr std::size_t kColourValues = 4;
constexpr std::size_t kColourFactorCount = 3;
constexpr std::int32_t kCharacterActorKind = 1;
constexpr std::uint32_t kAllMeshGroups = 0xFFFFFFFFu;
// The light group (slot) the tool's lights go to, and their category.
constexpr int kToolLightGroup = 1;
constexpr std::uint8_t kToolLightCategory = 1;
// pi / 180 as the float the light angles are scaled by.
constexpr float kRadiansPerDegree = 0.01745329238f;

// Offsets inside one scene-light record.
constexpr std::size_t kLightPosition = 0;
constexpr std::size_t kLightDirection = 12;
constexpr std::size_t kLightPriority = 24;
constexpr std::size_t kLightRadius = 28;
constexpr std::size_t kLightType = 36;
constexpr std::size_t kLightColour = 40;
constexpr std::size_t kLightIntensity = 56;
constexpr std::size_t kLightDecay = 60;
constexpr std::size_t kLightCone = 64;
constexpr std::size_t kLightPenumbra = 68;

// The shadow block: a flag byte per value, the value's offset in the block
// and the field of the shadow group it replaces. The group's eleven 32-bit
// values (from the bias at +4 to +44) are numbered from one and its four
// vectors follow them (+48 the direction, +64, +80 the colour, +96); the
// group's second value (the mode), first two vectors and closing switch
// byte are not set by the block.
using ShadowGroup = Engine::Fw::Framework::Graphics::PostEffectParameter::Shadow;
struct ShadowField {
  std::size_t flag;
  std::size_t offset;
  float* (*target)(ShadowGroup&);
};
// The numbering above is by place in the group; the names are the engine's.
static_assert(offsetof(ShadowGroup, spare) == 1 && offsetof(ShadowGroup, bias) == 4 &&
              offsetof(ShadowGroup, value2) == 12 && offsetof(ShadowGroup, values6and7) == 16 &&
              offsetof(ShadowGroup, value8) == 24 && offsetof(ShadowGroup, values10to12) == 28 &&
              offsetof(ShadowGroup, value13) == 40 && offsetof(ShadowGroup, value9) == 44 &&
              offsetof(ShadowGroup, colour) == 80 && offsetof(ShadowGroup, values3to5) == 96 &&
              offsetof(ShadowGroup, spareValue) == 108);
constexpr std::size_t kShadowRendererSwitch = 2;
constexpr ShadowField kShadowFields[] = {
    {3, 72, [](ShadowGroup& s) { return &s.colour.x; }},          // third vector x
    {4, 76, [](ShadowGroup& s) { return &s.colour.y; }},          // third vector y
    {5, 80, [](ShadowGroup& s) { return &s.colour.z; }},          // third vector z
    {6, 84, [](ShadowGroup& s) { return &s.colour.w; }},          // third vector w
    {7, 92, [](ShadowGroup& s) { return &s.value9; }},            // eleventh value
    {8, 88, [](ShadowGroup& s) { return &s.bias; }},              // first value
    {9, 24, [](ShadowGroup& s) { return &s.values3to5[0]; }},     // fourth vector x
    {10, 28, [](ShadowGroup& s) { return &s.values3to5[1]; }},    // fourth vector y
    {11, 32, [](ShadowGroup& s) { return &s.values3to5[2]; }},    // fourth vector z
    {12, 36, [](ShadowGroup& s) { return &s.spareValue; }},       // fourth vector w
    {13, 40, [](ShadowGroup& s) { return &s.value2; }},           // third value
    {14, 44, [](ShadowGroup& s) { return &s.values6and7[0]; }},   // fourth value
    {15, 48, [](ShadowGroup& s) { return &s.value8; }},           // sixth value
    {16, 52, [](ShadowGroup& s) { return &s.values10to12[0]; }},  // seventh value
    {17, 56, [](ShadowGroup& s) { return &s.values10to12[1]; }},  // eighth value
    {18, 60, [](ShadowGroup& s) { return &s.values10to12[2]; }},  // ninth value
    {19, 64, [](ShadowGroup& s) { return &s.values6and7[1]; }},   // fifth value
    {20, 68, [](ShadowGroup& s) { return &s.value13; }},          // tenth value
};

float FloatAt(const std::uint8_t* at) {
  float value = 0;
  std::memcpy(&value, at, sizeof value);
  return value;
}

std::uint32_t WordAt(const std::uint8_t* at) {
  return static_cast<std::uint32_t>(at[0]) | (static_cast<std::uint32_t>(at[1]) << 8) |
         (static_cast<std::uint32_t>(at[2]) << 16) | (static_cast<std::uint32_t>(at[3]) << 24);
}

// Reads a whole file of at most `limit` bytes; false when it is missing,
// empty, too large or unreadable.
bool ReadWholeFile(const std::string& path, std::uintmax_t limit, std::string& out) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error || size == 0 || size > limit) return false;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (file == nullptr) return false;
  out.resize(static_cast<std::size_t>(size));
  return std::fread(out.data(), 1, out.size(), file.get()) == out.size();
}

std::string TextOfId(const Engine::Dw::SceneGraph::Resource::ResourceUid& id) {
  const auto* text = reinterpret_cast<const char*>(id.bytes);
  std::size_t length = 0;
  while (length < Engine::Dw::SceneGraph::Resource::ResourceUid::kTextCapacity && text[length] != 0) ++length;
  return std::string(text, length);
}

}  // namespace

CutScenePlayerControl::CutScenePlayerControl() = default;

CutScenePlayerControl::~CutScenePlayerControl() {
  if (player_ != nullptr && cut_ != nullptr && listener_ != nullptr) cut_->RemoveListener(listener_);
  ReleaseCut();
  ReleaseToolLights();
  delete history_;
  SetAuthoringNode(nullptr);
  delete listener_;
  delete switchResources_;
}

void CutScenePlayerControl::SetAuthoringNode(ResourceNode* node) {
  if (node == authoringNode_) return;
  if (node != nullptr) node->AddRef();
  ResourceNode* previous = authoringNode_;
  authoringNode_ = node;
  if (previous != nullptr) previous->Release();
}

void CutScenePlayerControl::SetSwitchResourceContainer(SwitchResourceContainer* container) {
  if (container == switchResources_) return;
  delete switchResources_;
  switchResources_ = container;
}

void CutScenePlayerControl::SetSchedulerListener(SyncToolSchedulerListener* listener) {
  if (listener == listener_) return;
  if (cut_ != nullptr && listener_ != nullptr) cut_->RemoveListener(listener_);
  delete listener_;
  listener_ = listener;
}

void CutScenePlayerControl::SetBlockInstanceHistory(BlockInstanceHistory* history) {
  if (history == history_) return;
  delete history_;
  history_ = history;
}

Engine::Fw::Framework::ApplicationConfiguration* CutScenePlayerControl::Configuration() const {
  return world_ != nullptr ? world_->GetApplicationConfiguration() : nullptr;
}

float CutScenePlayerControl::FrameRate() const {
  const auto* configuration = Configuration();
  const float rate = configuration != nullptr ? configuration->GetFrameRate() : kDefaultFrameRate;
  return rate > 0.0f ? rate : kDefaultFrameRate;
}

std::int64_t CutScenePlayerControl::FrameToTicks(std::int32_t frame, float frameRate) {
  if (!(frameRate > 0.0f)) frameRate = kDefaultFrameRate;
  return static_cast<std::int64_t>(std::trunc(static_cast<double>(frame) * kTicksPerSecond / frameRate));
}

void CutScenePlayerControl::DestroyEditorCamera() {
  if (world_ == nullptr) return;
  Engine::Fw::SceneObject::ICameraContainer* cameras = world_->GetCameraContainer();
  if (cameras == nullptr) return;
  if (Engine::Fw::SceneObject::ICamera* camera = cameras->FindCamera(kEditorCameraName))
    cameras->DestroyCamera(camera);
}

bool CutScenePlayerControl::Play() {
  if (player_ == nullptr || cutResource_ == nullptr || cut_ == nullptr) return false;
  const PreviewParameter* preview = GetPreviewParameter();
  cut_->SetSpeed(preview != nullptr ? static_cast<float>(preview->extra) : 1.0f);
  SetSyncTarget(-1);
  cut_->SetRequest(kStatePlaying);
  if (auto* configuration = Configuration()) configuration->SetPaused(false);
  return true;
}

bool CutScenePlayerControl::Stop() {
  if (player_ == nullptr) return false;
  ReleaseCut();
  if (auto* configuration = Configuration()) configuration->SetPaused(false);
  return true;
}

bool CutScenePlayerControl::Pause() {
  if (player_ == nullptr || cut_ == nullptr) return false;
  SetSyncTarget(-1);
  cut_->SetRequest(kStatePaused);
  if (auto* configuration = Configuration()) configuration->SetPaused(true);
  return true;
}

bool CutScenePlayerControl::SeekAndKeepState(std::int32_t frame, std::int32_t state) {
  if (!Seek(frame)) return false;
  if (GetSyncTarget() >= 0) requestedState_ = state;
  return true;
}

bool CutScenePlayerControl::Seek(std::int32_t frame) {
  if (player_ == nullptr || cut_ == nullptr) return false;
  if (const PreviewParameter* preview = GetPreviewParameter()) {
    if (frame >= 0 && frame < preview->values[0]) frame = preview->values[0];
    frame = std::min(frame, preview->values[1]);
  }
  std::int64_t ticks = FrameToTicks(frame, FrameRate());
  if (ticks < 0 || ticks > INT32_MAX) ticks = -1;
  if (ticks < 0) {
    SetSyncTarget(-1);
    return true;
  }
  DestroyEditorCamera();
  if (ticks < cut_->GetTime()) cut_->Reset();
  SetSyncTarget(static_cast<std::int32_t>(ticks));
  return true;
}

std::size_t CutScenePlayerControl::RequiredBlockSize(std::uint32_t kind, const std::uint8_t* block,
                                                     std::size_t size) {
  switch (kind) {
    case kCharacterColourKind:
      return kCharacterColourBlockSize;
    case kShadowKind:
      return kShadowBlockSize;
    case kShadowDirectionKind:
      return kShadowDirectionBlockSize;
    case kGroupBKind:
      return kGroupBBlockSize;
    case kGroupCKind:
      return kGroupCBlockSize;
    case kSceneLightsKind: {
      if (block == nullptr || size < kLightCountSize) return kLightCountSize;
      const std::uint64_t count =
          static_cast<std::uint64_t>(block[0]) | (static_cast<std::uint64_t>(block[1]) << 8) |
          (static_cast<std::uint64_t>(block[2]) << 16) | (static_cast<std::uint64_t>(block[3]) << 24);
      return static_cast<std::size_t>(kLightCountSize + count * kLightRecordSize);
    }
    default:
      return 0;
  }
}

bool CutScenePlayerControl::SetParameter(IWorld* world, std::uint32_t kind, const std::uint8_t* block,
                                         std::size_t size) {
  const std::size_t required = RequiredBlockSize(kind, block, size);
  if (required == 0) {
    if (parameterHook_ != nullptr) parameterHook_(world, kind, block, size);
    return parameterHook_ != nullptr;
  }
  if (block == nullptr || size < required) return false;
  ApplyParameter(world, kind, block, size);
  return true;
}

void CutScenePlayerControl::ApplyParameter(IWorld* world, std::uint32_t kind, const std::uint8_t* block,
                                           std::size_t size) {
  switch (kind) {
    case kCharacterColourKind:
      ApplyCharacterColours(world != nullptr ? world : world_, block);
      break;
    case kShadowKind:
    case kShadowDirectionKind:
    case kGroupBKind:
    case kGroupCKind:
      ApplyScreenGroup(kind, block);
      break;
    case kSceneLightsKind:
      ApplySceneLights(block, size);
      break;
    default:
      break;
  }
}

void CutScenePlayerControl::ApplyCharacterColours(IWorld* world, const std::uint8_t* block) {
  Engine::Fw::SceneObject::IActorContainer* actors = world != nullptr ? world->GetActorContainer() : nullptr;
  if (actors == nullptr) return;
  const bool reset = block[kColourReset] != 0;
  float factors[kColourFactorCount];
  for (std::size_t n = 0; n < kColourFactorCount; ++n)
    factors[n] = reset || block[kColourUseOne + n] != 0 ? 1.0f : FloatAt(block + kColourValues + 4 * n);
  for (std::int32_t i = 0; i < actors->GetActorCount(); ++i) {
    Engine::Fw::SceneObject::Actor* actor = actors->GetActor(i);
    if (actor == nullptr || actor->GetKind() != kCharacterActorKind || actor->GetModelObject() == nullptr)
      continue;
    for (std::size_t n = 0; n < kColourFactorCount; ++n)
      actor->GetModelObject()->SetColorFactor(static_cast<std::int32_t>(n), kAllMeshGroups, factors[n]);
  }
}

Engine::Dw::Renderer::LightEnv* CutScenePlayerControl::WorldLightEnv() const {
  Engine::Fw::SceneObject::IDrawManager* draw = world_ != nullptr ? world_->GetDrawManager() : nullptr;
  if (draw == nullptr) return nullptr;
  // The draw manager hands its draw environment out by address.
  auto* env = reinterpret_cast<Engine::Dw::Renderer::DrawEnv*>(draw->GetDrawEnvironment());
  return env != nullptr ? env->GetLightEnv() : nullptr;
}

void CutScenePlayerControl::ApplySceneLights(const std::uint8_t* block, std::size_t size) {
  Engine::Dw::Renderer::LightEnv* environment = WorldLightEnv();
  if (world_ != nullptr) {
    if (Engine::Fw::SceneObject::IActorContainer* actors = world_->GetActorContainer()) {
      for (std::int32_t i = 0; i < actors->GetActorCount(); ++i) {
        Engine::Fw::SceneObject::Actor* actor = actors->GetActor(i);
        if (actor != nullptr && actor->GetModelObject() != nullptr)
          actor->GetModelObject()->GetLightEnv().ClearSlot(kToolLightGroup);
      }
    }
  }
  if (environment != nullptr) environment->ClearSlot(kToolLightGroup);
  ReleaseToolLights();
  Engine::Dw::Renderer::LightSet* set = BuildToolLightSet(block, size, ActiveCutRootMatrix());
  if (set == nullptr) return;
  set->SetLightCategory(kToolLightCategory);
  toolLights_ = set;
  if (environment != nullptr) environment->AddLightSet(kToolLightGroup, *set);
  Engine::Cut::Plugins::CutLightCounters::RaiseAll();
}

void CutScenePlayerControl::ReleaseToolLights() {
  if (toolLights_ == nullptr) return;
  if (Engine::Dw::Renderer::LightEnv* environment = WorldLightEnv())
    environment->RemoveLightSet(kToolLightGroup, *toolLights_);
  Engine::Dw::Renderer::LightSet* set = toolLights_;
  toolLights_ = nullptr;
  ReleaseLightSet(set);
  Engine::Cut::Plugins::CutLightCounters::LowerAll();
}

const CutScenePlayerControl::PostEffectParameter* CutScenePlayerControl::CurrentScreenSet() const {
  if (player_ == nullptr || player_->GetClipListenerHolderContainer() == nullptr) return nullptr;
  Engine::Cut::Plugins::IClipListenerHolder* holder = player_->GetClipListenerHolderContainer()->Get("");
  Engine::Cut::Plugins::ICutPostEffectListener* listener =
      holder != nullptr ? holder->GetPostEffectListener() : nullptr;
  return listener != nullptr ? listener->GetParameterBlock() : nullptr;
}

Engine::Dw::Renderer::LightSet* CutScenePlayerControl::BuildToolLightSet(const std::uint8_t* block,
                                                                         std::size_t size,
                                                                         const Engine::Math::Matrix& root) {
  using Engine::Dw::Renderer::LightNode;
  using Engine::Math::Vector;
  if (block == nullptr || size < RequiredBlockSize(kSceneLightsKind, block, size)) return nullptr;
  const std::uint32_t count = WordAt(block);
  Engine::Math::Matrix rotation = root;
  rotation.m[3][0] = 0.0f;
  rotation.m[3][1] = 0.0f;
  rotation.m[3][2] = 0.0f;
  rotation.m[3][3] = 1.0f;
  auto* set = new (kLinkMemoryCategory) Engine::Dw::Renderer::LightSet();
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint8_t* record = block + kLightCountSize + static_cast<std::size_t>(i) * kLightRecordSize;
    auto* light = new LightNode();
    const Vector position{FloatAt(record + kLightPosition), FloatAt(record + kLightPosition + 4),
                          FloatAt(record + kLightPosition + 8), 1.0f};
    const Vector direction{FloatAt(record + kLightDirection), FloatAt(record + kLightDirection + 4),
                           FloatAt(record + kLightDirection + 8), 0.0f};
    Vector placed{};
    Vector turned{};
    root.Transform(placed, position);
    rotation.Transform(turned, direction);
    light->SetPosition(placed);
    light->SetDirection(turned);
    light->SetPriority(static_cast<std::int32_t>(WordAt(record + kLightPriority)));
    light->SetRadius(FloatAt(record + kLightRadius));
    light->SetType(static_cast<Engine::Dw::Renderer::LightType>(WordAt(record + kLightType)));
    light->SetColor(Vector{FloatAt(record + kLightColour), FloatAt(record + kLightColour + 4),
                           FloatAt(record + kLightColour + 8), FloatAt(record + kLightColour + 12)});
    light->SetIntensity(FloatAt(record + kLightIntensity));
    light->SetDecayRate(FloatAt(record + kLightDecay));
    light->SetConeAngle(FloatAt(record + kLightCone) * kRadiansPerDegree);
    light->SetPenumbraAngle(FloatAt(record + kLightPenumbra) * kRadiansPerDegree);
    set->AddLight(light, false);
  }
  return set;
}

void CutScenePlayerControl::ReleaseLightSet(Engine::Dw::Renderer::LightSet* set) {
  if (set == nullptr) return;
  for (std::uint32_t i = 0; i < set->GetLightCount(); ++i) delete set->GetLight(i);
  delete set;
}

Engine::Math::Matrix CutScenePlayerControl::ActiveCutRootMatrix() const {
  Engine::Math::Matrix matrix{};
  matrix.SetIdentity();
  if (player_ == nullptr || player_->GetCutSceneObjectCount() == 0) return matrix;
  if (CutSceneObject* first = player_->GetCutSceneObject(0)) matrix = first->GetRootMatrix();
  return matrix;
}

void CutScenePlayerControl::ApplyScreenGroup(std::uint32_t kind, const std::uint8_t* block) {
  using Set = PostEffectParameter;
  // The shadow block's third switch goes to the renderer at once, not
  // through the set (whose own second switch stays as it is).
  if (kind == kShadowKind)
    if (Engine::Fw::Framework::Graphics::ShadowManager* shadows =
            Engine::Fw::Framework::Graphics::ShadowManager::Instance())
      shadows->SetSwitch2(block[kShadowRendererSwitch] != 0);
  if (player_ == nullptr || player_->GetClipListenerHolderContainer() == nullptr) return;
  Engine::Cut::Plugins::IClipListenerHolder* holder = player_->GetClipListenerHolderContainer()->Get("");
  Engine::Cut::Plugins::ICutPostEffectListener* listener =
      holder != nullptr ? holder->GetPostEffectListener() : nullptr;
  const Set* current = listener != nullptr ? listener->GetParameterBlock() : nullptr;
  if (current == nullptr) return;
  Set set = *current;
  auto flag = [block](std::size_t at) { return block[at] != 0; };
  auto value = [block](std::size_t at) {
    float f = 0;
    std::memcpy(&f, block + at, sizeof(f));
    return f;
  };
  std::uint32_t mask = 0;
  if (kind == kShadowKind) {
    Set::Shadow shadow = set.shadow;
    shadow.enabled = flag(0) ? 1 : 0;
    shadow.spare = flag(1) ? 1 : 0;
    for (const ShadowField& field : kShadowFields)
      if (flag(field.flag)) *field.target(shadow) = value(field.offset);
    set.shadow = shadow;
    mask = Set::kShadow;
  } else if (kind == kShadowDirectionKind) {
    Set::Shadow shadow = set.shadow;
    shadow.directionFixed = flag(0) ? 1 : 0;
    if (flag(0)) {
      if (flag(1)) shadow.direction.x = value(4);
      if (flag(2)) shadow.direction.y = value(8);
      if (flag(3)) shadow.direction.z = value(12);
    }
    set.shadow = shadow;
    mask = Set::kShadow;
  } else if (kind == kGroupBKind) {
    Set::DepthOfField group = set.depthOfField;
    float* floats[] = {&group.focusDistance, &group.focusRangeNear, &group.focusRangeFar, &group.nearRange,
                       &group.farRange,      &group.nearLimit,      &group.farLimit};
    // Flag bytes 1 to 7 select the floats at 8 to 32, which are the group's
    // seventh, fifth, first, third, second, sixth and fourth.
    constexpr int kTarget[] = {6, 4, 0, 2, 1, 5, 3};
    group.enabled = block[0];
    for (int i = 0; i < 7; ++i)
      if (flag(1 + static_cast<std::size_t>(i)))
        *floats[kTarget[i]] = value(8 + 4 * static_cast<std::size_t>(i));
    set.depthOfField = group;
    mask = Set::kDepthOfField;
  } else {
    Set::Glare group = set.glare;
    group.enabled = block[0];
    if (flag(1)) {
      std::int32_t type = 0;
      std::memcpy(&type, block + 8, sizeof(type));
      group.type = type;
    }
    if (flag(2)) group.threshold = value(12);
    if (flag(3)) group.brightness = value(16);
    if (flag(4)) group.saturation = value(20);
    group.spare = value(24);
    group.extra = value(28);
    set.glare = group;
    mask = Set::kGlare;
  }
  listener->SetParameterBlock(set, false);
  if (applyHook_ != nullptr)
    applyHook_(0, listener->GetParameterBlock(), mask, 0);
  else
    listener->GetParameterBlock()->Apply(mask);
}

std::string CutScenePlayerControl::ResolveDataPath(const std::string& root, const std::string& path) {
  if (path.empty() || path.find('\0') != std::string::npos) return {};
  std::string relative = path;
  std::replace(relative.begin(), relative.end(), '\\', '/');
  if (relative.front() == '/') return {};
  if (relative.size() >= 2 && relative[1] == ':') return {};
  std::size_t start = 0;
  while (start <= relative.size()) {
    const std::size_t end = std::min(relative.find('/', start), relative.size());
    if (relative.compare(start, end - start, "..") == 0 && end - start == 2) return {};
    start = end + 1;
  }
  std::error_code error;
  const std::filesystem::path base = std::filesystem::weakly_canonical(
      root.empty() ? std::filesystem::current_path(error) : std::filesystem::path(root), error);
  if (error) return {};
  const std::filesystem::path full = std::filesystem::weakly_canonical(base / relative, error);
  if (error) return {};
  // A link inside the root may still point out of it.
  const auto mismatch = std::mismatch(base.begin(), base.end(), full.begin(), full.end());
  if (mismatch.first != base.end()) return {};
  return full.string();
}

bool CutScenePlayerControl::LoadAndStart(const std::string& path, const std::uint16_t* indices,
                                         std::size_t count, PreviewParameter* preview,
                                         std::uint8_t optionByte, std::uint8_t syncMode) {
  std::unique_ptr<PreviewParameter> ownPreview(preview);
  Stop();
  const std::string file = ResolveDataPath(dataRoot_, path);
  if (file.empty()) return false;
  auto buffer = std::make_unique<ReadingBuffer>();
  buffer->name = kScheduleBufferName;
  if (!ReadWholeFile(file, kMaxScheduleSize, buffer->bytes)) return false;
  if (!CreateCut(buffer.release())) return false;
  SetPreviewParameter(ownPreview.release(), optionByte, syncMode);
  if (history_ != nullptr) history_->Set(indices, count);
  return true;
}

bool CutScenePlayerControl::CreateCut(ReadingBuffer* buffer) {
  std::unique_ptr<ReadingBuffer> own(buffer);
  if (player_ == nullptr || buffer == nullptr || buffer->bytes.empty() || world_ == nullptr) return false;
  ReleaseCutResource();
  Engine::Fw::SceneObject::IResourceSceneGraph* graph = world_->GetResourceSceneGraph();
  if (graph == nullptr) return false;
  ResourceNode* node =
      graph->CreateResourceNodeByName(buffer->name.c_str(), buffer->bytes.data(),
                                      static_cast<std::uint32_t>(buffer->bytes.size()), authoringNode_);
  if (node == nullptr) return false;
  node->AddRef();
  cutResource_ = node;
  auto* cutData = dynamic_cast<Engine::Cut::Scheduler::CutDataResourceNode*>(node);
  CutSceneObject* handle = cutData != nullptr ? player_->CreateCutSceneObject(cutData, 0) : nullptr;
  if (handle == nullptr) {
    ReleaseCutResource();
    return false;
  }
  AttachCut(handle);
  return true;
}

void CutScenePlayerControl::ReleaseCutResource() {
  if (cutResource_ == nullptr) return;
  if (target_ != nullptr) target_->ForgetResource(cutResource_);
  if (world_ != nullptr) {
    if (Engine::Fw::SceneObject::IResourceSceneGraph* graph = world_->GetResourceSceneGraph())
      graph->DetachResourceNode(cutResource_);
  }
  ResourceNode* node = cutResource_;
  cutResource_ = nullptr;
  node->Release();
}

void CutScenePlayerControl::SetPreviewParameter(PreviewParameter* preview, std::uint8_t optionByte,
                                                std::uint8_t syncMode) {
  if (player_ != nullptr)
    player_->SetPreviewParameter(preview);
  else
    delete preview;
  optionByte_ = optionByte;
  syncMode_ = syncMode;
}

bool CutScenePlayerControl::BindDefaultProxy(const Engine::Cut::Scheduler::IProxyActor& proxy,
                                             const std::uint8_t (&resourceId)[16], std::uint32_t typeCode) {
  if (player_ != nullptr) {
    if (Engine::Cut::Scheduler::IInquiryGameActor* inquiry = player_->GetInquiryGameActor())
      if (inquiry->Inquire(&proxy) != nullptr) return true;
  }
  if (world_ == nullptr) return false;
  Engine::Fw::SceneObject::IResourceSceneGraph* graph = world_->GetResourceSceneGraph();
  Engine::Fw::SceneObject::IActorContainer* actors = world_->GetActorContainer();
  if (graph == nullptr || actors == nullptr) return false;
  Engine::Dw::SceneGraph::Resource::ResourceUid id;
  std::memcpy(id.bytes, resourceId, sizeof(id.bytes));
  ResourceNode* resource = graph->FindResource(id, typeCode);
  if (resource == nullptr && graph->GetRoot() != nullptr)
    resource = graph->FindChildResource(id, typeCode, graph->GetRoot());
  if (resource == nullptr) return false;
  const char* name = proxy.GetProxyName();
  Engine::Fw::SceneObject::Actor* actor = actors->CreateActor(name != nullptr ? name : "", 0);
  if (actor == nullptr) return false;
  actor->CreateModelFromResource(resource, 0xFFFFFFFFu, true);
  actor->SetVisible(true);
  return true;
}

CutScenePlayerControl::PreviewParameter* CutScenePlayerControl::GetPreviewParameter() {
  return player_ != nullptr ? player_->GetPreviewParameter() : nullptr;
}

void CutScenePlayerControl::SetSyncTarget(std::int32_t ticks) {
  auto* configuration = Configuration();
  if (cut_ != nullptr) {
    if (ticks >= 0) {
      cut_->SetRunWhilePaused(true);
      if (configuration != nullptr) {
        configuration->SetVariableFrameTime(false);
        configuration->SetPaused(false);
      }
      cut_->SetRequest(kStatePaused);
      cut_->SetSpeed(1.0f);
      requestedState_ = kStatePaused;
    } else {
      cut_->SetRunWhilePaused(false);
      if (configuration != nullptr) configuration->SetVariableFrameTime(true);
    }
  }
  if (listener_ != nullptr) listener_->SetTarget(ticks);
}

std::int32_t CutScenePlayerControl::GetSyncTarget() {
  return listener_ != nullptr ? listener_->GetTarget() : -1;
}

void CutScenePlayerControl::ApplyRequestedState() {
  if (cut_ == nullptr) return;
  SetSyncTarget(-1);
  auto* configuration = Configuration();
  if (requestedState_ == kStatePaused) {
    if (configuration != nullptr) configuration->SetPaused(true);
  } else {
    if (configuration != nullptr) configuration->SetPaused(false);
    cut_->SetRequest(requestedState_);
  }
  const PreviewParameter* preview = GetPreviewParameter();
  cut_->SetSpeed(preview != nullptr ? static_cast<float>(preview->extra) : 1.0f);
}

void CutScenePlayerControl::AttachCut(CutSceneObject* handle) {
  SetSyncTarget(-1);
  if (player_ == nullptr || handle == nullptr) return;
  cut_ = handle;
  if (listener_ != nullptr) {
    listener_->Reset();
    cut_->AddListener(listener_);
  }
  cut_->SetRunWhilePaused(true);
  // The program's window is not brought to the front: the tool runs beside it.
}

void CutScenePlayerControl::ReleaseCut() {
  if (listener_ != nullptr) SetSyncTarget(-1);
  if (player_ != nullptr && cut_ != nullptr) {
    CutSceneObject* handle = cut_;
    cut_ = nullptr;
    player_->ReleaseCutSceneObject(handle);
  }
  ReleaseCutResource();
}

void CutScenePlayerControl::FollowCurrentCut() {
  if (player_ == nullptr || player_->GetCutSceneObjectCount() == 0) {
    ReleaseToolLights();
    followedResource_.clear();
    followedBlock_.clear();
    return;
  }
  CutSceneObject* first = player_->GetCutSceneObject(0);
  if (first == nullptr) return;
  ResourceNode* node = first->GetResourceNode();
  const std::string resource = node != nullptr ? TextOfId(node->GetResourceId()) : std::string();
  const char* block = first->GetCurrentBlockName();
  std::string blockName = block != nullptr ? std::string(block).substr(0, 31) : std::string();
  if (resource != followedResource_) {
    followedResource_ = resource;
    followedBlock_ = blockName;
    ReleaseToolLights();
  } else if (blockName != followedBlock_) {
    followedBlock_ = blockName;
    ReleaseToolLights();
  }
}

}  // namespace YORB::Ulka::Util::Cut::CutToolCommunicator
