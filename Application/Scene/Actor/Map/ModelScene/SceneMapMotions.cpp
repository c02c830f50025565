#include "Application/Scene/Actor/Map/ModelScene/SceneMapMotions.h"

#include <algorithm>
#include <cstring>

#include "src/Dw/SceneGraph/ResourceNode.h"
#include "src/Fw/SceneObject/ModelObject.h"
#include "src/Fw/SceneObject/MotionController.h"

namespace Application::Scene::Actor::Map::ModelScene {
namespace {

namespace SO = YORB::Ulka::Engine::Fw::SceneObject;

// Motions are named in the container by the first 16 characters of their name.
constexpr std::size_t kNameKeySize = 16;
// The play priority of a motion as it is added.
constexpr std::uint8_t kAddedPriority = 0;
constexpr std::uint32_t kPriorityMask = 0xFF;

}  // namespace

SceneMapMotions::MotionController* SceneMapMotions::GetController() const {
  return model_.GetMotionController();
}

SO::MotionLayerController* SceneMapMotions::Layer(std::int32_t index) const {
  MotionController* controller = GetController();
  return controller != nullptr && index >= 0
             ? static_cast<SO::MotionLayerController*>(controller->GetMotion(index))
             : nullptr;
}

std::int32_t SceneMapMotions::FindMotion(std::uint32_t typeCode, const char* name16) const {
  if (name16 == nullptr) return -1;
  for (const auto& [index, node] : motions_) {
    if (node == nullptr || node->GetType() != typeCode || node->GetName() == nullptr) continue;
    if (std::strncmp(node->GetName(), name16, kNameKeySize) == 0) return index;
  }
  return -1;
}

std::int32_t SceneMapMotions::AddMotion(Model::ResourceNode* resource) {
  if (resource == nullptr) return -1;
  MotionController* controller = model_.CreateMotionController(nullptr);
  if (controller == nullptr) return -1;
  const std::int32_t index = controller->CreateMotion(resource);
  if (index < 0) return -1;
  motions_.emplace_back(index, resource);
  controller->PlayMotion(index, kAddedPriority);
  return index;
}

void SceneMapMotions::SetLoop(std::int32_t index, std::uint32_t value) {
  if (SO::MotionLayerController* layer = Layer(index)) layer->SetLoop(value != 0);
}

void SceneMapMotions::SetSecondSetting(std::int32_t index, std::uint8_t value) {
  if (SO::MotionLayerController* layer = Layer(index)) layer->SetLayerOption(value != 0);
}

void SceneMapMotions::SetPosition(std::int32_t index, float frames) {
  if (SO::MotionLayerController* layer = Layer(index)) layer->SetFrame(frames);
}

void SceneMapMotions::SetSpeed(std::int32_t index, float speed) {
  if (SO::MotionLayerController* layer = Layer(index)) layer->SetLayerSpeed(speed);
}

bool SceneMapMotions::IsPlaying(std::int32_t index) const {
  const MotionController* controller = GetController();
  const SO::MotionLayerController* layer = Layer(index);
  if (controller == nullptr || layer == nullptr) return false;
  const auto playing = [index](const MotionController::Entry& entry) { return entry.index == index; };
  const auto& first = controller->GetFirstList();
  const auto& second = controller->GetSecondList();
  const bool listed =
      std::any_of(first.begin(), first.end(), playing) || std::any_of(second.begin(), second.end(), playing);
  return listed && !layer->IsEnded();
}

void SceneMapMotions::Stop(std::int32_t index) {
  if (MotionController* controller = GetController(); controller != nullptr && index >= 0)
    controller->StopMotion(index);
}

void SceneMapMotions::RemoveMotion(std::int32_t index) {
  const auto found = std::find_if(motions_.begin(), motions_.end(),
                                  [index](const auto& entry) { return entry.first == index; });
  if (found == motions_.end()) return;
  motions_.erase(found);
  if (MotionController* controller = GetController()) controller->DestroyMotion(index);
}

void SceneMapMotions::Play(std::int32_t index, std::uint32_t blend) {
  if (MotionController* controller = GetController(); controller != nullptr && index >= 0)
    controller->PlayMotion(index, static_cast<std::uint8_t>(blend & kPriorityMask));
}

void SceneMapMotions::StopAll() {
  if (MotionController* controller = GetController()) controller->ClearPlayList();
}

void SceneMapMotions::SetSpeedAll(float speed) {
  if (MotionController* controller = GetController()) controller->SetSpeed(speed);
}

float SceneMapMotions::GetFrame(std::int32_t index) const {
  const SO::MotionLayerController* layer = Layer(index);
  return layer != nullptr ? layer->GetFrame() : 0.0f;
}

float SceneMapMotions::GetEndFrame(std::int32_t index) const {
  const SO::MotionLayerController* layer = Layer(index);
  return layer != nullptr ? layer->GetEndFrame() : 0.0f;
}

std::int32_t SceneMapMotions::GetValue(std::int32_t index) const {
  const SO::MotionLayerController* layer = Layer(index);
  return layer != nullptr && layer->GetLayerOption() ? 1 : 0;
}

void SceneMapMotions::SetValue(std::int32_t index, std::int32_t value) {
  if (SO::MotionLayerController* layer = Layer(index)) layer->SetLayerOption(value != 0);
}

void SceneMapMotions::SetEnabled(bool enabled) {
  if (MotionController* controller = GetController()) controller->SetUpdateEnabled(enabled);
}

}  // namespace Application::Scene::Actor::Map::ModelScene
