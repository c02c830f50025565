#pragma once

// What the client asks of the control that holds the local player's
// message-pool wait (the desktop widget): the client sits below the
// desktop's module, so it reaches the wait through this role rather than
// through the desktop widget's class.

namespace Application::Lua::Script::Client::Control {

class PlayerWaitRelease {
 public:
  // The message the player was waiting on has been shown and acknowledged.
  virtual void OnMessageHandled() = 0;

 protected:
  ~PlayerWaitRelease() = default;
};

}  // namespace Application::Lua::Script::Client::Control
