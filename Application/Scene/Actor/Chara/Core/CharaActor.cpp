#include "Application/Scene/Actor/Chara/Core/CharaActor.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Application/Scene/Actor/Chara/Cib/CibMotion.h"
#include "Application/Scene/Actor/Chara/Core/CharaActorTargetMotion.h"
#include "Application/Scene/Actor/Chara/Core/CharaModelRootMotionPlayer.h"
#include "Application/Scene/Actor/Chara/Visual/CharaVisualEvent.h"
#include "Application/Scene/Actor/CutManagerActor.h"
#include "Application/Scene/Actor/TalmereActorContainer.h"
#include "Application/Scene/Actor/TalmereWorld.h"
#include "src/Dw/SceneGraph/ResourceRoot.h"
#include "src/Fw/Graphics/DrawLayerManager.h"
#include "src/Fw/Graphics/DrawableModelNode.h"
#include "src/Fw/SceneObject/ModelObject.h"

namespace Application::Scene::Actor::Chara::Core {

namespace {

using ResourceNode = YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode;
using ModelObject = YORB::Ulka::Engine::Fw::SceneObject::ModelObject;

constexpr std::array<const char*, CharaActor::kHitPointCount> kHitPointNames{
    "EID_CHARAHIT_1", "EID_CHARAHIT_2", "EID_CHARAHIT_3", "EID_CHARAHIT_4",
    "EID_CHARAHIT_5", "EID_CHARAHIT_6", "EID_CHARAHIT_7", "EID_CHARAHIT_8"};

// The camera locators in member order.
constexpr std::array<const char*, CharaActor::kCameraLocatorCount> kCameraLocatorNames{
    "EID_CAMINT_HI", "EID_CAMINT_LOW", "EID_CAM_HEAD", "EID_CAM_FACE",
    "EID_CAM",       "EID_CAM_SIT",    "EID_CAM_GRD"};

constexpr std::uint32_t kSetUpWeaponSlots = 7;
constexpr std::int32_t kVisualOffsetVariant = 1;
constexpr std::uint32_t kFirstShadow = 0;
constexpr std::uint32_t kSecondShadow = 1;
constexpr std::uint32_t kThirdShadow = 2;
constexpr std::uint32_t kFourthShadow = 3;
constexpr float kHalf = 0.5f;
constexpr std::uint32_t kChannel2Bits = (1u << CharaActor::kChannel2Pending) |
                                        (1u << CharaActor::kChannel2Sent) |
                                        CharaActor::kChannel2CountdownMask;
constexpr std::int32_t kBodyLightMode = 1;
constexpr std::int32_t kObjectVisualKind = 3;

TalmereWorld* WorldOf(TalmereWorld* world, TalmereActorContainer* container) {
  if (world != nullptr) return world;
  return container != nullptr ? container->GetTalmereWorld() : nullptr;
}

Misc::TalmereSoundModule* SoundModuleOf(TalmereWorld* world) {
  return world != nullptr ? world->GetSoundModule() : nullptr;
}

void* NamePlateEntryOf(TalmereWorld* world) {
  return world != nullptr ? world->GetServiceRegistry().Get(World::WorldServiceRegistry::kNamePlateEntry)
                          : nullptr;
}

TalmereResourceContext* ResourcesOf(TalmereWorld* world) {
  return world != nullptr ? world->GetResourceContext() : nullptr;
}

ISheetSource* SheetsOf(TalmereWorld* world) {
  return world != nullptr ? world->GetSheetSource() : nullptr;
}

template <typename Reader>
std::unique_ptr<Reader> BindReader(ResourceNode* root, std::uint32_t type) {
  if (root == nullptr) return nullptr;
  auto* node = dynamic_cast<Cib::RecordNode*>(root->FindByType(type, true));
  if (node == nullptr) return nullptr;
  return std::make_unique<Reader>(node);
}

}  // namespace

CharaActor::CharaActor(const char* name, TalmereActorContainer* container, std::uint32_t id,
                       TalmereWorld* world, const CharaActorServices& services)
    : UlkaActor(name, kActorKind, container, id, WorldOf(world, container)),
      schEffectData_((services.schEffects != nullptr ? *services.schEffects : CharaSchEffectFactory::NoOp())
                         .CreateData(*this)),
      namePlateEntry_(NamePlateEntryOf(GetWorld())),
      weapons_(this, name),
      foot_(this, SoundModuleOf(GetWorld())),
      namePlate_(this, static_cast<Chara::NamePlate::CharaNamePlateDrawer*>(namePlateEntry_)),
      effectResourceEvent_(this),
      visual_(this, ResourcesOf(GetWorld()), SheetsOf(GetWorld())),
      cutVisual_(this, ResourcesOf(GetWorld())) {
  schEffectFactory_ = services.schEffects != nullptr ? services.schEffects : &CharaSchEffectFactory::NoOp();
  // The physics clips and effects switch the chains of the model's own physics.
  physicsSwitches_.SetPhysicsSource(&modelPhysics_);
  // The layers and the face play the character's own 'bcm' schedules.
  motion_.SetHost(&motionHost_);
  subStatusHost_ = MakeCharaSubStatusHost(*this);
  subStatus_.SetHost(subStatusHost_.get());
  orientationHost_ = MakeCharaOrientationHost(*this);
  orientation_.SetHost(orientationHost_.get());
  faceOverlayHost_ = MakeCharaFaceOverlayHost(*this);
  faceOverlay_.SetHost(faceOverlayHost_.get());
  targetMotionHost_ = MakeCharaTargetMotionHost(*this);
  targetMotion_.SetHost(targetMotionHost_.get());
  modelRootMotion_ = std::make_unique<CharaModelRootMotionPlayer>(
      [this]() -> YORB::Ulka::Engine::Fw::SceneObject::MotionController* {
        ModelObject* model = GetModelObject();
        return model != nullptr ? model->GetMotionController() : nullptr;
      },
      [this] { return move_.GetHeading(); });
  rootMotionPlayer_ = modelRootMotion_.get();
  // The look-at turns the model's physics look-at entries.
  lookAt_.SetJoints(&lookAtJoints_);
  actions_.SetRunner(&actionRunner_);
}

CharaActionRunnerServices CharaActor::MakeActionRunnerServices() {
  // Sounds without a locator play at the character itself.
  static constexpr std::int32_t kNoLocator = -1;
  CharaActionRunnerServices services;
  services.makeHost = [this]() -> std::unique_ptr<Chara::Visual::CharaVisualHost> {
    return std::make_unique<Chara::Visual::CharaVisualEvent>(
        this, Chara::Visual::CharaActionVisual::kSlotCount, nullptr,
        std::vector<Chara::Visual::CharaVisualEvent::SheetSpec>{});
  };
  services.controller = [this] { return GetSchEffectController(); };
  services.mainTarget = [this] { return GetTargetMotion().GetTarget(); };
  // A sound action's sound, once at the character.
  services.playSound = [this](std::int32_t kind, std::int32_t id) {
    PlayCharaSound(kind, id, kNoLocator, false);
  };
  // Named schedules among the character's resources, then the world's.
  services.findSchedule = [this](const std::string& name) -> TalmereSchEffectController::ResourceNode* {
    TalmereWorld* world = GetWorld();
    if (world == nullptr) return nullptr;
    const Cut::Clip::ActionScheduleResource found = world->FindScheduleResource(this, name.c_str());
    return static_cast<TalmereSchEffectController::ResourceNode*>(const_cast<void*>(found.resource));
  };
  services.configure = [this](Chara::Visual::CharaActionVisual& visual) { ConfigureActionVisual(visual); };
  return services;
}

void CharaActor::ConfigureActionVisual(Chara::Visual::CharaActionVisual& visual) {
  visual.SetPaths(visual_.GetRootPath(), visual_.GetBName(), visual_.GetCName(), visual_.GetDName());
  std::array<std::string, 5> names{};
  for (std::size_t i = 0; i < names.size(); ++i) {
    const char* name = visual_.GetActionName(static_cast<std::int32_t>(i));
    names[i] = name != nullptr ? name : "";
  }
  visual.SetActionNames(names);
  // The variant picks the folders of poses that differ by status (seated,
  // battle, ...).
  visual.SetActionVariant(static_cast<std::int32_t>(mainStatus_.GetCurrentStatus()));
}

CharaActor::~CharaActor() {
  ResetCharacter();
  // The name-plate entry belongs to the world's registry, which keeps it.
  namePlateEntry_ = nullptr;
  schEffectController_.reset();
}

void CharaActor::OnCreate() {
  SetClipListener(&clipListener_);
  footLoops_.SetLoopHandlers(
      [this](std::uint8_t sound, std::uint8_t foot) { foot_.StartFootLoop(sound, foot); },
      [this](std::uint8_t sound) { foot_.EndFootLoop(sound); });
  UlkaActor::OnCreate();
  schEffectController_ = schEffectFactory_->CreateController(*this);
  MakeCharacterController();
}

void CharaActor::SetStateBit(std::uint32_t bit, bool on) {
  const bool wasReady = IsCharaReady();
  state_ = on ? (state_ | (1u << bit)) : (state_ & ~(1u << bit));
  if (IsCharaReady() != wasReady) {
    if (TalmereActorContainer* container = GetContainer()) container->NoteLookupChange();
  }
}

bool CharaActor::IsFocusActor() const {
  TalmereActorContainer* container = GetContainer();
  return container != nullptr && container->GetFocusActor() == this;
}

bool CharaActor::IsCutPlaying() const {
  TalmereActorContainer* container = GetContainer();
  if (container == nullptr) return false;
  const CutManagerActor* cuts = container->GetCutManagerActor();
  return cuts != nullptr && cuts->IsCutActive();
}

TalmereActor* CharaActor::GetCameraActor() const {
  TalmereWorld* world = GetWorld();
  return world != nullptr ? world->GetCameraActor() : nullptr;
}

namespace {

// Record nodes of a type under the root, those whose name passes `first`
// before the others (each group in tree order).
std::vector<Cib::RecordNode*> RecordsOfType(ResourceNode* root, std::uint32_t type,
                                            bool (*first)(const char* name)) {
  std::vector<Cib::RecordNode*> ahead;
  std::vector<Cib::RecordNode*> rest;
  if (root == nullptr) return ahead;
  ResourceNode::NodeList nodes;
  root->CollectByType(nodes, type, true);
  for (ResourceNode* node : nodes) {
    auto* record = dynamic_cast<Cib::RecordNode*>(node);
    if (record == nullptr) continue;
    const char* name = record->GetName();
    (name != nullptr && first(name) ? ahead : rest).push_back(record);
  }
  ahead.insert(ahead.end(), rest.begin(), rest.end());
  return ahead;
}

constexpr float kCibgSpeedDivisor = 30.0f;

}  // namespace

void CharaActor::LoadMoveTemplates() {
  ResourceNode* root = GetActorResourceRoot();
  move_.ClearTemplates();
  const auto templatesFirst = [](const char* name) { return std::strncmp(name, "template", 8) == 0; };
  for (Cib::RecordNode* record : RecordsOfType(root, Cib::kTypeCibm, templatesFirst)) {
    move_.StoreTemplates(Cib::Cibm(record));
  }
  const auto commonFirst = [](const char* name) { return std::strstr(name, "cmn") != nullptr; };
  for (Cib::RecordNode* record : RecordsOfType(root, Cib::kTypeCibg, commonFirst)) {
    const Cib::Cibg speeds(record);
    for (std::int32_t i = 0; i < speeds.GetCount(); ++i) {
      const auto entry = static_cast<std::uint32_t>(i);
      move_.SetBaseSpeed(speeds.GetIndex(entry), speeds.GetValue(entry) / kCibgSpeedDivisor);
    }
  }
}

void CharaActor::BindRecordReaders() {
  ResourceNode* root = GetActorResourceRoot();
  LoadMoveTemplates();
  ciba_ = BindReader<Cib::Ciba>(root, Cib::kTypeCiba);
  cibb_ = BindReader<Cib::Cibb>(root, Cib::kTypeCibb);
  if (cibb_ != nullptr) {
    for (std::size_t i = 0; i < kHitPointCount; ++i) hitPoints_[i] = FindLocator(kHitPointNames[i]);
  }
}

void CharaActor::RefreshCameraLocatorMatrices(bool frameOrder) {
  // The frame refreshes them in its own order; the set-up in member order.
  static constexpr std::array<std::size_t, kCameraLocatorCount> kFrameOrder{0, 1, 6, 2, 4, 5, 3};
  for (std::size_t i = 0; i < kCameraLocatorCount; ++i) {
    const std::size_t k = frameOrder ? kFrameOrder[i] : i;
    hierarchy_.GetLocatorWorldMatrix(cameraMatrices_[k], cameraLocators_[k]);
  }
}

void CharaActor::OnModelReady() {
  BindRecordReaders();
  SetUpCharacterController();
  Vector position{};
  GetPosition(position);
  SetPosition(position);

  hierarchy_.Setup();
  scale_.Setup();
  foot_.Setup();
  namePlate_.Setup();
  lookAt_.Setup();
  physics_.Setup();
  actions_.Setup();
  occlusion_.Setup();
  color_.Setup();
  visible_.SetAlpha(color_.GetAlpha());
  visible_.Setup();
  shadow_.Setup();
  trgBox_.Setup();
  collision_.Setup();
  magicFormation_.Setup();

  for (std::uint32_t slot = 0; slot < kSetUpWeaponSlots; ++slot) {
    weapons_.StartScaleFade(slot, Vector{1.0f, 1.0f, 1.0f, 1.0f}, 0, true);
    weapons_.UseVisualOffsets(slot, kVisualOffsetVariant);
  }

  if (cibb_ != nullptr)
    SetStateBit(kLookAtOption, (cibb_->GetOption(Cib::Cibb::Option::kStateFlag) & 1u) != 0);
  ApplyControllerOptions();

  for (std::size_t i = 0; i < kCameraLocatorCount; ++i)
    cameraLocators_[i] = FindLocator(kCameraLocatorNames[i]);
  RefreshCameraLocatorMatrices(false);

  if (ModelObject* model = GetModelObject()) {
    Vector boxMin{};
    Vector boxMax{};
    model->GetBoundingBox(boxMin, boxMax);
    const std::array<float, 8> box{boxMin.x * kHalf, boxMin.y, boxMin.z * kHalf, boxMin.w,
                                   boxMax.x * kHalf, boxMax.y, boxMax.z * kHalf, boxMax.w};
    SendEvent(kEventBox, box.data(), sizeof box);
    height_ = boxMax.y - boxMin.y;
    model->SetVisible(true);
  }
  shadow_.SetSwitch(kFirstShadow, true);
  shadow_.SetSwitch(kSecondShadow, false);
  shadow_.SetSwitch(kThirdShadow, true);
  shadow_.SetSwitch(kFourthShadow, true);
  SetReady(true);

  orientation_.Setup();
  // The face plays through the same motion host as the body layers.
  facial_.Bind(motion_.GetHost(), &blink_, &lip_);
  lip_.SetHost(motion_.GetHost());
  blink_.SetHost(motion_.GetHost());
  facial_.Setup();
  lip_.Setup();
  blink_.Setup();
  faceOverlay_.Setup();
  motion_.SetupDefaultPartMotions();
  schEffectData_->Setup();
  mainStatus_.Refresh(false);
  condition_.Bind(&facial_, &mainStatus_);
  condition_.Setup();
  subStatus_.Setup();
  move_.FullReset();
  battleReaction_.Setup();
  targetMotion_.Setup();
  movePath_.Clear();
  statusQueue_.Setup();

  setupComplete_ = true;
}

void CharaActor::OnActionSetChanged() {
  ResourceNode* root = GetActorResourceRoot();
  if (auto reader = BindReader<Cib::Cibc>(root, Cib::kTypeCibc)) cibc_ = std::move(reader);
  mainStatus_.OnWeaponPoseDone();
  facial_.ApplyDefaultExpression();
}

void CharaActor::OnResourceSet(ResourceNode* resource) {
  if (resource == nullptr) return;
  AttachActorResource(resource, 0);
  OnModelReady();
}

void CharaActor::ResetCharacter() {
  cameraLocators_.fill(-1);
  actions_.Reset();
  releasedLoads_.clear();
  orientation_.Reset();
  facial_.Reset();
  lip_.Reset();
  blink_.Reset();
  faceOverlay_.Reset();
  motion_.Reset();
  schEffectData_->Reset();
  mainStatus_.Reset();
  subStatus_.Reset();
  move_.FullReset();
  battleReaction_.Reset();
  targetMotion_.Reset();
  movePath_.Clear();

  ciba_.reset();
  cibb_.reset();
  cibc_.reset();
  hitPoints_.fill(0);

  physicsSwitches_.Clear();
  jointLimits_.Clear();
  footLoops_.Clear();
  hierarchy_.Reset();
  color_.Reset();
  scale_.Reset();
  shapeWeights_.Reset();
  if (schEffectController_ != nullptr) schEffectController_->Reset();
  weapons_.Reset();
  foot_.Reset();
  namePlate_.Reset();

  lookAt_.Reset();
  Vector position{};
  GetPosition(position);
  lookAt_.LookAlongWalk(CharaActor::kWalkLookJoint, position, GetHeading());

  physics_.Reset();
  occlusion_.Reset();
  visible_.Reset();
  shadow_.Reset();
  trgBox_.Reset();
  collision_.Reset();
  magicFormation_.Reset();
  weapons_.ClearLightSets();
  visual_.Unload();
  // The resource root keeps its children until the actor goes: the files the
  // visual requested hang there and go with it.

  state_ &= ~kChannel2Bits;
  pendingChannels_.fill(kChannelTripleDefault);
  stanceKind_ = kNoStance;
  pendingChannel2_ = kChannel2Default;
  SetReady(false);
  SetSwitch3(false);
  SetSwitch2(true);
  setupComplete_ = false;
}

void CharaActor::SetStanceKind(std::uint32_t kind) {
  if (kind == stanceKind_) return;
  stanceKind_ = kind;
  SetStateBit(kStancePending, true);
  std::uint32_t mode = 1;
  if (kind == 219 || kind == 220) mode = 2;
  if (kind == 221 || kind == 222) mode = 3;
  if (kind == 223 || kind == 224) mode = 4;
  weapons_.SetWeaponMode(mode);
}

void CharaActor::SetPendingIdleAction(std::int32_t value) {
  if (value == pendingIdle_) return;
  pendingIdle_ = value;
  SetStateBit(kIdlePending, true);
}

void CharaActor::SetPendingChannel2(std::uint32_t value) {
  if (value == pendingChannel2_) return;
  pendingChannel2_ = value;
  SetStateBit(kChannel2Sent, false);
  SetStateBit(kChannel2Pending, true);
  state_ = (state_ & ~kChannel2CountdownMask) | (kChannel2Delay << kChannel2CountdownShift);
}

void CharaActor::SetPendingChannels(std::uint32_t first, std::uint32_t second, std::uint32_t third) {
  const std::array<std::uint32_t, 3> values{first, second, third};
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (values[i] == pendingChannels_[i]) continue;
    pendingChannels_[i] = values[i];
    SetStateBit(kChannel19Pending + static_cast<std::uint32_t>(i), true);
  }
}

