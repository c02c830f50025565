#include "Component/source/Tovi/FramePass.h"

#include <algorithm>

#include "Component/source/Tovi/DrawingContext.h"
#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "Component/source/Tovi/ToviInterface.h"
#include "Component/source/Tovi/UIElement.h"

namespace Tovi {

namespace {

// Raises the thread's update depth for its lifetime.
class UpdateDepthScope {
 public:
  explicit UpdateDepthScope(ThreadContext& context) : context_(context) { context_.EnterUpdate(); }
  ~UpdateDepthScope() { context_.LeaveUpdate(); }
  UpdateDepthScope(const UpdateDepthScope&) = delete;
  UpdateDepthScope& operator=(const UpdateDepthScope&) = delete;

 private:
  ThreadContext& context_;
};

// Makes `list` the drawing list that destroyed elements are taken out of,
// for its lifetime (restoring an outer one).
class ActiveRenderListScope {
 public:
  ActiveRenderListScope(ThreadContext& context, RenderList& list)
      : context_(context), previous_(context.GetActiveRenderList()) {
    context_.SetActiveRenderList(&list);
  }
  ~ActiveRenderListScope() { context_.SetActiveRenderList(previous_); }
  ActiveRenderListScope(const ActiveRenderListScope&) = delete;
  ActiveRenderListScope& operator=(const ActiveRenderListScope&) = delete;

