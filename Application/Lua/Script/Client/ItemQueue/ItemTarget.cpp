#include "Application/Lua/Script/Client/ItemQueue/ItemTarget.h"

namespace Application::Lua::Script::Client::ItemQueue {

bool ActorItemTarget::Update() {
  if (running_ && manager_.Update()) running_ = false;
  return !running_;
}

}  // namespace Application::Lua::Script::Client::ItemQueue
