#pragma once

#include "src/Vfx/RenderInterface/AdapterSet.h"

namespace YORB::Ulka::Engine::UlkaVfx::RenderInterface {

// Memory category of the adapter instances.
inline constexpr int kAdapterCategory = 72;

// Makes the sixteen adapter instances that are still missing (the device,
// the ten resource adapters, the five renderer adapters) through the
// effects allocator and publishes them to the effects engine. They live
// until DestroyAdapterInstances; calling again makes nothing new, so a
// second manager shares the set. An allocation that fails leaves its entry null. Scene thread.
const Vfx::RenderInterface::AdapterSet& CreateAdapterInstances();
// Publishes an empty set and destroys the instances that were published: the
// engine that made them calls it when it goes, before the memory system
// takes its leak count. Scene thread.
void DestroyAdapterInstances();

}  // namespace YORB::Ulka::Engine::UlkaVfx::RenderInterface