 private:
  ThreadContext& context_;
  RenderList* previous_;
};

void RunHook(const std::function<void()>& hook) {
  if (hook) {
    hook();
  }
}

void RunTimers(ThreadContext& context) {
  if (ToviInterface::GetInstance() != nullptr) {
    RunHook(context.GetFramePassHooks().runTimers);
  }
}

// The desktop's layout rectangle for a window directly below it.
RectTemplate<float> DesktopRect(ThreadContext& context, const UIElement& desktop) {
  const auto& extentHook = context.GetFramePassHooks().desktopExtent;
  DesktopExtent extent;
  if (extentHook) {
    extent = extentHook(desktop);
  } else {
    extent.width = desktop.GetLastAvailableSize().width;
    extent.height = desktop.GetLastAvailableSize().height;
  }
  return RectTemplate<float>{0.0f, 0.0f, extent.width * extent.layoutScale,
                             extent.height * extent.layoutScale};
}

// The elements whose requeueing property changed: each one's logical
// parent looks at its layout again.
void ProcessRequeuedElements(ThreadContext& context) {
  DeferredQueue& queue = context.GetDeferredQueue();
  while (!queue.empty()) {
    UIElement& element = queue.TakeFront();
    if (UIElement* parent = element.GetLogicalParent()) {
      parent->OnChildLayoutPropertyChanged(element);
    }
  }
}

// Measures the queue's elements from the front until it is empty or its
// front element was measured in this pass already (a self-invalidating
// layout still counts passes). A measured element left the queue (its
// measure takes it out); should it still be in front (queued again behind
// its own requests), it leaves here.
void DrainMeasureQueue(ThreadContext& context, std::uint32_t pass) {
  MeasureQueue& queue = context.GetMeasureQueue();
  while (!queue.empty()) {
    UIElement& element = queue.Front();
    if (!element.MeasureFromQueue(pass)) {
      return;
    }
    if (element.IsMeasureQueued()) {
      queue.PopFrontIf(element);
    }
  }
}

// Arranges the queue's elements from the front like the measure drain. An
// arranged element left the queue (its arrangement takes it out); should it
// still be in front, it leaves here.
void DrainArrangeQueue(ThreadContext& context, std::uint32_t pass) {
  ArrangeQueue& queue = context.GetArrangeQueue();
  while (!queue.empty()) {
    UIElement& element = queue.Front();
    const UIElement* parent = element.GetLogicalParent();
    bool taken = false;
    if (parent != nullptr && parent->IsSearchRoot()) {
      const RectTemplate<float> rect = DesktopRect(context, *parent);
      taken = element.ArrangeFromQueue(pass, &rect);
    } else {
      taken = element.ArrangeFromQueue(pass, nullptr);
    }
    if (!taken) {
      return;
    }
    if (element.IsArrangeQueued()) {
      queue.PopFrontIf(element);
    }
  }
}

}  // namespace

int UpdateFrame() {
  ThreadContext& context = InstallThreadContext();
  const FramePassHooks& hooks = context.GetFramePassHooks();
  RunTimers(context);
  int passes = 0;
  for (;;) {
    const std::uint32_t pass = context.NextLayoutPass();
    // A step whose queues are empty does nothing, so it is not called: a
    // frame that lays out a few elements runs two or three passes, most of
    // them with every queue but one empty.
    if (!context.GetDeferredDeleteQueue().empty()) {
      ProcessDeferredDeletes();
    }
    if (!context.GetInitializedQueue().empty()) {
      DependencyObject::RunInitializedQueue();
    }
    // Resolves the pending references first (only a host resolves them).
    if (!context.GetInitializeQueue().empty() ||
        (ToviInterface::GetInstance() != nullptr && !context.GetChangeMap().empty())) {
      DependencyObject::RunInitializeQueue();
    }
    if (ToviInterface* host = ToviInterface::GetInstance()) {
      host->OnFrame();
    }
    if (!context.GetStyleQueue().empty()) {
      FrameworkElement::ProcessStyleQueue();
    }
    RunHook(hooks.processLocationQueue);
    if (!context.GetRenderSizeQueue().empty() || !context.GetChildSizeQueue().empty()) {
      FrameworkElement::ProcessSizeQueues();
    }
    if (!context.GetDeferredQueue().empty()) {
      ProcessRequeuedElements(context);
    }
    if (!context.GetMeasureQueue().empty()) {
      DrainMeasureQueue(context, pass);
    } else {
      RunHook(hooks.processItemsGeneration);
      if (!context.GetArrangeQueue().empty()) {
        DrainArrangeQueue(context, pass);
      } else {
        const bool scrollQueued = hooks.processScrollInformation && hooks.processScrollInformation();
        if (!scrollQueued) {
          break;
        }
      }
    }
    if (++passes >= kMaxFramePasses) {
      // Give up: the queued elements keep their old sizes and rectangles.
      context.ClearLayoutQueues();
      context.GetChildSizeQueue().clear();
      return passes;
    }
  }
  RunHook(hooks.releaseUnusedFonts);
  RunHook(hooks.updateAnchorPosition);
  RunTimers(context);
  return passes;
}

void UpdateDesktopFrame(float time) {
  static_cast<void>(time);
  ThreadContext& context = InstallThreadContext();
  {
    const UpdateDepthScope depth(context);
    UpdateFrame();
  }
  RunHook(context.GetFramePassHooks().deliverLoadedMarkup);
}

void RenderQueuedVisuals() {
  ThreadContext* context = ThreadContext::Get();
  if (context == nullptr) {
    return;
  }
  RenderList pending;
  for (UIElement* element : context->GetRenderQueue()) {
    pending.push_back(element);
  }
  context->TakeRenderQueue();
  const ActiveRenderListScope active(*context, pending);
  for (std::size_t index = 0; index < pending.size(); ++index) {
    UIElement* element = pending[index];
    if (element == nullptr) {
      continue;
    }
    if (DrawingContext* drawing = element->GetDrawingContext()) {
      element->OnRender(*drawing);
      drawing->Close();
    }
  }
}

void DeferDelete(Object* object) {
  if (object == nullptr) {
    return;
  }
  InstallThreadContext().GetDeferredDeleteQueue().Push(*object);
}

void ProcessDeferredDeletes() {
  ThreadContext* context = ThreadContext::Get();
  if (context == nullptr) {
    return;
  }
  DeferredDeleteQueue& queue = context->GetDeferredDeleteQueue();
  while (!queue.empty()) {
    delete &queue.TakeFront();
  }
}

bool IsDeferredDelete(const Object* object) {
  const ThreadContext* context = ThreadContext::Get();
  return context != nullptr && context->IsDeferredDelete(object);
}

bool IsInMeasureQueue(const UIElement& element) {
  return element.IsMeasureQueued();
}

bool IsInArrangeQueue(const UIElement& element) {
  return element.IsArrangeQueued();
}

bool IsInRenderQueue(const UIElement& element) {
  return element.IsVisualInvalid();
}

}  // namespace Tovi
