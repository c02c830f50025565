#pragma once

#include <cstdint>

namespace Tovi {

class Object;
class UIElement;

// The frame loop gives up after this many passes that still found work.
inline constexpr int kMaxFramePasses = 1000;

// All deferred work of the calling UI thread: timers, then passes of
// deletions, initialisation, the host's frame hook, styles, window
// locations, size queues, measure, arrange and scroll information until a
// pass finds nothing to do (or the give-up), then fonts, the keyboard
// anchor and the timers once more. Answers the number of passes run;
// kMaxFramePasses means the loop gave up and cleared the measure, arrange
// and child-size queues.
int UpdateFrame();
// The desktop's per-tick update: UpdateFrame with the update depth raised,
// then the markup loader's finished results. `time` is not used.
void UpdateDesktopFrame(float time);
// Draws the queued elements: each gets its drawing context (made when
// needed), OnRender and Close. Elements queued meanwhile wait for the next
// call.
void RenderQueuedVisuals();

// Deletes `object` at the start of the next pass of the frame loop; an
// object is queued once. Until then UIElement::IsAlive answers false.
void DeferDelete(Object* object);
// Deletes the queued objects from the front until the queue is empty.
void ProcessDeferredDeletes();
bool IsDeferredDelete(const Object* object);

// The queues the frame pass drains, as UpdateLayout asks about them.
bool IsInMeasureQueue(const UIElement& element);
bool IsInArrangeQueue(const UIElement& element);
bool IsInRenderQueue(const UIElement& element);

}  // namespace Tovi
