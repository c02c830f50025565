// Focus navigation over the logical tree: directional moves scored by
// distance, tab order, window cycling, fallbacks for an element that loses
// the right to hold the focus, and the focus a mouse click gives.

#include "Component/source/Tovi/FocusNavigation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "Component/source/Tovi/Common.h"
#include "Component/source/Tovi/FocusManager.h"
#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "Component/source/Tovi/ThreadContextSlot.h"

namespace Tovi {

namespace {

constexpr std::string_view kDirectionalModeName = "KeyboardNavigation.DirectionalNavigation";
constexpr const char* kCycleText = "Cycle";

// The score's weighting: sideways offset squared counts 64 times, and the
// sum is scaled down by 16 (a logical shift by 4).
constexpr std::int64_t kSidewaysWeight = 64;
constexpr unsigned kScoreShift = 4;
constexpr std::int32_t kNoScore = std::numeric_limits<std::int32_t>::max();

// Key points sit a quarter (and three quarters) into the element.
constexpr unsigned kQuarterShift = 2;
constexpr std::int32_t kThreeQuarters = 3;

// The thread's anchor hooks.
class FocusNavigationSlot final : public ThreadContextSlot {
 public:
  void MergeFrom(ThreadContextSlot&) override {}
  FocusAnchorHooks hooks;
};

const FocusAnchorHooks* FindAnchorHooks() {
  ThreadContext* context = ThreadContext::Get();
  if (context == nullptr) {
    return nullptr;
  }
  auto* slot = static_cast<FocusNavigationSlot*>(context->GetSlot(ThreadContextSlotId::kAnchor));
  return slot != nullptr ? &slot->hooks : nullptr;
}

bool IsAnchorShown() {
  const FocusAnchorHooks* hooks = FindAnchorHooks();
  return hooks == nullptr || !hooks->isAnchorShown || hooks->isAnchorShown();
}

void ShowAnchor() {
  const FocusAnchorHooks* hooks = FindAnchorHooks();
  if (hooks != nullptr && hooks->showAnchor) {
    hooks->showAnchor();
  }
}

InputElement* AnchoredElement() {
  const FocusAnchorHooks* hooks = FindAnchorHooks();
  if (hooks != nullptr && hooks->anchoredElement) {
    return hooks->anchoredElement();
  }
  return InputElement::GetFocusedElement();
}

bool IsDesktopRoot(const FrameworkElement* element) {
  return element != nullptr && static_cast<const InputElement*>(element) == InputElement::GetDesktopRoot();
}

bool IsArrowRequest(int request) {
  return request >= kFocusLeft && request <= kFocusDown;
}

// Whether the request waits for the anchor to show first.
bool NeedsAnchor(int request) {
  return IsArrowRequest(request) || request == kFocusPreviousTab || request == kFocusNextTab ||
         request == kFocusSelfOrDescendant || request == kFocusSelfOrDescendantAlt;
}

int OppositeDirection(int request) {
  // 1 <-> 3, 2 <-> 4.
  return request <= kFocusUp ? request + 2 : request - 2;
}

// Float to whole pixels toward zero; values out of range saturate and a
// NaN counts as 0, so a broken layout cannot make the conversion undefined.
std::int32_t ToWholePixels(float value) {
  if (std::isnan(value)) {
    return 0;
  }
  constexpr float kLow = static_cast<float>(std::numeric_limits<std::int32_t>::min());
  constexpr float kHigh = 2147483520.0f;  // the largest float below 2^31
  return static_cast<std::int32_t>(std::clamp(value, kLow, kHigh));
}

// Floor of a quarter (an arithmetic shift).
std::int32_t FloorQuarter(std::int32_t value) {
  return value >> kQuarterShift;
}

Point DesktopOffsetOf(const Media::Visual& visual) {
  Point offset;
  for (const Media::Visual* at = &visual; at != nullptr; at = at->GetVisualParent()) {
    offset.x += at->GetVisualOffset().x;
    offset.y += at->GetVisualOffset().y;
  }
  return offset;
}

// The children in tab order: ascending `GetTabIndex`, equal keys in
// logical order; reversed when walking backwards.
std::vector<FrameworkElement*> ChildrenInTabOrder(const FrameworkElement& element, bool reverse) {
  const FrameworkElement::LogicalChildList& children = element.GetLogicalChildVector();
  std::vector<FrameworkElement*> order(children.begin(), children.end());
  std::stable_sort(order.begin(), order.end(), [](const FrameworkElement* a, const FrameworkElement* b) {
    return a->GetTabIndex() < b->GetTabIndex();
  });
  if (reverse) {
    std::reverse(order.begin(), order.end());
  }
  return order;
}

// The first child from `order[start]` on that can take the focus, else the
// first such element inside a child.
FrameworkElement* FirstFocusableFrom(const std::vector<FrameworkElement*>& order, std::size_t start,
                                     int request) {
  for (std::size_t index = start; index < order.size(); ++index) {
    FrameworkElement* child = order[index];
    if (child == nullptr || !child->IsVisible()) {
      continue;
    }
    // A named target need not be a tab stop itself: the element naming it
    // is the stop.
    if (FrameworkElement* target = child->GetTabTarget(request);
        target != nullptr && target->IsInputEnabled() && target->IsFocusable() && target->IsVisible()) {
      return target;
    }
    if (FocusNavigation::CanTakeFocus(*child)) {
      return child;
    }
    if (FrameworkElement* inner = FocusNavigation::FindFirstFocusable(*child, request)) {
      return inner;
    }
  }
  return nullptr;
}

// "Cycle" on the element's own directional-navigation setting.
bool CyclesDirectionally(const FrameworkElement& element) {
  ThreadContext* context = ThreadContext::Get();
  if (context == nullptr || !context->HasAttachedValue(element, kDirectionalModeName)) {
    return false;
  }
  Yorb::Misc::Utf8String text;
  return context->GetAttachedValueAsString(element, kDirectionalModeName, text, kReadOwn) &&
         EqualsNoCase(text.GetBuffer(), kCycleText);
}

// One directional search: the origin's points are worked out once and
// every candidate list (the siblings, then the children of containers
// that cannot take the focus) is scored against them.
class DirectionalSearch {
 public:
  DirectionalSearch(int request, const FrameworkElement& origin, const Media::Visual* clip)
      : origin_(origin), clip_(clip), anchored_(AnchoredElement()) {
    sx_ = request == kFocusLeft ? -1 : (request == kFocusRight ? 1 : 0);
    sy_ = request == kFocusUp ? -1 : (request == kFocusDown ? 1 : 0);
    const Point point = origin.GetNavigationPoint(false);
    const Point offset = DesktopOffsetOf(origin);
    originX_ = ToWholePixels(point.x + offset.x);
    originY_ = ToWholePixels(point.y + offset.y);
    const RectTemplate<float> clipped = origin.GetBoundsRect(true);
    const std::int32_t width = ToWholePixels(clipped.width);
    const std::int32_t height = ToWholePixels(clipped.height);
    originKeyX_ = sx_ > 0 ? originX_ + kThreeQuarters * FloorQuarter(width) : originX_;
    originKeyY_ = originY_ + sy_ * FloorQuarter(height);
  }