void CharaActor::SetPendingChannelsPacked(std::uint16_t word) {
  const std::uint32_t w = word;
  const std::uint32_t a = (w >> 14) & 3u;
  const std::uint32_t b = (w >> 12) & 3u;
  const std::uint32_t c = (w >> 8) & 0xFu;
  SetPendingChannels(902 + a, b != 0 ? 905 + b : kChannelTripleReset, c != 0 ? 908 + c : kChannelTripleReset);
}

void CharaActor::ResetPendingChannels() {
  SetPendingChannels(kChannelTripleReset, kChannelTripleReset, kChannelTripleReset);
}

void CharaActor::SetPosition(const Vector& position) {
  // Placement of kind 0; the ground rules come with the placement component.
  PlaceAt(position);
}

void CharaActor::PlaceAt(const Vector& position) {
  TalmereActor::SetPosition(position);
}

float CharaActor::GetHeading() const {
  const ModelObject* model = GetModelObject();
  return model != nullptr ? model->GetRotation().y : 0.0f;
}

void CharaActor::SetHeading(float heading) {
  const ModelObject* model = GetModelObject();
  Vector angles = model != nullptr ? model->GetRotation() : Vector{0.0f, 0.0f, 0.0f, 0.0f};
  angles.y = heading;
  SetRotation(angles);
}

