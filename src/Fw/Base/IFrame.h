#pragma once

namespace YORB::Ulka::Engine::Fw::SceneObject {
class IWorld;
}

namespace YORB::Ulka::Engine::Fw::Framework {

// The running frame as the managers below the framework see it: the
// graphics managers ask it for the application's world and call the hook
// drawn into the depth pass, without reaching up to the framework itself.
// The framework is its one implementation, and there is at most one
// framework per process (scene thread only).
class IFrame {
 public:
  // The frame of the framework that exists; null while none does.
  static IFrame* GetRunning();

  // The world is the application's.
  virtual SceneObject::IWorld* GetWorld() = 0;
  // Drawn into the depth pass of the framework draw manager.
  virtual void OnDraw3DAlternate() = 0;

 protected:
  IFrame() = default;
  ~IFrame() = default;
  IFrame(const IFrame&) = delete;
  IFrame& operator=(const IFrame&) = delete;

  // The framework makes itself the running frame when it is built and
  // leaves when it goes.
  static void SetRunning(IFrame* frame);
};

}  // namespace YORB::Ulka::Engine::Fw::Framework
