#include "src/Util/Cut/Communicator.h"

#include "src/Util/Cut/CutScenePlayerControl.h"
#include "src/Util/Cut/Factory.h"
#include "src/Util/Cut/PacketReceiver.h"
#include "src/Util/Cut/PacketSender.h"

namespace YORB::Ulka::Util::Cut::CutToolCommunicator {

namespace {

Communicator* g_communicator = nullptr;

}  // namespace

Communicator* Communicator::GetGlobalInstance() {
  if (g_communicator == nullptr) g_communicator = new Communicator();
  return g_communicator;
}

void Communicator::DeleteGlobalInstance() {
  delete g_communicator;
}

Communicator::~Communicator() {
  delete receiver_;
  delete sender_;
  delete control_;
  if (g_communicator == this) g_communicator = nullptr;
}

void Communicator::SetReceiver(PacketReceiver* receiver) {
  if (receiver == receiver_) return;
  delete receiver_;
  receiver_ = receiver;
}

void Communicator::SetSender(PacketSender* sender) {
  if (sender == sender_) return;
  delete sender_;
  sender_ = sender;
}

void Communicator::SetControl(CutScenePlayerControl* control) {
  if (control == control_) return;
  delete control_;
  control_ = control;
}

void Communicator::Update() {
  if (receiver_ == nullptr) return;
  receiver_->Dispatch();
  if (control_ != nullptr) control_->FollowCurrentCut();
}

bool Communicator::Initialize(ITargetCommunicator* target, IWorld* world, CutScenePlayer* player) {
  target_ = target;
  Factory factory;
  return factory.Build(*this, world, player);
}

bool Communicator::InitializeWithControl(ITargetCommunicator* target, IWorld* world, CutScenePlayer* player,
                                         CutScenePlayerControl* control) {
  target_ = target;
  Factory factory(control);
  return factory.Build(*this, world, player);
}

bool Communicator::Finalize() {
  SetReceiver(nullptr);
  SetSender(nullptr);
  return true;
}

}  // namespace YORB::Ulka::Util::Cut::CutToolCommunicator