void CharaActor::SetScale(const Vector& scale) {
  ModelObject* model = GetModelObject();
  if (model == nullptr) return;
  const Vector& current = model->GetScale();
  const float dx = scale.x - current.x;
  const float dy = scale.y - current.y;
  const float dz = scale.z - current.z;
  if (dx * dx + dy * dy + dz * dz <= 0.0f) return;
  model->SetScale(scale);
  physics_.RaiseSettle(1);
}

std::int32_t CharaActor::GetDrawLayerIndex() const {
  TalmereWorld* world = GetWorld();
  if (world == nullptr) return 0;
  const auto* layers = world->GetDrawLayerManager();
  if (layers == nullptr) return 0;
  const std::int32_t index = layers->FindLayer(drawLayer_.data());
  return index < 0 ? 0 : index;
}

void CharaActor::OnModelNodeCreated(YORB::Ulka::Engine::Fw::SceneObject::IModelNode* node) {
  // Left in layer 0 the model would be drawn and culled with the sky's far
  // depth range, whose near plane cuts away a character standing closer
  // than it to the camera.
  if (auto* drawable = dynamic_cast<YORB::Ulka::Engine::Fw::SceneObject::DrawableModelNode*>(node))
    drawable->SetLayerIndex(GetDrawLayerIndex());
}

