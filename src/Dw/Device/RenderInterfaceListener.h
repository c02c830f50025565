#pragma once

// Observers of the render interface (statistics tools). Notifications go to
// every registered listener, most recently registered first.

namespace YORB::Ulka::Engine::Dw::RenderInterface {

class RenderInterfaceListener {
 public:
  // Unlinks the listener from the list if it is registered.
  virtual ~RenderInterfaceListener();

  virtual void OnInitialized() = 0;
  virtual void OnFinalizing() = 0;
  virtual void OnBeforePresent() = 0;
  virtual void OnLayerAdded(int index) = 0;
  virtual void OnLayerRemoved(int index) = 0;
  virtual void OnLayerBegin(int layer) = 0;
  virtual void OnLayerEnd(int layer) = 0;
  virtual void OnDraw(int primitiveCount) = 0;
  virtual void OnInstanceDrawn(int value) = 0;
  virtual void OnTextureChanged() = 0;
  virtual void OnRenderStateChanged(int value) = 0;
  // The renderer's bucket-set notices, by bucket-set index, and the
  // primitives of extra instances drawn by one instanced draw. Listeners that
  // do not count them keep these empty bodies.
  virtual void OnBucketSetCreated(int /*index*/) {}
  virtual void OnBucketSetDestroyed(int /*index*/) {}
  virtual void OnBucketSetBegin(int /*index*/) {}
  virtual void OnBucketSetEnd(int /*index*/) {}
  virtual void OnExtraPrimitives(int /*count*/) {}

 private:
  friend void RegisterRenderInterfaceListener(RenderInterfaceListener* listener);
  friend void UnregisterRenderInterfaceListener(RenderInterfaceListener* listener);
  template <typename Call>
  friend void NotifyRenderInterfaceListeners(Call call);
  static RenderInterfaceListener*& Head();

  RenderInterfaceListener* next_ = nullptr;
};

void RegisterRenderInterfaceListener(RenderInterfaceListener* listener);
void UnregisterRenderInterfaceListener(RenderInterfaceListener* listener);

// Calls call(listener) on every listener from the head of the list.
template <typename Call>
void NotifyRenderInterfaceListeners(Call call) {
  for (RenderInterfaceListener* l = RenderInterfaceListener::Head(); l;) {
    RenderInterfaceListener* next = l->next_;
    call(*l);
    l = next;
  }
}

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
