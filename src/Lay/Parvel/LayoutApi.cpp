#include "src/Lay/Parvel/LayoutApi.h"

#include "src/Lay/Parvel/LayoutObjectFactory.h"
#include "src/Lay/Parvel/LayoutSystem.h"
#include "src/Lay/Parvel/LayoutWorld.h"

namespace YORB::Ulka::Engine::Lay::Parvel::API {

int CreateLayoutSystem(InitRoutine initRoutine, void* arg) {
  const bool ready = initRoutine != nullptr ? initRoutine(arg) : InitializeLayoutCoreDefaults(arg);
  if (!ready) return -1;
  // The previous system goes after the new one is built.
  SetLayoutSystem(new (Interfaces::LayoutSystem::kCategory) Interfaces::LayoutSystem());
  return 0;
}

int DestroyLayoutSystem(FinalRoutine finalRoutine) {
  SetLayoutSystem(nullptr);
  const bool done = finalRoutine != nullptr ? finalRoutine(0) : FinalizeLayoutCoreDefaults(0);
  return done ? 0 : -1;
}

bool InitializeLayoutCoreDefaults(void*) {
  SetLayoutObjectFactory(new (Layout::LayoutObjectFactory::kCategory) Layout::LayoutObjectFactory());
  SetLayoutWorld(new (Layout::LayoutWorld::kCategory) Layout::LayoutWorld());
  return true;
}

bool FinalizeLayoutCoreDefaults(std::intptr_t) {
  SetLayExternalObjectManager(nullptr);
  SetLayoutWorld(nullptr);
  SetLayoutDisplayManager(nullptr);
  SetLayoutObjectFactory(nullptr);
  return true;
}

}  // namespace YORB::Ulka::Engine::Lay::Parvel::API
