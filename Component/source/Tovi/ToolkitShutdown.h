#pragma once

#include <functional>

namespace Tovi::Media {
class Visual;
}  // namespace Tovi::Media

namespace Tovi {

// The steps of the teardown that belong to libraries above the core; an
// empty step is skipped. The markup library hands out the full set.
struct ToolkitShutdownHooks {
  // Stops the markup loader's worker (waits for its running call).
  std::function<void()> stopLoaderWorker;
  // Deletes the routed commands made by name.
  std::function<void()> clearCommandRegistries;
  // Empties the store of font families.
  std::function<void()> clearFontFamilies;
};

// Whether the toolkit is being torn down. From BeginShutdown or
// ShutdownToolkit on, the process-wide pools keep their shared copies: the
// values that still hold them go away afterwards in any order, and the
// pools go with the process.
bool IsShuttingDown();

// The start of the teardown: the toolkit is marked as shutting down and the
// markup loader's worker is stopped.
void BeginShutdown(const ToolkitShutdownHooks& hooks = {});

// The toolkit's teardown, run once on the UI thread with the desktop as
// `root` (may be null): the toolkit is marked as shutting down, the
// loader's worker is stopped twice (a batch that started while the first
// stop waited ends too), deferred deletions run, the thread's queued
// objects are deleted, deferred deletions run again (what those deletions
// queued), the root hands back its drawing contexts and lets its children
// go, then the routed-command registries, every object still owned by an
// auto pointer and the font families go.
void ShutdownToolkit(Media::Visual* root = nullptr, const ToolkitShutdownHooks& hooks = {});

}  // namespace Tovi
