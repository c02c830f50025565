#pragma once

#include <cstdint>
#include <functional>

namespace Tovi {

class FrameworkElement;
class InputElement;
class ThreadContext;

// The focus-navigation requests a framework element answers (one byte on
// the command parameter).
enum FocusRequest : int {
  kFocusLeft = 1,
  kFocusUp = 2,
  kFocusRight = 3,
  kFocusDown = 4,
  kFocusPreviousTab = 7,
  kFocusNextTab = 8,
  kFocusFirstDescendant = 9,
  kFocusAncestor = 10,
  kFocusPreviousWindow = 11,
  kFocusNextWindow = 12,
  kFocusSelfOrDescendant = 13,
  kFocusSelfOrDescendantAlt = 14,
  kFocusSelfRequest = 15,
};

// One candidate of a directional move, in whole desktop pixels: the
// origin's key point and navigation point, the candidate's key point,
// navigation point and visible rectangle, and the direction's signs.
struct NavigationRecord {
  std::int32_t originKeyX = 0;
  std::int32_t originKeyY = 0;
  std::int32_t originX = 0;
  std::int32_t originY = 0;
  std::int32_t candidateKeyX = 0;
  std::int32_t candidateKeyY = 0;
  std::int32_t candidateX = 0;
  std::int32_t candidateY = 0;
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
  std::int32_t sx = 0;
  std::int32_t sy = 0;
};

// How far a candidate lies from the origin in the move's direction: -1
// when it is not ahead, 0 when both share the navigation point, else
// (64 x sideways^2 + along^2) / 16 within [1, INT32_MAX]. Sideways offset
// weighs eight times the distance along the move, and a candidate whose
// span covers the origin's key line has no sideways offset.
std::int32_t ScoreCandidate(const NavigationRecord& record);

// The keyboard anchor's side of navigation. The anchor element installs
// these in the thread's context; until it does, the anchor counts as shown
// (keys move the focus at once) and the focused element is the anchored one.
struct FocusAnchorHooks {
  std::function<bool()> isAnchorShown;
  // Hides the mouse pointer and shows the anchor.
  std::function<void()> showAnchor;
  std::function<InputElement*()> anchoredElement;
  // Keyboard focus moved from `previous` (may be null) to `next`: the
  // anchor follows whatever took the focus, not only what a keyboard
  // front focused.
  std::function<void(InputElement* previous, InputElement* next)> focusMoved;
};

// Replaces the thread's hooks (an empty set removes them).
void InstallFocusAnchorHooks(ThreadContext& context, FocusAnchorHooks hooks);

// Whether an anchor element has installed its hooks and is shown; unlike
// navigation's view, no anchor element means no anchor.
bool IsKeyboardAnchorShown();

// Tells the thread's anchor hooks that keyboard focus moved.
void NotifyFocusMoved(InputElement* previous, InputElement* next);

// Where the focus goes for a request, worked out over the logical tree.
// An element can take the focus when it is input-enabled, focusable and a
// tab stop. Tab order is the logical order of the children sorted by
// `GetTabIndex` (stable).
class FocusNavigation {
 public:
  // The element a request focuses, or null. Arrow and tab requests made
  // while the anchor is hidden only show it.
  static InputElement* PredictFocus(FrameworkElement& element, int request, bool wrap);

  static bool CanTakeFocus(const FrameworkElement& element);
  // The first child in tab order (reversed for "previous") that can take
  // the focus, else the first such element inside a child; hidden
  // children are passed over.
  static FrameworkElement* FindFirstFocusable(const FrameworkElement& element, int request);
  // The same after `after` (null: from the start); null when `after` is
  // not a child.
  static FrameworkElement* FindNextFocusable(const FrameworkElement& element, int request,
                                             const FrameworkElement* after);
  // The next element in tab order inside the element's navigation scope,
  // walking out through its ancestors.
  static FrameworkElement* FindNextInAncestors(const FrameworkElement& element, int request);
  // The same, wrapping to the start of the navigation scope.
  static FrameworkElement* FindNextInTabOrder(const FrameworkElement& element, int request);
  // The window before or after the element's own among the desktop's.
  static FrameworkElement* FindOtherWindow(const FrameworkElement& element, int request);
  // The nearest visible ancestor below the desktop root that can take the
  // focus and is not a focus scope.
  static FrameworkElement* FindFocusableAncestor(const FrameworkElement& element);
  // The best-scoring element in the direction among the siblings of
  // `element` (searching inside containers that cannot take the focus),
  // then among its ancestors' siblings; a "Cycle" panel wraps around.
  static FrameworkElement* FindDirectional(const FrameworkElement& element, int request,
                                           const FrameworkElement& origin, bool wrap);
  // A mouse click's focus at `element`.
  static void FocusOnClick(FrameworkElement& element);
};

}  // namespace Tovi
