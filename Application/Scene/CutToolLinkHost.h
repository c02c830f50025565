#pragma once

#include <memory>

namespace YORB::Ulka::Engine::Fw::SceneObject {
class IWorld;
}
namespace YORB::Ulka::Util {
class LocalToolTransport;
}
namespace YORB::Ulka::Util::Cut::CutToolCommunicator {
class CutScenePlayerControl;
}

namespace Application::Scene {

// The scene thread's cut-tool link: built only when the environment names a
// local tool socket (the same-user stand-in of the tool transport), then
// pumped and updated once a frame on the scene thread, which runs the cuts.
class CutToolLinkHost {
 public:
  CutToolLinkHost();
  ~CutToolLinkHost();
  CutToolLinkHost(const CutToolLinkHost&) = delete;
  CutToolLinkHost& operator=(const CutToolLinkHost&) = delete;

  // Makes the control of the tool's cut (the link takes it); null, or no
  // factory, and the link builds its own. Set before Start.
  using ControlFactory =
      YORB::Ulka::Util::Cut::CutToolCommunicator::CutScenePlayerControl* (*)(void* context);
  void SetControlFactory(ControlFactory factory, void* context) {
    controlFactory_ = factory;
    controlContext_ = context;
  }

  // False (and nothing built) when no tool socket is configured.
  bool Start(YORB::Ulka::Engine::Fw::SceneObject::IWorld* world);
  void Update();
  void Stop();
  bool IsRunning() const { return transport_ != nullptr; }

 private:
  std::unique_ptr<YORB::Ulka::Util::LocalToolTransport> transport_;
  ControlFactory controlFactory_ = nullptr;
  void* controlContext_ = nullptr;
};

}  // namespace Application::Scene
