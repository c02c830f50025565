#include "Application/Scene/Actor/Map/Cut/CutEffectPackage.h"

#include <cstring>

#include "Application/Scene/Actor/CutManagerActor.h"
#include "Application/Scene/Cut/Control/CutScenePlayerControl.h"
#include "Application/Scene/Resource/TalmereResourceContext.h"
#include "platform/Kernel/Debug.h"
#include "src/Cut/CutScenePlayer/PlayerCutSceneObject.h"
#include "src/Cut/Plugins/Effect/EffectClip.h"
#include "src/Cut/Scheduler/CutLeaf.h"
#include "src/Cut/Scheduler/Scheduler.h"
#include "src/UlkaVfx/Vek/Resource/EffectResourceSgnode.h"
#include "src/Vfx/Vek/ExResource/ExBaseResource.h"

namespace Application::Scene::Actor::Map::Cut {

namespace {

namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;
namespace ExR = YORB::Ulka::Engine::Vfx::Vek::ExResource;
namespace UR = YORB::Ulka::Engine::UlkaVfx::Vek::Resource;

constexpr std::size_t kCutNameLimit = 31;
constexpr char kPathStart[] = "/client/cut/";
constexpr char kPathEnd[] = ".vfx";

bool IsCutNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// Under the player's lock: a leaf made while the table was not there is
// made again; a leaf that has its table stays.
void RebindEffectLeaf(Sch::Scheduler* scheduler, std::intptr_t) {
  const Sch::CutLeaf* leaf = scheduler->GetEffectLeaf();
  if (leaf == nullptr || leaf->GetLeafNode() == nullptr) scheduler->CreateEffectLeaf();
}

// Built, with everything it names resolved and built.
bool IsReady(const ExR::ExBaseResource* resource) {
  if (resource == nullptr || !resource->IsBuilt()) return false;
  for (const ExR::ExBaseResource::Reference& reference : resource->References()) {
    if (reference.resolved == nullptr || !reference.resolved->IsBuilt()) return false;
  }
  return true;
}

// Under the player's lock: once the leaf's table and the effects it names
// are built, effect clips that made no effect (they started before) start
// theirs again from it. `ready` tells whether that point was reached.
void RestartEffectClips(Sch::Scheduler* scheduler, std::intptr_t ready) {
  const Sch::CutLeaf* leaf = scheduler->GetEffectLeaf();
  const auto* node =
      leaf != nullptr ? dynamic_cast<const UR::BaseResourceSgnode*>(leaf->GetLeafNode()) : nullptr;
  const ExR::ExBaseResource* table = node != nullptr ? node->GetExResource() : nullptr;
  if (!IsReady(table)) return;
  for (const ExR::ExBaseResource::Reference& reference : table->References()) {
    if (!IsReady(reference.resolved)) return;
  }
  *reinterpret_cast<bool*>(ready) = true;
  for (Sch::ClipBase* clip = scheduler->GetFirstRunning(); clip != nullptr; clip = clip->next) {
    auto* effect = dynamic_cast<YORB::Ulka::Engine::Cut::Plugins::EffectClip*>(clip);
    if (effect != nullptr && effect->GetEffect() == nullptr) effect->ResumeClip();
  }
}

// Whether the cut names an effect leaf and that leaf has its table.
void ReadLeafState(Sch::Scheduler* scheduler, std::intptr_t state) {
  auto* out = reinterpret_cast<int*>(state);
  const std::uint8_t* name = nullptr;
  std::uint32_t type = 0;
  const Sch::CutSceneResourceData* data = scheduler->GetCutData();
  if (data == nullptr || !data->GetEffect(&name, &type)) {
    *out = 0;  // no effects
    return;
  }
  const Sch::CutLeaf* leaf = scheduler->GetEffectLeaf();
  *out = leaf != nullptr && leaf->GetLeafNode() != nullptr ? 2 : 1;
}

}  // namespace

std::string CutEffectPackagePath(const char* cutName) {
  if (cutName == nullptr || cutName[0] == '\0') return std::string();
  std::size_t length = 0;
  for (; cutName[length] != '\0'; ++length) {
    if (length >= kCutNameLimit || !IsCutNameCharacter(cutName[length])) return std::string();
  }
  const std::string name(cutName, length);
  return kPathStart + name + "/" + name + kPathEnd;
}

CutEffectPackage::Event::Event(CutEffectPackage* owner) : UlkaActorResourceEvent(owner), owner_(owner) {}

void CutEffectPackage::Event::OnNodeCreated(ActorResourceOwner*, ResourceNode* node, std::int32_t user) {
  if (user != owner_->request_ || node == nullptr) return;
  owner_->loaded_.insert(owner_->cut_);
}

void CutEffectPackage::Event::OnLoadFailed(ActorResourceOwner*, Component::Resource::Resource*,
                                           std::int32_t user) {
  if (user == owner_->request_) owner_->failed_ = true;
}

CutEffectPackage::~CutEffectPackage() {
  Release();
}

void CutEffectPackage::Release() {
  // A request still in flight answers a number nobody waits for.
  ++request_;
  cut_.clear();
  failed_ = false;
  bound_ = false;
}

void CutEffectPackage::Request(const char* cutName) {
  Release();
  cut_ = cutName;
  if (loaded_.count(cut_) != 0) return;
  const std::string path = CutEffectPackagePath(cutName);
  if (path.empty() || context_ == nullptr) {
    failed_ = true;
    return;
  }
  Component::Resource::Resource* resource =
      context_->RequestByPath(Yorb::Misc::Utf8String(path.c_str()), &event_, request_, nullptr, 0);
  if (resource == nullptr) {
    failed_ = true;
    return;
  }
  event_.TrackRequest(resource, request_);
}

void CutEffectPackage::Update(CutManagerActor* cuts) {
  const char* name = cuts != nullptr && cuts->IsPlaying() ? cuts->GetCutName() : nullptr;
  if (name == nullptr || name[0] == '\0') {
    if (!cut_.empty()) Release();
    return;
  }
  if (cut_ != name) Request(name);
  if (IsLoaded() && !bound_) BindLeaf(cuts);
}

void CutEffectPackage::BindLeaf(CutManagerActor* cuts) {
  Application::Scene::Cut::CutScenePlayer::CutScenePlayerControl* control = cuts->GetBuiltInControl();
  auto* handle = control != nullptr ? control->GetHandle() : nullptr;
  if (handle == nullptr) return;
  int state = 0;
  handle->CallLocked(&ReadLeafState, reinterpret_cast<std::intptr_t>(&state));
  if (state == 0) {
    bound_ = true;  // the cut plays no effects
    return;
  }
  if (state == 1) {
    handle->CallLocked(&RebindEffectLeaf, 0);
    handle->CallLocked(&ReadLeafState, reinterpret_cast<std::intptr_t>(&state));
    if (state != 2) {
      // The package holds no table of the cut's name: say so once.
      bound_ = true;
      Platform::OutputDebugStringA(
          "CutEffectPackage: the cut's effect package has no table of its leaf's name\n");
      return;
    }
    ++lateBindings_;
  }
  // The external resources build over a few frames: until they are built no
  // effect can be made of them.
  bool ready = false;
  handle->CallLocked(&RestartEffectClips, reinterpret_cast<std::intptr_t>(&ready));
  bound_ = ready;
}

void CutEffectPackage::AddResourceReference(ResourceNode*, bool) {}
void CutEffectPackage::ReleaseResourceReferences(ResourceNode*) {}

bool CutEffectPackage::AcceptActorResource(Component::Resource::Resource*, ResourceNode*, std::int32_t user) {
  return user == request_;
}

Component::Resource::Resource* CutEffectPackage::RequestResourceByPath(
    const Yorb::Misc::Utf8String& path, std::int32_t user, Component::Resource::ResourceEvent* event,
    Component::Resource::FileEvent* fileEvent, std::int32_t fileUser) {
  return context_ != nullptr
             ? context_->RequestByPath(path, event != nullptr ? event : &event_, user, fileEvent, fileUser)
             : nullptr;
}

Component::Resource::Resource* CutEffectPackage::RequestResourceById(
    std::uint32_t fileId, std::int32_t user, Component::Resource::ResourceEvent* event,
    Component::Resource::FileEvent* fileEvent, std::int32_t fileUser) {
  return context_ != nullptr
             ? context_->RequestById(fileId, event != nullptr ? event : &event_, user, fileEvent, fileUser)
             : nullptr;
}

}  // namespace Application::Scene::Actor::Map::Cut
