#include "Application/Scene/Cut/Scheduler/TalmereCutSchedulerLayer.h"

#include <atomic>

namespace Application::Scene::Cut::Scheduler {

namespace {
std::atomic<bool>& Up() {
  static std::atomic<bool> up{false};
  return up;
}
}  // namespace

void TalmereCutSchedulerLayer::Initialize() {
  Up().store(true);
}

void TalmereCutSchedulerLayer::Finalize() {
  Up().store(false);
}

bool TalmereCutSchedulerLayer::IsInitialized() {
  return Up().load();
}

}  // namespace Application::Scene::Cut::Scheduler
