#include "src/Dw/Device/RenderInterfaceListener.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {

RenderInterfaceListener*& RenderInterfaceListener::Head() {
  static RenderInterfaceListener* head = nullptr;
  return head;
}

RenderInterfaceListener::~RenderInterfaceListener() {
  UnregisterRenderInterfaceListener(this);
}

void RegisterRenderInterfaceListener(RenderInterfaceListener* listener) {
  if (!listener) return;
  UnregisterRenderInterfaceListener(listener);  // never linked twice
  listener->next_ = RenderInterfaceListener::Head();
  RenderInterfaceListener::Head() = listener;
}

void UnregisterRenderInterfaceListener(RenderInterfaceListener* listener) {
  for (RenderInterfaceListener** link = &RenderInterfaceListener::Head(); *link; link = &(*link)->next_) {
    if (*link == listener) {
      *link = listener->next_;
      listener->next_ = nullptr;
      return;
    }
  }
}

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