  FrameworkElement* Search(std::span<FrameworkElement* const> candidates) const {
    std::int32_t best = kNoScore;
    FrameworkElement* result = nullptr;
    // Ties: moving right or down keeps the later child, left or up the
    // earlier; at the origin's own navigation point only the children on
    // the move's side of the origin in list order count.
    const std::int32_t tie = sx_ + sy_;
    std::int32_t flip = tie;
    for (FrameworkElement* candidate : candidates) {
      if (candidate == &origin_) {
        flip = -flip;
        continue;
      }
      if (candidate == nullptr || !candidate->IsVisible()) {
        continue;
      }
      NavigationRecord record;
      if (!Describe(*candidate, record)) {
        continue;
      }
      const std::int32_t score = ScoreCandidate(record);
      if (score < 0 || (score == 0 && flip < 0) || score > best || (score == best && tie < 0)) {
        continue;
      }
      FrameworkElement* answer = candidate;
      if (!FocusNavigation::CanTakeFocus(*candidate)) {
        answer = Search(candidate->GetLogicalChildVector());
        if (answer == nullptr || static_cast<InputElement*>(answer) == anchored_) {
          continue;
        }
      }
      best = score;
      result = answer;
    }
    return result;
  }

 private:
  // The candidate's points and visible rectangle; false when the
  // candidate cannot score: it is behind the origin (the score's first
  // test, made before the costlier visible rectangle), or nothing of it
  // shows. The bounds are read once: the navigation point is their left
  // edge halfway down, and only a move that needs the candidate's extent
  // for its key point reads the clipped bounds.
  bool Describe(const FrameworkElement& candidate, NavigationRecord& record) const {
    const RectTemplate<float> bounds = candidate.GetBoundsRect(false);
    const Point offset = DesktopOffsetOf(candidate);
    record.originKeyX = originKeyX_;
    record.originKeyY = originKeyY_;
    record.originX = originX_;
    record.originY = originY_;
    record.sx = sx_;
    record.sy = sy_;
    record.candidateX = ToWholePixels(bounds.x + offset.x);
    record.candidateY = ToWholePixels(bounds.height * 0.5f + offset.y);
    record.candidateKeyX = record.candidateX;
    record.candidateKeyY = record.candidateY;
    if (sx_ < 0 || sy_ != 0) {
      const RectTemplate<float> clipped = candidate.GetBoundsRect(true);
      if (sx_ < 0) {
        record.candidateKeyX += kThreeQuarters * FloorQuarter(ToWholePixels(clipped.width));
      }
      record.candidateKeyY -= sy_ * FloorQuarter(ToWholePixels(clipped.height));
    }
    const bool samePoint = record.candidateX == originX_ && record.candidateY == originY_;
    const std::int64_t ahead =
        static_cast<std::int64_t>(sx_) * (static_cast<std::int64_t>(record.candidateKeyX) - originKeyX_) +
        static_cast<std::int64_t>(sy_) * (static_cast<std::int64_t>(record.candidateKeyY) - originKeyY_);
    if (!samePoint && ahead < 1) {
      return false;
    }
    const RectTemplate<float> visible = IntersectRects(bounds, candidate.GetVisibleRect(clip_, false));
    if (visible.width <= 0.0f || visible.height <= 0.0f) {
      return false;
    }
    record.left = ToWholePixels(visible.x + offset.x);
    record.top = ToWholePixels(visible.y + offset.y);
    record.right = ToWholePixels(visible.x + visible.width + offset.x);
    record.bottom = ToWholePixels(visible.y + visible.height + offset.y);
    return true;
  }

