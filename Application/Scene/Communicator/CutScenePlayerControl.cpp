#include "Application/Scene/Communicator/CutScenePlayerControl.h"

#include <cctype>
#include <cstring>

#include "Application/Scene/Actor/CutManagerActor.h"
#include "Application/Scene/Actor/TalmereWorld.h"
#include "Application/Scene/Communicator/ToolControlScene.h"
#include "Application/Scene/Cut/Control/CutManagerActorSchedulerListener.h"
#include "Application/Scene/Cut/Scheduler/CTalmereInquiryGameActor.h"
#include "Application/Scene/Interfaces/ICameraActor.h"
#include "Application/Scene/Vfx/VfxTalmereParameter.h"
#include "src/Cut/CutScenePlayer/CutScenePlayer.h"
#include "src/Cut/CutScenePlayer/PlayerCutSceneObject.h"
#include "src/Cut/Scheduler/ProxyActor.h"
#include "src/Cut/Scheduler/ScheduleRegister.h"
#include "src/Cut/Scheduler/Scheduler.h"
#include "src/Cut/Scheduler/SchedulerParameter.h"
#include "src/Dw/Renderer/Lighting/LightEnv.h"
#include "src/Dw/Renderer/Lighting/LightNode.h"
#include "src/Dw/Renderer/Lighting/LightSet.h"
#include "src/Dw/SceneGraph/ResourceNode.h"
#include "src/Fw/Base/SceneObjectInterfaces.h"
#include "src/Fw/Frame/ApplicationConfiguration.h"
#include "src/Fw/Graphics/PostEffectParameter.h"
#include "src/Math/Matrix.h"

namespace Application::Scene::Communicator::CutToolCommunicator {

namespace {

namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;
using ICutControl = ::Application::Scene::Cut::CutScenePlayer::ICutScenePlayerControl;
using Set = YORB::Ulka::Engine::Fw::Framework::Graphics::PostEffectParameter;

// Under the player's lock: the tool's cut gets its effect data.
void GiveToolCutEffectLeaf(Sch::Scheduler* scheduler, std::intptr_t) {
  if (scheduler->GetEffectLeaf() == nullptr) scheduler->CreateEffectLeaf();
}

bool SameTextIgnoringCase(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b) {
    if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
      return false;
  }
  return *a == *b;
}

// The caster and the target are bound through the effect parameter, never
// as proxies.
bool IsRoleName(const char* name) {
  return name != nullptr && (SameTextIgnoringCase(name, "caster") || SameTextIgnoringCase(name, "target"));
}

}  // namespace

CutScenePlayerControl::CutScenePlayerControl()
    : effectParameter_(std::make_unique<::Application::Scene::Vfx::VfxTalmereParameter>()) {}

CutScenePlayerControl::~CutScenePlayerControl() {
  // The parameter goes with this object; the cut, released later by the
  // link's part, must not read it then.
  WithdrawEffectParameter();
  // The listener leaves the cut before it goes: releasing the cut later
  // would tell a deleted listener.
  if (cutListener_ != nullptr && GetCut() != nullptr) GetCut()->RemoveListener(cutListener_.get());
  cutListener_.reset();
  ReleaseLights();
  // An actor still playing through this control goes back to its own.
  if (cutManager_ != nullptr && cutManager_->GetActiveControl() == static_cast<ICutControl*>(this))
    cutManager_->SetControl(nullptr);
  // The link's part releases the cut through its own operations (this
  // object's overrides are gone by then).
}

ToolControlScene* CutScenePlayerControl::Scene() {
  if (scene_ != nullptr) return scene_;
  if (worldScene_ == nullptr) {
    if (auto* world = dynamic_cast<Actor::TalmereWorld*>(GetWorld()))
      worldScene_ = std::make_unique<WorldToolControlScene>(*world);
  }
  return worldScene_.get();
}

Actor::CutManagerActor* CutScenePlayerControl::CutManager() {
  if (cutManager_ == nullptr) {
    if (ToolControlScene* scene = Scene()) cutManager_ = scene->FindCutManagerActor();
  }
  return cutManager_;
}

Interfaces::IScreenEnvOverrides* CutScenePlayerControl::ScreenEnv() {
  if (screenEnv_ == nullptr) {
    if (ToolControlScene* scene = Scene()) screenEnv_ = scene->FindScreenEnvOverrides();
  }
  return screenEnv_;
}

YORB::Ulka::Engine::Dw::Renderer::LightEnv* CutScenePlayerControl::Lights() {
  if (lightEnv_ == nullptr) {
    if (ToolControlScene* scene = Scene()) lightEnv_ = scene->FindLightEnv();
  }
  return lightEnv_;
}

bool CutScenePlayerControl::SetScheduleData(CutDataResourceNode*, IReferenceResource*) {
  return true;
}

bool CutScenePlayerControl::PlayForCutManager() {
  if (CutSceneObject* cut = GetCut()) cut->CallLocked(&GiveToolCutEffectLeaf, 0);
  return LinkControl::Play();
}

