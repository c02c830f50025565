#pragma once

// Device objects whose Direct3D object lives in the default pool register
// here: before a device reset every registered object drops its Direct3D
// object (last registered first) and after it rebuilds it (first registered
// first).

#include "src/Dw/Device/DwMemory.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {

class ManagedResourceRegistry;

namespace D3d9 {

class ManagedResource : public DwMemoryObject {
 public:
  ~ManagedResource() override;
  virtual void Restore() = 0;
  virtual void Invalidate() = 0;

  ManagedResourceRegistry* GetRegistry() const { return list_; }

 protected:
  ManagedResource() = default;
  // Appends the object to the current registry (nothing without one).
  void RegisterSelf();
  void UnregisterSelf();

 private:
  friend class YORB::Ulka::Engine::Dw::RenderInterface::ManagedResourceRegistry;
  ManagedResourceRegistry* list_ = nullptr;
  void* node_ = nullptr;
};

}  // namespace D3d9

class ManagedResourceRegistry {
 public:
  ManagedResourceRegistry() = default;
  ~ManagedResourceRegistry();
  ManagedResourceRegistry(const ManagedResourceRegistry&) = delete;
  ManagedResourceRegistry& operator=(const ManagedResourceRegistry&) = delete;

  // The registry of the device context (null when there is none).
  static ManagedResourceRegistry* GetCurrent();
  static void SetCurrent(ManagedResourceRegistry* registry);

  void Register(D3d9::ManagedResource* resource);
  void Unregister(D3d9::ManagedResource* resource);
  // Invalidate from the last registered to the first.
  void InvalidateAll();
  // Restore from the first registered to the last.
  void RestoreAll();
  int GetCount() const { return count_; }

 private:
  struct Node {
    Node* prev;
    Node* next;
    D3d9::ManagedResource* resource;
  };
  Node* head_ = nullptr;
  Node* tail_ = nullptr;
  int count_ = 0;
};

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