  const FrameworkElement& origin_;
  const Media::Visual* clip_;
  const InputElement* anchored_;
  std::int32_t sx_ = 0;
  std::int32_t sy_ = 0;
  std::int32_t originX_ = 0;
  std::int32_t originY_ = 0;
  std::int32_t originKeyX_ = 0;
  std::int32_t originKeyY_ = 0;
};

}  // namespace

std::int32_t ScoreCandidate(const NavigationRecord& r) {
  if (r.candidateX == r.originX && r.candidateY == r.originY) {
    return 0;
  }
  // 64-bit differences: whole-pixel coordinates may span the full range.
  const std::int64_t dx = static_cast<std::int64_t>(r.candidateKeyX) - r.originKeyX;
  const std::int64_t dy = static_cast<std::int64_t>(r.candidateKeyY) - r.originKeyY;
  if (r.sx * dx + r.sy * dy < 1) {
    return -1;
  }
  std::int64_t primary = 0;
  std::int64_t secondary = 0;
  if (r.sx != 0) {
    primary = dx;
    secondary = (r.originKeyY > r.top && r.originKeyY < r.bottom) ? 0 : dy;
  } else {
    primary = dy;
    secondary = (r.originKeyX > r.left && r.originKeyX < r.right) ? 0 : dx;
  }
  // Each square is below 2^64 / 64 only for differences under 2^29; wider
  // ones saturate, which the limit below would reach anyway.
  constexpr std::uint64_t kLimit = static_cast<std::uint64_t>(kNoScore);
  constexpr std::int64_t kSafe = std::int64_t{1} << 28;
  if (primary > kSafe || primary < -kSafe || secondary > kSafe || secondary < -kSafe) {
    return kNoScore;
  }
  const std::uint64_t sum =
      static_cast<std::uint64_t>(kSidewaysWeight * secondary * secondary + primary * primary);
  const std::uint64_t score = std::min(sum >> kScoreShift, kLimit);
  return std::max<std::int32_t>(static_cast<std::int32_t>(score), 1);
}

void InstallFocusAnchorHooks(ThreadContext& context, FocusAnchorHooks hooks) {
  if (!hooks.isAnchorShown && !hooks.showAnchor && !hooks.anchoredElement && !hooks.focusMoved) {
    context.SetSlot(ThreadContextSlotId::kAnchor, nullptr);
    return;
  }
  auto slot = std::make_unique<FocusNavigationSlot>();
  slot->hooks = std::move(hooks);
  context.SetSlot(ThreadContextSlotId::kAnchor, std::move(slot));
}

bool IsKeyboardAnchorShown() {
  const FocusAnchorHooks* hooks = FindAnchorHooks();
  return hooks != nullptr && hooks->isAnchorShown && hooks->isAnchorShown();
}

void NotifyFocusMoved(InputElement* previous, InputElement* next) {
  const FocusAnchorHooks* hooks = FindAnchorHooks();
  if (hooks != nullptr && hooks->focusMoved) {
    hooks->focusMoved(previous, next);
  }
}

bool FocusNavigation::CanTakeFocus(const FrameworkElement& element) {
  return element.IsInputEnabled() && element.IsFocusable() && element.IsTabStop();
}

InputElement* FocusNavigation::PredictFocus(FrameworkElement& element, int request, bool wrap) {
  if (NeedsAnchor(request) && !IsAnchorShown()) {
    // The first key press only switches from the mouse to the anchor.
    ShowAnchor();
    return nullptr;
  }
  switch (request) {
    case kFocusLeft:
    case kFocusUp:
    case kFocusRight:
    case kFocusDown:
      return FindDirectional(element, request, element, wrap);
    case kFocusPreviousTab:
    case kFocusNextTab:
      return FindNextInTabOrder(element, request);
    case kFocusFirstDescendant:
      return FindFirstFocusable(element, request);
    case kFocusAncestor:
      return FindFocusableAncestor(element);
    case kFocusPreviousWindow:
    case kFocusNextWindow:
      return FindOtherWindow(element, request);
    case kFocusSelfOrDescendant:
    case kFocusSelfOrDescendantAlt:
      if (!element.IsVisible()) {
        return nullptr;
      }
      return CanTakeFocus(element) ? &element : FindFirstFocusable(element, request);
    case kFocusSelfRequest: {
      if (!element.IsVisible()) {
        return nullptr;
      }
      if (CanTakeFocus(element)) {
        return &element;
      }
      if (FrameworkElement* inner = FindFirstFocusable(element, request)) {
        return inner;
      }
      if (FrameworkElement* ancestor = FindFocusableAncestor(element)) {
        return ancestor;
      }
      // The desktop takes the focus itself when nothing else can.
      return InputElement::GetDesktopRoot();
    }
    default:
      return nullptr;
  }
}

FrameworkElement* FocusNavigation::FindFirstFocusable(const FrameworkElement& element, int request) {
  return FirstFocusableFrom(ChildrenInTabOrder(element, request == kFocusPreviousTab), 0, request);
}

FrameworkElement* FocusNavigation::FindNextFocusable(const FrameworkElement& element, int request,
                                                     const FrameworkElement* after) {
  const std::vector<FrameworkElement*> order = ChildrenInTabOrder(element, request == kFocusPreviousTab);
  std::size_t start = 0;
  if (after != nullptr) {
    const auto found = std::find(order.begin(), order.end(), after);
    if (found == order.end()) {
      return nullptr;
    }
    start = static_cast<std::size_t>(found - order.begin()) + 1;
  }
  return FirstFocusableFrom(order, start, request);
}

FrameworkElement* FocusNavigation::FindNextInAncestors(const FrameworkElement& element, int request) {
  // An ancestor that names its tab target is one stop: a tab from anywhere
  // inside it goes on from the outermost such ancestor, not to its other
  // parts nor to itself.
  const FrameworkElement* at = &element;
  const DependencyObject* scope = element.GetNavigationScope();
  for (const FrameworkElement* up = element.GetLogicalParent();
       up != nullptr && static_cast<const DependencyObject*>(up) != scope; up = up->GetLogicalParent()) {
    if (up->GetTabTarget(request) != nullptr) {
      at = up;
    }
  }
  while (true) {
    FrameworkElement* parent = at->GetLogicalParent();
    if (parent == nullptr) {
      return nullptr;
    }
    if (FrameworkElement* next = FindNextFocusable(*parent, request, at)) {
      return next;
    }
    // The walk ends at the navigation scope: neither the scope itself nor
    // anything outside it is next. The scope's own children are still
    // searched first, so an element placed straight in a window moves on
    // to its siblings.
    if (static_cast<const DependencyObject*>(parent) == at->GetNavigationScope()) {
      return nullptr;
    }
    if (CanTakeFocus(*parent)) {
      return parent;
    }
    at = parent;
  }
}

FrameworkElement* FocusNavigation::FindNextInTabOrder(const FrameworkElement& element, int request) {
  if (FrameworkElement* next = FindNextInAncestors(element, request)) {
    return next;
  }
  // Past the last element the order starts again inside the same scope.
  auto* scope = dynamic_cast<FrameworkElement*>(element.GetNavigationScope());
  return scope != nullptr ? FindNextFocusable(*scope, request, nullptr) : nullptr;
}

FrameworkElement* FocusNavigation::FindOtherWindow(const FrameworkElement& element, int request) {
  auto* scope = dynamic_cast<FrameworkElement*>(element.GetNavigationScope());
  auto* root = dynamic_cast<FrameworkElement*>(InputElement::GetDesktopRoot());
  if (scope == nullptr || root == nullptr) {
    return nullptr;
  }
  const std::vector<FrameworkElement*> order = ChildrenInTabOrder(*root, request == kFocusPreviousWindow);
  const auto found = std::find(order.begin(), order.end(), scope);
  if (found != order.end()) {
    if (FrameworkElement* next =
            FirstFocusableFrom(order, static_cast<std::size_t>(found - order.begin()) + 1, request)) {
      return next;
    }
  }
  return FirstFocusableFrom(order, 0, request);
}

FrameworkElement* FocusNavigation::FindFocusableAncestor(const FrameworkElement& element) {
  for (FrameworkElement* at = element.GetLogicalParent(); at != nullptr && !IsDesktopRoot(at);
       at = at->GetLogicalParent()) {
    if (!FocusManager::IsFocusScope(at) && CanTakeFocus(*at) && at->IsVisible()) {
      return at;
    }
  }
  return nullptr;
}

FrameworkElement* FocusNavigation::FindDirectional(const FrameworkElement& element, int request,
                                                   const FrameworkElement& origin, bool wrap) {
  FrameworkElement* parent = element.GetLogicalParent();
  if (parent == nullptr || !IsArrowRequest(request)) {
    return nullptr;
  }
  const Media::Visual* clip = parent->GetIsScrollContentPanel() ? parent : nullptr;
  if (FrameworkElement* found =
          DirectionalSearch(request, origin, clip).Search(parent->GetLogicalChildVector())) {
    return found;
  }
  const bool cycle = CyclesDirectionally(*parent);
  if (wrap && cycle) {
    // The farthest element the other way: keep stepping back until no
    // element is left. Each step only visits an element once, so elements
    // sharing a navigation point cannot keep the walk going.
    const int opposite = OppositeDirection(request);
    std::vector<const FrameworkElement*> visited{&origin};
    FrameworkElement* last = nullptr;
    const FrameworkElement* current = &origin;
    while (FrameworkElement* step = FindDirectional(*current, opposite, *current, false)) {
      if (std::find(visited.begin(), visited.end(), step) != visited.end()) {
        break;
      }
      visited.push_back(step);
      last = step;
      current = step;
    }
    return last;
  }
  if (cycle) {
    return nullptr;
  }
  FrameworkElement* grandparent = parent->GetLogicalParent();
  if (!IsDesktopRoot(grandparent) &&
      ((wrap && FocusManager::IsFocusScope(parent)) || !parent->IsFocusable() || !parent->IsTabStop())) {
    return FindDirectional(*parent, request, origin, wrap);
  }
  return nullptr;
}

void FocusNavigation::FocusOnClick(FrameworkElement& element) {
  InputElement* const root = InputElement::GetDesktopRoot();
  if (static_cast<InputElement*>(&element) == root) {
    element.Focus();
    return;
  }
  // A window hands the click's focus to the element it would focus itself.
  auto focusPrediction = [root](FrameworkElement& source) {
    InputElement* target = source.PredictFocus(kFocusSelfRequest);
    if (target != nullptr && target != root) {
      target->Focus();
    }
  };
  if (FrameworkElement::IsWindow(&element)) {
    focusPrediction(element);
    return;
  }
  if (element.IsInputEnabled() && element.IsFocusable()) {
    if (element.IsTabStop()) {
      element.Focus();
    } else if (InputElement* inner = element.PredictFocus(kFocusFirstDescendant)) {
      inner->Focus();
    } else if (InputElement* ancestor = element.PredictFocus(kFocusAncestor)) {
      ancestor->Focus();
    }
    return;
  }
  if (InputElement* ancestor = element.PredictFocus(kFocusAncestor)) {
    ancestor->Focus();
    return;
  }
  auto* scope = dynamic_cast<FrameworkElement*>(element.GetNavigationScope());
  if (scope != nullptr && scope->IsInputEnabled() && scope->IsFocusable()) {
    focusPrediction(*scope);
  }
}

}  // namespace Tovi
