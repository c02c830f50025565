#pragma once

namespace Tovi::Markup {

// Makes the calling thread's desktop frame hand out the background loader's
// finished readers and then delete the elements released since the last
// frame. The core's frame pass cannot call this library itself, so the host
// installs the step once per UI thread.
void InstallFramePassMarkup();

}  // namespace Tovi::Markup
