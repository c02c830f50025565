#pragma once

#include <functional>

namespace Tovi {

class DependencyObject;

// The desktop's size for the layout of the windows directly below it, and
// the first of its layout scale factors.
struct DesktopExtent {
  float width = 0.0f;
  float height = 0.0f;
  float layoutScale = 1.0f;
};

// The steps of the frame pass whose owners live outside the core or do not
// exist yet; each owner installs its step in the thread's context. An empty
// step is skipped.
struct FramePassHooks {
  // The thread's timer pass from the host clock (the threading library).
  std::function<void()> runTimers;
  // LocationChanged of the windows queued since the last pass.
  std::function<void()> processLocationQueue;
  // The items controls' pending container generation.
  std::function<void()> processItemsGeneration;
  // The scroll-information updates; answers whether any was queued.
  std::function<bool()> processScrollInformation;
  // Releases the font-family entries no longer referenced.
  std::function<void()> releaseUnusedFonts;
  // The keyboard anchor follows its target when its position was
  // invalidated (update) or asks for that (invalidate).
  std::function<void()> updateAnchorPosition;
  std::function<void()> invalidateAnchorPosition;
  // Hands out the markup loader's finished results after the frame.
  std::function<void()> deliverLoadedMarkup;
  // The desktop's extent; without it the desktop's last available size at
  // scale 1 stands in.
  std::function<DesktopExtent(const DependencyObject& desktop)> desktopExtent;
};

}  // namespace Tovi