void CharaActor::SetDrawLayerName(const char* name) {
  drawLayer_.fill('\0');
  if (name != nullptr) std::strncpy(drawLayer_.data(), name, kDisplayLayerNameSize - 1);
}

bool CharaActor::LoadCutVisual(const char* name, const char* text) {
  SetSwitch4(false);
  const bool loaded = cutVisual_.Load(name, text);
  if (!loaded) SetSwitch4(true);
  return loaded;
}

void CharaActor::TellGroundLayout(std::int32_t layoutId, std::uint32_t regionValue,
                                  const Vector& layoutOffset) {
  if (layoutId == groundLayoutId_) return;
  groundLayoutId_ = layoutId;
  SendEvent(kEventRegion, &regionValue, sizeof regionValue);
  const std::array<float, 4> offset{layoutOffset.x, layoutOffset.y, layoutOffset.z, 1.0f};
  SendEvent(kEventLayoutOffset, offset.data(), sizeof offset);
}

void CharaActor::TellRegionBytes(std::uint8_t a, std::uint8_t b) {
  if (a != regionBytes_[0]) {
    regionBytes_[0] = a;
    SendEvent(kEventRegionByteA, &a, sizeof a);
  }
  if (b != regionBytes_[1]) {
    regionBytes_[1] = b;
    SendEvent(kEventRegionByteB, &b, sizeof b);
  }
}

