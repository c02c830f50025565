#include "src/Lay/Parvel/LayoutService.h"

#include <algorithm>
#include <limits>

#include "src/Lay/Parvel/LayResourceNode.h"

namespace YORB::Ulka::Engine::Lay::Parvel::API {

void LayoutService::CreateSystem(Fw::SceneObject::IWorld* world, std::intptr_t worldParameter) {
  Resource::RegisterLayoutResourceNodeFactory();
  createResult_ = CreateLayoutSystem(routines_.init, nullptr);
  if (Interfaces::ILayoutSystem* system = GetLayoutSystem()) system->Initialize(world, worldParameter);
}

void LayoutService::CreateDisplayManager() {
  if (routines_.makeDisplayManager) SetLayoutDisplayManager(routines_.makeDisplayManager());
}

void LayoutService::RegisterDrawableFactory(Fw::SceneObject::IWorld* world) {
  if (routines_.registerDrawableFactory) routines_.registerDrawableFactory(world);
}

void LayoutService::Update(Engine::Common::FrameTicks elapsedTicks) {
  Interfaces::ILayoutSystem* system = GetLayoutSystem();
  if (system == nullptr) return;
  const std::int64_t ticks = elapsedTicks.GetTicks();
  constexpr std::int64_t kLow = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t kHigh = std::numeric_limits<std::int32_t>::max();
  // Layout time is a 32-bit count: a longer step is clamped to it.
  system->Update(Engine::Common::FrameTicks(std::clamp(ticks, kLow, kHigh)));
}

void LayoutService::DrawDebug() {
  if (Interfaces::ILayoutSystem* system = GetLayoutSystem()) system->Draw();
}

void LayoutService::Finalize() {
  ShutdownLayouts();
}

void LayoutService::DestroySystem() {
  destroyResult_ = DestroyLayoutSystem(routines_.final);
}

}  // namespace YORB::Ulka::Engine::Lay::Parvel::API
