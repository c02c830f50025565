#pragma once

#include "src/Util/Cut/LinkObject.h"

namespace YORB::Ulka::Engine::Fw::SceneObject {
class IWorld;
}
namespace YORB::Ulka::Engine::Cut::CutScenePlayer {
class CutScenePlayer;
}

namespace YORB::Ulka::Util::Cut::CutToolCommunicator {

class Communicator;
class CutScenePlayerControl;
class PacketCommandContainer;

// Builds the link into a communicator: the sender, the control with its
// switch resources, the commands and the receiver.
class Factory : public LinkObject {
 public:
  // Builds the engine's control.
  Factory();
  // Builds the link around a given control (taken), such as the
  // application's variant.
  explicit Factory(CutScenePlayerControl* control);
  ~Factory() override;
  Factory(const Factory&) = delete;
  Factory& operator=(const Factory&) = delete;

  virtual bool Build(Communicator& communicator, Engine::Fw::SceneObject::IWorld* world,
                     Engine::Cut::CutScenePlayer::CutScenePlayer* player);

 private:
  CutScenePlayerControl* control_ = nullptr;
  PacketCommandContainer* container_ = nullptr;
};

}  // namespace YORB::Ulka::Util::Cut::CutToolCommunicator
