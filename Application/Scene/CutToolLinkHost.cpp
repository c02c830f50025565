#include "Application/Scene/CutToolLinkHost.h"

#include "src/Cut/CutScenePlayer/CutScenePlayer.h"
#include "src/Util/Cut/Communicator.h"
#include "src/Util/Cut/CutScenePlayerControl.h"
#include "src/Util/ITargetCommunicator.h"
#include "src/Util/LocalToolTransport.h"

namespace Application::Scene {

namespace {

namespace Link = YORB::Ulka::Util::Cut::CutToolCommunicator;

}  // namespace

CutToolLinkHost::CutToolLinkHost() = default;

CutToolLinkHost::~CutToolLinkHost() {
  Stop();
}

bool CutToolLinkHost::Start(YORB::Ulka::Engine::Fw::SceneObject::IWorld* world) {
  if (transport_ != nullptr) return true;
  transport_ = YORB::Ulka::Util::LocalToolTransport::CreateFromEnvironment();
  if (transport_ == nullptr) return false;
  Link::Communicator* link = Link::Communicator::GetGlobalInstance();
  if (link == nullptr) {
    transport_.reset();
    return false;
  }
  link->SetTransport(transport_.get());
  auto* target = YORB::Ulka::Util::Common::GetTargetCommunicator();
  auto* player = YORB::Ulka::Engine::Cut::CutScenePlayer::CutScenePlayer::GetGlobalInstance();
  if (Link::CutScenePlayerControl* control =
          controlFactory_ != nullptr ? controlFactory_(controlContext_) : nullptr)
    link->InitializeWithControl(target, world, player, control);
  else
    link->Initialize(target, world, player);
  return true;
}

void CutToolLinkHost::Update() {
  if (transport_ == nullptr) return;
  transport_->Pump();
  if (Link::Communicator* link = Link::Communicator::GetGlobalInstance()) link->Update();
}

void CutToolLinkHost::Stop() {
  if (transport_ == nullptr) return;
  // The link's cut goes while the player still exists; the transport last.
  Link::Communicator::DeleteGlobalInstance();
  transport_.reset();
}

}  // namespace Application::Scene
