#include "src/Sd/Layout/FwListenerManager.h"

#include <mutex>

#include "src/Sd/Base/FacadeLock.h"
#include "src/Sd/Base/LayoutSeams.h"
#include "src/Sd/Layout/ListenerManager.h"

namespace YORB::Ulka::Engine::Sd::Layout {

namespace {
using FacadeGuard = std::lock_guard<Memory::CriticalSection>;
}

ListenerManager* FwListenerManager::Target() const {
  if (manager_ != nullptr) return manager_;
  return dynamic_cast<ListenerManager*>(GetListenerManager());
}

std::int32_t FwListenerManager::CreateListener(std::int32_t kind, std::int32_t id) {
  FacadeGuard guard(GetFacadeLock());
  ListenerManager* manager = Target();
  return manager != nullptr ? manager->CreateListener(kind, id) : 0;
}

void FwListenerManager::ReleaseListener(std::int32_t listener) {
  FacadeGuard guard(GetFacadeLock());
  if (ListenerManager* manager = Target()) manager->RemoveListener(listener);
}

void FwListenerManager::Configure(std::int32_t listener, std::int32_t value) {
  FacadeGuard guard(GetFacadeLock());
  if (ListenerManager* manager = Target()) manager->SetListenerPriority(listener, value);
}

void FwListenerManager::EnableListener(std::int32_t listener, bool enabled) {
  FacadeGuard guard(GetFacadeLock());
  if (ListenerManager* manager = Target()) manager->SetListenerEnabled(listener, enabled);
}

void FwListenerManager::SetListenerMatrix(std::int32_t listener, const Math::Matrix& matrix) {
  FacadeGuard guard(GetFacadeLock());
  if (ListenerManager* manager = Target()) manager->SetListenerMatrix(listener, matrix);
}

std::int32_t FwListenerManager::Update() {
  FacadeGuard guard(GetFacadeLock());
  ListenerManager* manager = Target();
  return manager != nullptr && manager->UpdateActive() ? 1 : 0;
}

}  // namespace YORB::Ulka::Engine::Sd::Layout
