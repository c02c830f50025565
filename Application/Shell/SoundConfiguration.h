#pragma once

#include <string>

namespace Application::Main {

// The sound driver's configuration text the program starts its sound system
// with: one setting a line, each padded to a fixed column, lines joined as the
// driver's reader expects them.
std::string BuildSoundConfiguration();

}  // namespace Application::Main