bool CutScenePlayerControl::PlayTool() {
  Actor::CutManagerActor* actor = CutManager();
  return actor != nullptr && actor->CheckCut(kToolCutName);
}

bool CutScenePlayerControl::Stop() {
  if (CutSceneObject* cut = GetCut()) {
    const std::int32_t state = cut->GetState();
    if (state == ICutControl::kStatePlaying || state == ICutControl::kStatePaused) {
      cut->Stop();
      if (auto* configuration = Configuration()) configuration->SetPaused(false);
      return false;
    }
  }
  ReleaseLights();
  return LinkControl::Stop();
}

bool CutScenePlayerControl::Pause() {
  return LinkControl::Pause();
}

std::int32_t CutScenePlayerControl::GetNumberRegister(std::int32_t index) const {
  const Sch::ScheduleRegister* registers = GetCut() != nullptr ? GetCut()->GetScheduleRegister() : nullptr;
  return registers != nullptr ? registers->GetNumber(index) : 0;
}

void CutScenePlayerControl::SetNumberRegister(std::int32_t index, std::int32_t value) {
  if (Sch::ScheduleRegister* registers = GetCut() != nullptr ? GetCut()->GetScheduleRegister() : nullptr)
    registers->SetNumber(index, value);
}

const char* CutScenePlayerControl::GetStringRegister(std::int32_t index) const {
  const Sch::ScheduleRegister* registers = GetCut() != nullptr ? GetCut()->GetScheduleRegister() : nullptr;
  return registers != nullptr ? registers->GetString(index) : nullptr;
}

void CutScenePlayerControl::SetStringRegister(std::int32_t index, const char* text) {
  if (Sch::ScheduleRegister* registers = GetCut() != nullptr ? GetCut()->GetScheduleRegister() : nullptr)
    registers->SetString(index, text);
}

std::int32_t CutScenePlayerControl::GetState() const {
  return GetCut() != nullptr ? GetCut()->GetState() : ICutControl::kStateNone;
}

bool CutScenePlayerControl::LoadAndStart(const std::string& path, const std::uint16_t* indices,
                                         std::size_t count, PreviewParameter* preview,
                                         std::uint8_t optionByte, std::uint8_t syncMode) {
  schedulePath_ = path;
  return LinkControl::LoadAndStart(path, indices, count, preview, optionByte, syncMode);
}

bool CutScenePlayerControl::SetParameter(IWorld* world, std::uint32_t kind, const std::uint8_t* block,
                                         std::size_t size) {
  switch (kind) {
    case kShadowKind:
    case kShadowDirectionKind:
    case kGroupBKind:
    case kGroupCKind:
      if (!LinkControl::SetParameter(world, kind, block, size)) return false;
      ForwardScreenGroup(kind);
      return true;
    case kSceneLightsKind:
      return ApplySceneLights(block, size);
    default:
      return LinkControl::SetParameter(world, kind, block, size);
  }
}

void CutScenePlayerControl::ForwardScreenGroup(std::uint32_t kind) {
  const Set* current = CurrentScreenSet();
  Interfaces::IScreenEnvOverrides* overrides = ScreenEnv();
  if (current == nullptr || overrides == nullptr) return;
  if (kind == kGroupBKind) {
    if (current->depthOfField.enabled != 0) {
      overrides->GetOverrideSet().depthOfField = current->depthOfField;
      overrides->RaiseOverride(Set::kDepthOfField);
    } else {
      overrides->ReleaseOverride(Set::kDepthOfField);
    }
  } else if (kind == kGroupCKind) {
    if (current->glare.enabled != 0) {
      overrides->GetOverrideSet().glare = current->glare;
      overrides->RaiseOverride(Set::kGlare);
    } else {
      overrides->ReleaseOverride(Set::kGlare);
    }
  } else {
    overrides->GetOverrideSet().shadow = current->shadow;
    overrides->RaiseOverride(Set::kShadow);
  }
}

bool CutScenePlayerControl::ApplySceneLights(const std::uint8_t* block, std::size_t size) {
  if (block == nullptr || size < RequiredBlockSize(kSceneLightsKind, block, size)) return false;
  const std::int32_t mode = lightEditTarget_;
  if (Actor::CutManagerActor* actor = CutManager()) actor->SetLightMode(mode);
  YORB::Ulka::Engine::Dw::Renderer::LightEnv* environment = Lights();
  if (environment != nullptr && (mode == kLightCharacters || mode == kLightBackgrounds)) {
    // The lights the scene made for the edited target go; the others stay.
    for (std::uint32_t i = environment->GetLightCount(kToolLightGroup); i > 0; --i) {
      YORB::Ulka::Engine::Dw::Renderer::LightNode* light = environment->GetLight(kToolLightGroup, i - 1);
      if (light != nullptr && light->GetCategory() == static_cast<std::uint8_t>(mode))
        environment->RemoveLight(kToolLightGroup, light);
    }
  }
  ReleaseLights();
  LightSet* set = BuildToolLightSet(block, size, ActiveCutRootMatrix());
  if (set == nullptr) return false;
  if (mode == kLightCharacters || mode == kLightBackgrounds)
    set->SetLightCategory(static_cast<std::uint8_t>(mode));
  lights_ = set;
  lightMode_ = mode;
  if (environment != nullptr) environment->AddLightSet(kToolLightGroup, *set);
  return true;
}

