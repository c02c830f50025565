#pragma once

#include <functional>

namespace Application::Network {
class NetworkModule;
}
namespace Yorb::Login {
struct OwnerWindowRecord;
}

namespace Application::Main::Menu::Common {

// What the program's boot services take from the main module: its network
// module, made (and attached to the container) on first use so that a run
// that never reaches the boot phases has none, and the main window the
// login program answers to.
struct ProgramBootLinks {
  std::function<Network::NetworkModule*()> network;
  const Yorb::Login::OwnerWindowRecord* loginOwner = nullptr;
};

}  // namespace Application::Main::Menu::Common