void CharaActor::SetControllerFlag(std::int32_t bit, bool on) {
  if (bit < 0 || bit >= 32) return;
  const std::uint32_t mask = 1u << static_cast<std::uint32_t>(bit);
  controllerFlags_ = on ? (controllerFlags_ | mask) : (controllerFlags_ & ~mask);
}

void CharaActor::SetShortCode(const char* code) {
  shortCode_.fill('\0');
  if (code != nullptr) std::strncpy(shortCode_.data(), code, kShortCodeLength);
}

void CharaActor::AddCutLightSet(std::int32_t /*group*/, YORB::Ulka::Engine::Cut::Plugins::LightSet* set) {
  if (set == nullptr || GetModelObject() == nullptr) return;
  // The set's mode: 1 while the light-actor switch is set, else 1 plus
  // whether the visual is a background object. The lights themselves go to
  // the model's and the weapons' light environments with the visuals.
  cutLightMode_ = GetStateBit(kLightActorSwitch)
                      ? kBodyLightMode
                      : kBodyLightMode + (visual_.GetVisualKind() == kObjectVisualKind ? 1 : 0);
}

void CharaActor::RemoveCutLights(std::int32_t, YORB::Ulka::Engine::Cut::Plugins::LightSet*) {}
void CharaActor::ApplyCutLightSet(std::int32_t group, YORB::Ulka::Engine::Cut::Plugins::LightSet* set) {
  AddCutLightSet(group, set);
}
void CharaActor::ApplyCutObject(std::int32_t, void*) {}
void CharaActor::ResetCutGroup(std::int32_t) {}

std::int32_t CharaActor::SetUpForCut(const char* cutName, const char* name) {
  return LoadCutVisual(cutName, name) ? 1 : 0;
}

std::int32_t CharaActor::SetUpCutResources(void* cutManager, const char*, bool isCaster, bool isTarget) {
  if (cutManager == nullptr) return 0;
  cutCaster_ = isCaster;
  cutTarget_ = isTarget;
  return setupComplete_ ? 1 : 0;
}

void CharaActor::DetachFromCut() {
  cutVisual_.Reset();
  cutCaster_ = false;
  cutTarget_ = false;
}

}  // namespace Application::Scene::Actor::Chara::Core
