#include "src/Util/Cut/Factory.h"

#include <new>

#include "src/Dw/SceneGraph/ReferenceObject.h"
#include "src/Fw/Base/SceneObjectInterfaces.h"
#include "src/Util/Cut/AuthoringResourceNode.h"
#include "src/Util/Cut/BlockInstanceHistory.h"
#include "src/Util/Cut/ChunkPlacement.h"
#include "src/Util/Cut/Communicator.h"
#include "src/Util/Cut/CutScenePlayerControl.h"
#include "src/Util/Cut/PacketCommandContainer.h"
#include "src/Util/Cut/PacketCommandQueue.h"
#include "src/Util/Cut/PacketReceiver.h"
#include "src/Util/Cut/PacketSender.h"
#include "src/Util/Cut/ReceivedBinaryData.h"
#include "src/Util/Cut/ReceivedCommands.h"
#include "src/Util/Cut/SwitchResource.h"
#include "src/Util/Cut/SyncToolSchedulerListener.h"

namespace YORB::Ulka::Util::Cut::CutToolCommunicator {

namespace {

template <typename Command>
void RegisterCommand(PacketCommandContainer& container, Command* command) {
  if (command != nullptr && !container.Register(Command::kName, command)) delete command;
}

}  // namespace

Factory::Factory() : control_(new CutScenePlayerControl()), container_(new PacketCommandContainer()) {}

Factory::Factory(CutScenePlayerControl* control)
    : control_(control), container_(new PacketCommandContainer()) {}

Factory::~Factory() {
  delete control_;
  delete container_;
}

bool Factory::Build(Communicator& communicator, Engine::Fw::SceneObject::IWorld* world,
                    Engine::Cut::CutScenePlayer::CutScenePlayer* player) {
  if (control_ == nullptr || container_ == nullptr) return false;
  auto* sender = new PacketSender(communicator.GetTransport());
  if (sender == nullptr) return false;

  control_->SetWorld(world);
  control_->SetPlayer(player);
  control_->SetTarget(communicator.GetTarget());
  control_->SetBlockInstanceHistory(new BlockInstanceHistory());
  control_->SetSchedulerListener(new SyncToolSchedulerListener(sender, world, control_));
  control_->SetSwitchResourceContainer(new SwitchResourceContainer());
  // The link's own node under the root of the world's resource graph; the
  // tool's cuts are made below it.
  Engine::Dw::SceneGraph::Held<AuthoringResourceNode> node(new AuthoringResourceNode(world));
  if (node && world != nullptr) {
    if (Engine::Fw::SceneObject::IResourceSceneGraph* graph = world->GetResourceSceneGraph()) {
      if (Engine::Dw::SceneGraph::Resource::ResourceNode* root = graph->GetRoot())
        root->AddChild(Engine::Dw::SceneGraph::Held<Engine::Dw::SceneGraph::DagNode>(node.Get()));
    }
  }
  control_->SetAuthoringNode(node.Get());

  CutScenePlayerControl* c = control_;
  Communicator* link = &communicator;
  RegisterCommand(*container_, new ReceivedStartOfSyncTool(link, c));
  RegisterCommand(*container_, new ReceivedEndOfSyncTool(link, c));
  RegisterCommand(*container_, new ReceivedPlaySchedule(link, c));
  RegisterCommand(*container_, new ReceivedStopSchedule(link, c));
  RegisterCommand(*container_, new ReceivedReplyEndOfBlock(link, c));
  RegisterCommand(*container_, new ReceivedSetCameraParameter(link, c));
  RegisterCommand(*container_, new ReceivedSetCurrentFrame(link, c));
  RegisterCommand(*container_, new ReceivedSetDefaultProxyActor(link, c));
  RegisterCommand(*container_, new ReceivedReadPKLFile(link, c));
  RegisterCommand(*container_, new ReceivedResetTarget(link, c));
  auto* placement = new (std::nothrow) ChunkPlacement();
  RegisterCommand(*container_, new ReceivedBinaryData(c, placement));

  auto* receiver = new PacketReceiver(communicator.GetTransport());
  auto* queue = new PacketCommandQueue();
  if (receiver == nullptr || queue == nullptr) {
    delete sender;
    delete receiver;
    delete queue;
    delete placement;
    return false;
  }
  receiver->SetContainer(container_);
  container_ = nullptr;
  receiver->SetQueue(queue);
  receiver->SetPlacement(placement);

  communicator.SetReceiver(receiver);
  communicator.SetSender(sender);
  communicator.SetControl(control_);
  control_ = nullptr;
  communicator.SetWorld(world);
  return true;
}

}  // namespace YORB::Ulka::Util::Cut::CutToolCommunicator
