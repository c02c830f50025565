// What the application's cut clips reach of the scene world: the cut
// manager actor's result control, the action schedule look-ups and the
// camera quake.

#include <cstring>

#include "Application/Scene/Actor/CutManagerActor.h"
#include "Application/Scene/Actor/TalmereWorld.h"
#include "Application/Scene/Interfaces/ICameraActor.h"
#include "Application/Scene/Resource/ActorResourceOwner.h"
#include "src/Cut/Scheduler/CutSceneResourceNode.h"
#include "src/Dw/SceneGraph/ResourceNode.h"
#include "src/Dw/SceneGraph/ResourceUid.h"

namespace Application::Scene::Actor {

namespace {

namespace Res = YORB::Ulka::Engine::Dw::SceneGraph::Resource;
using SceneActor = YORB::Ulka::Engine::Fw::SceneObject::Actor;

// The type of cut data nodes: the constant 'scb', whose bytes read "bcs".
constexpr std::uint32_t kTypeSchedule = YORB::Ulka::Engine::Cut::Scheduler::kTypeCutScene;
constexpr std::size_t kScheduleNameSize = 16;

Res::ResourceNode* OwnSchedule(SceneActor* owner, const char* name) {
  auto* resources = dynamic_cast<ActorResourceOwner*>(owner);
  Res::ResourceNode* root = resources != nullptr ? resources->GetActorResourceRoot() : nullptr;
  if (root == nullptr) return nullptr;
  for (auto* child = root->GetFirstChild(); child != nullptr; child = child->GetNextSibling()) {
    auto* node = dynamic_cast<Res::ResourceNode*>(child);
    if (node != nullptr && node->GetType() == kTypeSchedule &&
        std::strncmp(node->GetName(), name, kScheduleNameSize) == 0)
      return node;
  }
  return nullptr;
}

}  // namespace

Cut::Clip::ICutResultControl* TalmereWorld::GetCutResultControl() {
  return container_ != nullptr ? container_->GetCutManagerActor() : nullptr;
}

SceneActor* TalmereWorld::FindActorById(std::uint32_t id) {
  return container_ != nullptr ? container_->FindActor(id) : nullptr;
}

Cut::Clip::ActionScheduleResource TalmereWorld::FindScheduleResource(SceneActor* owner, const char* name) {
  if (name == nullptr) return {};
  // The record's name need not end within its 16 bytes.
  char text[kScheduleNameSize + 1] = {};
  std::memcpy(text, name, strnlen(name, kScheduleNameSize));
  if (Res::ResourceNode* own = OwnSchedule(owner, text)) return {own};
  YORB::Ulka::Engine::Fw::SceneObject::IResourceSceneGraph* graph = GetResourceSceneGraph();
  Res::ResourceNode* node =
      graph != nullptr ? graph->FindResource(Res::ResourceUid::FromText(text), kTypeSchedule) : nullptr;
  return {node};
}

bool TalmereWorld::IsOwnResource(SceneActor* owner, const Cut::Clip::ActionScheduleResource& resource) const {
  if (!resource) return false;
  const auto* node = static_cast<const Res::ResourceNode*>(resource.resource);
  return OwnSchedule(owner, node->GetName()) == node;
}

YORB::Ulka::Engine::Fw::SceneObject::Actor* TalmereWorld::GetFocusActor() {
  return GetPlayerCharacter();
}

void TalmereWorld::StartCameraQuake(float amplitude, float periodFactor, std::int32_t duration) {
  if (auto* camera = dynamic_cast<Interfaces::ICameraActor*>(GetCameraActor()))
    camera->StartQuake(amplitude, periodFactor, duration);
}

}  // namespace Application::Scene::Actor
