#pragma once

namespace Component::Lua::GameEngine::Work::Memory {

// Whether sync data (little-endian) must be swapped on this host. The
// process-wide setting is decided on first use and only ever set to the
// same value: -1 little-endian host, 1 big-endian host.
bool HostNeedsByteSwap();

}  // namespace Component::Lua::GameEngine::Work::Memory
