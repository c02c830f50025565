#pragma once

#include <memory>

namespace YORB::Ulka::Engine::Fw::SceneObject {
class IWorld;
}
namespace YORB::Ulka::Util {
class LocalToolTransport;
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

  // False (and nothing built) when no tool socket is configured.
  bool Start(YORB::Ulka::Engine::Fw::SceneObject::IWorld* world);
  void Update();
  void Stop();
  bool IsRunning() const { return transport_ != nullptr; }

 private:
  std::unique_ptr<YORB::Ulka::Util::LocalToolTransport> transport_;
};

}  // namespace Application::Scene
