#pragma once

// The two halves of window drawing: the layout pass that computes and
// caches each window's world matrix, clip and culling when something
// changed, and the draw pass that walks the window tree with the four
// shared stacks, lets each window's renderers draw and replays its command
// buffer.

#include <cstdint>

namespace Application::Scene::Actor::Window {

class WindowContext;
class WindowDesktop;

struct LayoutParameter {
  std::uint64_t now = 0;
  bool clips = false;       // clips were recomputed above
  bool transforms = false;  // transforms were recomputed above
  bool in3D = false;
};

void LayoutContext(WindowDesktop& desktop, WindowContext& context, const LayoutParameter& parameter);
void DrawContext(WindowDesktop& desktop, WindowContext& context, bool in3D);
// The skin refresh of the context and every descendant, parents first.
void RefreshSkins(WindowContext& context);

}  // namespace Application::Scene::Actor::Window