void CutScenePlayerControl::ReleaseLights() {
  if (lights_ == nullptr) return;
  if (lightEnv_ != nullptr) lightEnv_->RemoveLightSet(kToolLightGroup, *lights_);
  LightSet* set = lights_;
  lights_ = nullptr;
  ReleaseLightSet(set);
}

bool CutScenePlayerControl::BindDefaultProxy(const Sch::IProxyActor& proxy,
                                             const std::uint8_t (&resourceId)[16], std::uint32_t typeCode) {
  Actor::CutManagerActor* actor = CutManager();
  IWorld* world = GetWorld();
  if (world == nullptr || actor == nullptr) return false;
  if (CutScenePlayer* player = GetPlayer()) {
    auto* inquiry = dynamic_cast<::Application::Scene::Cut::Scheduler::CTalmereInquiryGameActor*>(
        player->GetInquiryGameActor());
    if (inquiry != nullptr && inquiry->FindGameActor(&proxy) != nullptr) return true;
  }
  // The model is looked for below the link's own node, where the tool's
  // cuts and what they load hang.
  ResourceNode* authoring = GetAuthoringNode();
  YORB::Ulka::Engine::Fw::SceneObject::IResourceSceneGraph* graph = world->GetResourceSceneGraph();
  if (authoring == nullptr || graph == nullptr) return false;
  YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceUid id;
  std::memcpy(id.bytes, resourceId, sizeof(id.bytes));
  ResourceNode* resource = authoring->FindDescendant(id, typeCode, true);
  if (resource == nullptr) resource = graph->FindChildResource(id, typeCode, authoring);
  if (resource == nullptr) return false;
  const char* name = proxy.GetProxyName();
  if (name == nullptr || IsRoleName(name)) return false;
  return actor->CreateActorForProxy(name, reinterpret_cast<std::intptr_t>(resource)) != nullptr;
}

void CutScenePlayerControl::AttachCut(CutSceneObject* handle) {
  if (cutListener_ == nullptr) {
    if (Actor::CutManagerActor* actor = CutManager())
      cutListener_ =
          std::make_unique<::Application::Scene::Cut::CutScenePlayer::CutManagerActorSchedulerListener>(
              *actor, nullptr);
  }
  if (cutListener_ != nullptr && handle != nullptr) handle->AddListener(cutListener_.get());
  LinkControl::AttachCut(handle);
}

void CutScenePlayerControl::ReleaseCut() {
  WithdrawEffectParameter();
  if (cutListener_ != nullptr && GetCut() != nullptr) {
    GetCut()->RemoveListener(cutListener_.get());
    cutListener_.reset();
  }
  LinkControl::ReleaseCut();
}

void CutScenePlayerControl::ApplyEffectTargets() {
  using ::Application::Scene::Vfx::ParameterKey;
  using ::Application::Scene::Vfx::ParameterRecord;
  effectParameter_->Reset();
  if (ToolControlScene* scene = Scene()) {
    std::uint32_t player = 0;
    if (scene->FindPlayerCharacterId(player))
      effectParameter_->SetCaster(ParameterRecord{ParameterKey::kCaster, player, 0});
    for (std::size_t slot = 0; slot < ToolControlScene::kEffectTargetSlots; ++slot) {
      const std::uint32_t id = scene->GetEffectTarget(slot);
      if (id != ToolControlScene::kNoEffectTarget && scene->IsKnownCharacter(id))
        effectParameter_->AddTarget(ParameterRecord{ParameterKey::kTarget, id, 0});
    }
  }
  effectParameter_->WriteTargetsToBlock();
  if (CutSceneObject* cut = GetCut()) cut->SetEffectParameter(effectParameter_.get());
}

void CutScenePlayerControl::WithdrawEffectParameter() {
  CutSceneObject* cut = GetCut();
  if (cut != nullptr && cut->GetEffectParameter() == effectParameter_.get()) cut->SetEffectParameter(nullptr);
}

void CutScenePlayerControl::TakeOverCutManager() {
  if (Actor::CutManagerActor* actor = CutManager()) actor->BeginExternalEnd(this, false);
}

void CutScenePlayerControl::ReleaseCutManager() {
  DestroyEditorCamera();
  if (Actor::CutManagerActor* actor = CutManager()) actor->CheckExternalEnd();
}

}  // namespace Application::Scene::Communicator::CutToolCommunicator
