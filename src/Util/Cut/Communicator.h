#pragma once

#include "src/Util/Cut/LinkObject.h"

namespace YORB::Ulka::Engine::Fw::SceneObject {
class IWorld;
}
namespace YORB::Ulka::Engine::Cut::CutScenePlayer {
class CutScenePlayer;
}
namespace YORB::Ulka::Util {
class IToolTransport;
}
namespace YORB::Ulka::Util::Common {
class ITargetCommunicator;
}

namespace YORB::Ulka::Util::Cut::CutToolCommunicator {

class CutScenePlayerControl;
class PacketReceiver;
class PacketSender;

// The process's cut-tool link: the receiver of the tool's packets, the
// sender of the replies and the control of the cut the tool works on.
// Initialize and Update belong on the scene thread, which runs the cuts.
class Communicator : public LinkObject {
 public:
  using IWorld = Engine::Fw::SceneObject::IWorld;
  using CutScenePlayer = Engine::Cut::CutScenePlayer::CutScenePlayer;
  using ITargetCommunicator = Common::ITargetCommunicator;

  // Made on first use, with nothing built; null when it cannot be allocated.
  static Communicator* GetGlobalInstance();
  static void DeleteGlobalInstance();

  // The transport the link is built on (not owned; null: the empty one).
  // Set before Initialize.
  void SetTransport(IToolTransport* transport) { transport_ = transport; }
  IToolTransport* GetTransport() const { return transport_; }

  // Runs the packets that arrived, then the control's per-frame step;
  // nothing before Initialize or after Finalize.
  virtual void Update();
  // Builds the link (the target interface may be null).
  virtual bool Initialize(ITargetCommunicator* target, IWorld* world, CutScenePlayer* player);
  // The same around a given control (taken), such as the application's variant.
  bool InitializeWithControl(ITargetCommunicator* target, IWorld* world, CutScenePlayer* player,
                             CutScenePlayerControl* control);
  // Ends the link: no more packets, no more replies; the control stays.
  virtual bool Finalize();
  ~Communicator() override;

  PacketReceiver* GetReceiver() const { return receiver_; }
  PacketSender* GetSender() const { return sender_; }
  CutScenePlayerControl* GetControl() const { return control_; }
  IWorld* GetWorld() const { return world_; }
  ITargetCommunicator* GetTarget() const { return target_; }

  // Each takes what it is given and deletes what it held.
  void SetReceiver(PacketReceiver* receiver);
  void SetSender(PacketSender* sender);
  void SetControl(CutScenePlayerControl* control);
  void SetWorld(IWorld* world) { world_ = world; }

  Communicator() = default;
  Communicator(const Communicator&) = delete;
  Communicator& operator=(const Communicator&) = delete;

 private:
  PacketReceiver* receiver_ = nullptr;
  PacketSender* sender_ = nullptr;
  CutScenePlayerControl* control_ = nullptr;
  IWorld* world_ = nullptr;
  ITargetCommunicator* target_ = nullptr;
  IToolTransport* transport_ = nullptr;
};

}  // namespace YORB::Ulka::Util::Cut::CutToolCommunicator
