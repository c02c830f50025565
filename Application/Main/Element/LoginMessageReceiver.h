#pragma once

// Where the main window's copy-data messages go while a login program the
// client started may answer: the receiver decides whose messages it hears.

#include <cstdint>

namespace Yorb::Login {
struct CopyDataRecord;
}

namespace Application::Main::Element {

class LoginMessageReceiver {
 public:
  virtual ~LoginMessageReceiver() = default;
  // One copy-data message; `sender` is the process the window system says
  // sent it, never a value taken from the message itself.
  virtual void Deliver(std::uint32_t sender, const Yorb::Login::CopyDataRecord& record) = 0;
};

}  // namespace Application::Main::Element
