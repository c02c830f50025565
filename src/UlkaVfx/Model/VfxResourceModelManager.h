#pragma once

#include <memory>

namespace YORB::Ulka::Engine::UlkaVfx::Vek {
class UlkaHandleAdapter;
}

namespace YORB::Ulka::Engine::UlkaVfx::Model {

// What the effect model resources of the process share: the handle adapter
// through which they make and free the engine's memory handles (the global
// value the effects side sets once its world exists). One global instance,
// made again by each CreateGlobalInstance_Static; scene thread.
class VfxResourceModelManager {
 public:
  VfxResourceModelManager() = default;
  VfxResourceModelManager(const VfxResourceModelManager&) = delete;
  VfxResourceModelManager& operator=(const VfxResourceModelManager&) = delete;

  // Replaces the global instance by a new one (its global value unset) and
  // answers it.
  static VfxResourceModelManager& CreateGlobalInstance_Static();
  // The global instance; null before the first CreateGlobalInstance_Static
  // and after DestroyGlobalInstance_Static.
  static VfxResourceModelManager* GetGlobalInstance();
  static void DestroyGlobalInstance_Static();

  // Not owned; it must outlive its use (null: none).
  void SetGlobalValue(Vek::UlkaHandleAdapter* handles) { handles_ = handles; }
  Vek::UlkaHandleAdapter* GetGlobalValue() const { return handles_; }

 private:
  Vek::UlkaHandleAdapter* handles_ = nullptr;
};

}  // namespace YORB::Ulka::Engine::UlkaVfx::Model
