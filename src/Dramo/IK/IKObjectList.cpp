#include "src/Dramo/IK/IKObjectList.h"

namespace YORB::Ulka::Engine::Dramo::IKDynamics {

void ClearIKObjectLists(Base::BaseArray<IKObjectList*>& lists) {
  for (std::size_t i = 0; i < lists.Size(); ++i) {
    delete lists[i];
    lists[i] = nullptr;
  }
  lists.Release();
}

}  // namespace YORB::Ulka::Engine::Dramo::IKDynamics
