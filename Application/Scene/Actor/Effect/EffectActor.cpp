#include "Application/Scene/Actor/Effect/EffectActor.h"

#include <algorithm>
#include <cstring>

#include "Application/Scene/Actor/TalmereActorContainer.h"
#include "Application/Scene/Resource/ResourceNodeName.h"
#include "Application/Scene/Resource/TalmereResourceContext.h"
#include "Application/Scene/Resource/TalmereResourceSceneGraph.h"
#include "src/Dw/SceneGraph/ResourceNode.h"
#include "src/Math/Matrix.h"

namespace Application::Scene::Actor::Effect {

namespace {

using Interfaces::IVfxEffect;
using DagNode = YORB::Ulka::Engine::Dw::SceneGraph::DagNode;

constexpr std::uint32_t kReportOn = 1;
constexpr std::uint32_t kReportOff = 0;

// A NUL-terminated text within `size` bytes from `offset`; without a NUL the
// text ends with the payload.
std::string TextAt(const void* payload, std::uint32_t size, std::size_t offset) {
  if (payload == nullptr || size <= offset) return {};
  const char* text = static_cast<const char*>(payload) + offset;
  const std::size_t room = size - offset;
  const void* end = std::memchr(text, '\0', room);
  return std::string(text, end != nullptr ? static_cast<const char*>(end) - text : room);
}

void EraseFirst(std::vector<IVfxEffect*>& effects, IVfxEffect* effect) {
  auto it = std::find(effects.begin(), effects.end(), effect);
  if (it != effects.end()) effects.erase(it);
}

void CollectPreOrder(DagNode* node, std::vector<DagNode*>& out) {
  out.push_back(node);
  for (DagNode* child = node->GetFirstChild(); child != nullptr; child = child->GetNextSibling())
    CollectPreOrder(child, out);
}

}  // namespace

EffectActor::EffectActor(const char* name, TalmereActorContainer* container, std::uint32_t id,
                         TalmereWorld* world, Interfaces::IVfxEffectFactory* effects)
    : UlkaActor(name, kKind, container, id, world), effects_(effects), event_(this) {}

EffectActor::~EffectActor() {
  ReleaseAllEffects();
  UnloadAll();
}

void EffectActor::SendReport(std::int32_t kind, std::uint32_t value) {
  SendEvent(kind, &value, sizeof(value));
}

EffectActor::ResourceNode* EffectActor::GetEffectRoot() const {
  TalmereResourceContext* context = GetResourceContext();
  TalmereResourceSceneGraph* graph = context != nullptr ? context->GetGraph() : nullptr;
  return graph != nullptr ? graph->GetNamedRoot(TalmereResourceSceneGraph::Root::kVfxUi) : nullptr;
}

void EffectActor::OnReceiveEvent(std::int32_t kind, const void* payload, std::uint32_t size) {
  switch (kind) {
    case kLoadFile: {
      std::uint32_t fileId = 0;
      if (payload == nullptr || size < sizeof(fileId)) return;
      std::memcpy(&fileId, payload, sizeof(fileId));
      if (RequestResourceById(fileId, 0, &event_, nullptr, 0) != nullptr) loaded_ = false;
      break;
    }
    case kCreateEffect: {
      const std::string name = TextAt(payload, size, 0);
      // The result is told once more, whatever CreateEffect told already.
      SendReport(CreateEffect(name) != nullptr ? kReportCreated : kReportNotCreated, kReportOn);
      break;
    }
    case kCreateAttachedEffect: {
      std::uint32_t characterId = 0;
      if (payload == nullptr || size < kAttachedNameOffset) return;
      std::memcpy(&characterId, payload, sizeof(characterId));
      if (IVfxEffect* effect = CreateAttachedEffect(TextAt(payload, size, kAttachedNameOffset)))
        PlaceAtCharacter(effect, characterId);
      break;
    }
    case kStopAttached:
      StopAttachedEffects();
      break;
    case kReleaseAll:
      ReleaseAllEffects();
      break;
    default:
      break;
  }
}

IVfxEffect* EffectActor::CreateEffect(const std::string& name) {
  ResourceNode* root = GetEffectRoot();
  ResourceNode* node = root != nullptr
                           ? root->FindDescendant(NodeIdFromName(name.c_str()), ResourceType::kEffect, true)
                           : nullptr;
  if (node == nullptr) return nullptr;
  IVfxEffect* effect = effects_ != nullptr ? effects_->CreateInstance(node) : nullptr;
  if (effect == nullptr) {
    SendReport(kReportNotCreated, kReportOn);
    return nullptr;
  }
  effect->SetListener(this);
  effect->Start();
  freeEffects_.push_back(effect);
  SendReport(kReportCreated, kReportOn);
  return effect;
}

IVfxEffect* EffectActor::CreateAttachedEffect(const std::string& name) {
  IVfxEffect* effect = CreateEffect(name);
  if (effect == nullptr) return nullptr;
  StopAttachedEffects();
  attachedEffects_.push_back(effect);
  return effect;
}

void EffectActor::PlaceAtCharacter(IVfxEffect* effect, std::uint32_t characterId) {
  TalmereActorContainer* container = GetContainer();
  TalmereActor* character = container != nullptr ? container->FindCharacter(characterId) : nullptr;
  if (effect == nullptr || character == nullptr) return;
  YORB::Ulka::Engine::Math::Vector position{0.0f, 0.0f, 0.0f, 1.0f};
  character->GetPosition(position);
  YORB::Ulka::Engine::Math::Matrix matrix;
  matrix.SetIdentity();
  matrix.m[3][0] = position.x;
  matrix.m[3][1] = position.y;
  matrix.m[3][2] = position.z;
  effect->SetWorldMatrix(matrix);
}

void EffectActor::StopAttachedEffects() {
  for (IVfxEffect* effect : attachedEffects_) effect->Stop(IVfxEffect::kStopValue);
}

void EffectActor::ReleaseAllEffects() {
  // An effect may sit in both lists; it is released once, since its address
  // is not to be used after its release.
  std::vector<IVfxEffect*> released;
  auto release = [&released](IVfxEffect* effect) {
    if (effect == nullptr || std::find(released.begin(), released.end(), effect) != released.end()) return;
    effect->SetListener(nullptr);
    effect->Release();
    released.push_back(effect);
  };
  // The lists are taken first: nothing a release tells the actor may change
  // them while they are walked.
  std::vector<IVfxEffect*> attached;
  std::vector<IVfxEffect*> free;
  attached.swap(attachedEffects_);
  free.swap(freeEffects_);
  for (IVfxEffect* effect : attached) release(effect);
  for (IVfxEffect* effect : free) release(effect);
}

void EffectActor::OnEffectReleased(IVfxEffect* effect) {
  EraseFirst(freeEffects_, effect);
  EraseFirst(attachedEffects_, effect);
}

void EffectActor::OnFileLoaded(ResourceNode* root) {
  loaded_ = true;
  root->AddRef();
  loadedRoots_.push_back(root);
  SendReport(kReportLoaded, kReportOn);
}

void EffectActor::UnloadAll() {
  // Children leave before their parents: the nodes are collected in
  // pre-order and taken out from the last to the first.
  std::vector<DagNode*> nodes;
  for (ResourceNode* root : loadedRoots_) CollectPreOrder(root, nodes);
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) (*it)->Detach();
  for (ResourceNode* root : loadedRoots_) root->Release();
  loadedRoots_.clear();
  SendReport(kReportLoaded, kReportOff);
  loaded_ = false;
}

}  // namespace Application::Scene::Actor::Effect
