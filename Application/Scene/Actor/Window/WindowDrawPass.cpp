#include "Application/Scene/Actor/Window/WindowDrawPass.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "Application/Scene/Actor/Window/Renderer/RenderSkin.h"
#include "Application/Scene/Actor/Window/WindowActor.h"
#include "Application/Scene/Actor/Window/WindowActorFontManager.h"
#include "Application/Scene/Actor/Window/WindowContext.h"
#include "Application/Scene/Actor/Window/WindowDesktop.h"
#include "Application/Scene/Actor/Window/WindowSystem.h"
#include "Application/Scene/Command/Window/DrawParamRecords.h"

namespace Cmd = Application::Scene::Command::Window;

namespace Application::Scene::Actor::Window {

namespace {

// The far edge of a clip span; a clip far outside the screen saturates
// instead of overflowing (the batcher clamps the scissor to the display).
std::int32_t SpanEnd(std::int32_t start, std::int32_t length) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{start} + length,
                                                            std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

constexpr std::uint8_t kOwnOr3D = WindowContext::kOwnMatrix | WindowContext::kDrawnIn3D;

Renderer::RenderParameter MakeRenderParameter(const WindowContext& context, Cmd::WindowStacks& stacks,
                                              bool in3D) {
  Renderer::RenderParameter parameter;
  parameter.rect = context.GetRect();
  parameter.colour = stacks.colours.Top();
  parameter.matrix = stacks.matrices.Top();
  parameter.in3D = in3D;
  return parameter;
}

template <typename Visit>
void ForEachActiveRenderer(const WindowContext& context, Visit visit) {
  for (std::size_t slot = 0; slot < WindowContext::kSlotCount; ++slot) {
    Renderer::RenderBase* renderer = context.GetSlot(static_cast<WindowContext::Slot>(slot));
    if (renderer != nullptr && renderer->IsEnabled()) visit(*renderer);
  }
}

void ComputeClip(WindowDesktop& desktop, WindowContext& context, Cmd::ClipStack& clips) {
  if (desktop.IsUnclipped()) {
    context.SetEffectiveClip(Cmd::ClipStack::ScreenClip(desktop.GetScreen(), true));
    return;
  }
  const Cmd::ClipBounds& request = context.GetClipRequest();
  if (request.valid) {
    if (request.unbounded) {
      clips.Intersect(request);
    } else {
      const Cmd::IntRect& r = request.rect;
      const Cmd::IntRect bounds =
          Cmd::TransformedBounds(context.GetWorldMatrix(), static_cast<float>(r.x), static_cast<float>(r.y),
                                 static_cast<float>(r.width), static_cast<float>(r.height));
      clips.Intersect(Cmd::ClipBounds{bounds, false, true});
    }
  }
  context.SetEffectiveClip(clips.Top());
}

void ComputeCulling(WindowDesktop& desktop, WindowContext& context) {
  context.SetCulled(false);
  const Cmd::ClipBounds& clip = context.GetEffectiveClip();
  if (desktop.IsUnclipped() || !clip.valid || clip.unbounded) return;
  Cmd::Rect content = context.GetRect();
  ForEachActiveRenderer(context, [&](Renderer::RenderBase& renderer) {
    Cmd::Rect extent = context.GetRect();
    renderer.GetExtent(extent);
    const float left = std::min(content.x, extent.x), top = std::min(content.y, extent.y);
    const float right = std::max(content.x + content.width, extent.x + extent.width);
    const float bottom = std::max(content.y + content.height, extent.y + extent.height);
    content = Cmd::Rect{left, top, right - left, bottom - top};
  });
  const Cmd::IntRect bounds =
      Cmd::TransformedBounds(context.GetWorldMatrix(), content.x, content.y, content.width, content.height);
  const Cmd::IntRect visible = Cmd::IntersectRects(bounds, clip.rect);
  if (visible.width == 0 || visible.height == 0) context.SetCulled(true);
}

// The layout of a window that nothing changed, under a parent whose matrix
// and clip were not recomputed either: only the time and the skin refresh,
// then the children. Most windows take this path every frame, so it stays
// small; a dirty child goes back to the whole layout.
void LayoutUnchanged(WindowDesktop& desktop, WindowContext& context, const LayoutParameter& parameter) {
  context.SetState(context.GetState() | WindowContext::kLaidOut);
  if (Renderer::RenderSkin* skin = context.GetSkin()) skin->Refresh();
  context.SetTime(parameter.now);
  for (const auto& [z, child] : context.GetChildren()) {
    if ((child->GetFlags() & WindowContext::kLayoutDirty) != 0) {
      LayoutContext(desktop, *child, parameter);
    } else {
      LayoutUnchanged(desktop, *child, parameter);
    }
  }
}

}  // namespace

void LayoutContext(WindowDesktop& desktop, WindowContext& context, const LayoutParameter& parameter) {
  if ((context.GetFlags() & WindowContext::kLayoutDirty) == 0 && !parameter.transforms && !parameter.clips) {
    LayoutUnchanged(desktop, context, parameter);
    return;
  }
  Cmd::WindowStacks& stacks = desktop.GetSystem().GetStacks();
  LayoutParameter l = parameter;
  context.SetState(context.GetState() | WindowContext::kLaidOut);
  WindowActor* owner = context.GetOwner();
  const std::uint8_t flags = context.GetFlags();

  if ((flags & WindowContext::kTransformDirty) != 0 || l.transforms) {
    if (!l.transforms) {
      stacks.matrices.ResetTo(context.GetParent() != nullptr ? context.GetParent()->GetWorldMatrix()
                                                             : Cmd::Matrix4::Identity());
    }
    if (owner != nullptr) owner->PrepareBaseTransform();
    stacks.matrices.PushCopy();
    const float* offset = context.GetOffset();
    if ((flags & kOwnOr3D) != 0 || l.in3D) {
      if ((flags & kOwnOr3D) != 0) l.in3D = true;
      context.SetFlags(context.GetFlags() | WindowContext::kDrawnIn3D);
      stacks.matrices.Multiply(Cmd::Matrix4::Translation(offset[0], offset[1], offset[2]));
      if ((flags & WindowContext::kOwnMatrix) != 0) {
        stacks.matrices.Multiply(context.GetOwnMatrix() != nullptr ? *context.GetOwnMatrix()
                                                                   : Cmd::Matrix4::Identity());
      }
    } else {
      stacks.matrices.AddOffset(offset[0], offset[1]);
    }
    context.SetWorldMatrix(stacks.matrices.Top());
    l.transforms = true;
  }

  if ((flags & WindowContext::kClipDirty) != 0 || l.clips) {
    if (!l.clips) {
      stacks.clips.Reset();
      if (context.GetParent() != nullptr) stacks.clips.Intersect(context.GetParent()->GetEffectiveClip());
    }
    stacks.clips.PushCopy();
    ComputeClip(desktop, context, stacks.clips);
    l.clips = true;
    ComputeCulling(desktop, context);
  }

  if (Renderer::RenderSkin* skin = context.GetSkin()) skin->Refresh();
  context.SetTime(l.now);

  if (l.transforms) {
    const Renderer::RenderParameter render = MakeRenderParameter(context, stacks, l.in3D);
    ForEachActiveRenderer(context, [&](Renderer::RenderBase& renderer) { renderer.Layout(render); });
  }

  for (const auto& [z, child] : context.GetChildren()) LayoutContext(desktop, *child, l);

  if (l.clips) stacks.clips.Pop();
  if (l.transforms) {
    stacks.matrices.Pop();
    if (owner != nullptr) owner->FinishBaseTransform();
  }
  context.SetFlags(context.GetFlags() & static_cast<std::uint8_t>(~WindowContext::kLayoutDirty));
}

void DrawContext(WindowDesktop& desktop, WindowContext& context, bool in3D) {
  if (context.GetState() != WindowContext::kReady || (context.GetFlags() & WindowContext::kVisible) == 0)
    return;
  WindowSystem& system = desktop.GetSystem();
  Cmd::WindowStacks& stacks = system.GetStacks();
  Cmd::WindowDrawTarget& target = system.GetTarget();
  const bool saved3D = in3D;
  if ((context.GetFlags() & kOwnOr3D) != 0) in3D = true;

  stacks.matrices.ResetTo(context.GetWorldMatrix());
  const Cmd::ClipBounds& clip = context.GetEffectiveClip();
  if (clip.unbounded) {
    target.SetScissor(false, 0, 0, 0, 0);
  } else {
    const Cmd::IntRect& r = clip.rect;
    target.SetScissor(true, r.x, r.y, SpanEnd(r.x, r.width), SpanEnd(r.y, r.height));
  }
  stacks.colours.PushCopy();
  stacks.colours.MultiplyTop(context.GetColour());
  stacks.fontColours.PushCopy();
  bool pushedSource = false;
  if (context.GetFontColourSource() != 0) {
    if (const WindowContext* source = desktop.Find(context.GetFontColourSource())) {
      stacks.fontColours.Push(source->GetSavedFontColour());
      pushedSource = true;
    }
  }

  target.SetTransform(stacks.matrices.Top());
  const Cmd::Rect& rect = context.GetRect();
  if (stacks.colours.Top().a > 0.0f && rect.width != 0.0f && rect.height != 0.0f && !context.IsCulled()) {
    const Renderer::RenderParameter render = MakeRenderParameter(context, stacks, in3D);
    ForEachActiveRenderer(context, [&](Renderer::RenderBase& renderer) { renderer.Render(render); });
  }
  if ((context.GetFlags() & WindowContext::kFontColourSet) != 0)
    stacks.fontColours.ReplaceTop(context.GetFontColour());
  if (stacks.colours.Top().a > 0.0f && (context.GetFlags() & WindowContext::kBufferComplete) != 0 &&
      !context.IsCulled()) {
    Cmd::DrawParam::DrawParamContext replay;
    replay.replayStart = context.ReplayStart();
    replay.stacks = &stacks;
    replay.target = &target;
    replay.textures = desktop.GetEnvironment().textures;
    replay.fonts = &desktop.GetFontManager();
    replay.now = context.GetTime();
    Cmd::DrawParam::Replay(context.GetBuffer(), replay);
  }
  context.SetSavedFontColour(stacks.fontColours.Top());

  if (!context.IsCulled()) {
    for (const auto& [z, child] : context.GetChildren()) DrawContext(desktop, *child, in3D);
  }

  if (pushedSource) stacks.fontColours.Pop();
  stacks.fontColours.Pop();
  stacks.colours.Pop();
  in3D = saved3D;
}

void RefreshSkins(WindowContext& context) {
  if (Renderer::RenderSkin* skin = context.GetSkin()) skin->Refresh();
  for (const auto& [z, child] : context.GetChildren()) RefreshSkins(*child);
}

}  // namespace Application::Scene::Actor::Window
