// The framework element's skin: style application through the style sets,
// the skin parts' size and padding, the skin state, and the skin values the
// host's drawing context is told.

#include <algorithm>
#include <mutex>

#include "Component/source/Tovi/Common.h"
#include "Component/source/Tovi/DrawingContext.h"
#include "Component/source/Tovi/ElementStyle.h"
#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/LogicalTreeHelper.h"
#include "Component/source/Tovi/StyleTable.h"
#include "Component/source/Tovi/ThreadContext.h"

namespace Tovi {

namespace {

std::string_view View(const Yorb::Misc::Utf8String& text) {
  return {text.GetBuffer(), static_cast<std::size_t>(text.GetByteLength())};
}

bool IsZero(const Thickness& thickness) {
  return thickness == Thickness{};
}

// The skin of a style says whether the element picks its own state and
// parts; a style that cannot say lets it.
constexpr std::string_view kAutoSetSkinName = "ToviIsAutoSetSkin";

}  // namespace

// --- style application ---

void FrameworkElement::QueueStyleApplication() {
  InstallThreadContext().GetStyleQueue().Push(*this);
}

void FrameworkElement::ProcessStyleQueue() {
  StyleQueue& queue = InstallThreadContext().GetStyleQueue();
  // Taken one at a time from the front: applying a style may queue other
  // elements (or destroy them, which takes them out).
  while (!queue.empty()) {
    FrameworkElement& element = queue.TakeFront();
    element.ApplyStyle();
    element.ReleaseStyleSet();
  }
}

void FrameworkElement::LoadStyleSet() {
  const Yorb::Misc::Utf8String& file = GetToviStyleFile();
  if (file.GetByteLength() == 0) {
    return;
  }
  ThreadContext* context = ThreadContext::Get();
  StyleSetLoader* loader = context != nullptr ? context->GetStyleSetLoader() : nullptr;
  if (loader != nullptr) {
    styleSet_ = loader->Load(View(file));
  }
}

void FrameworkElement::ReleaseStyleSet() {
  styleSet_.reset();
}

void FrameworkElement::ApplyStyle() {
  // The set is let go after each application; a later change of the
  // element's style names loads it again, so the skin size follows them.
  if (styleSet_ == nullptr) {
    LoadStyleSet();
  }
  if (styleSet_ == nullptr) {
    return;
  }
  SetSkinSize(Size{});
  StyleLookupResult result;
  if (!StyleTable::Find(styleSet_.get(), View(GetToviSkinDirect()), View(GetToviStyleControlName()),
                        View(GetToviStyle()), result)) {
    return;
  }
  SkinPartSlots parts{};
  for (std::size_t i = 0; i < kSkinPartSlotCount; ++i) {
    parts[i] = styleSet_->AsSkinPart(result.Skin(i));
  }
  ApplySkinParts(parts);
  const bool focusPart = result.Skin(static_cast<std::size_t>(SkinState::kFocused)) != kMissingSkin;
  frameworkFlags_ = focusPart ? (frameworkFlags_ | kHasFocusPart)
                              : static_cast<std::uint8_t>(frameworkFlags_ & ~kHasFocusPart);
}

void FrameworkElement::ApplySkinParts(const SkinPartSlots& parts) {
  Size size = skinBaseSize_;
  Thickness padding{};
  if (GetToviSkinIsVisible()) {
    bool paddingTaken = false;
    for (const SkinPart* part : parts) {
      if (part == nullptr) {
        continue;
      }
      if (!paddingTaken && !IsZero(part->padding)) {
        padding = part->padding;
        paddingTaken = true;
      }
      bool unusual = false;
      const Size extent = MeasureSkinPart(*part, styleSet_.get(), unusual, &skinPlayback_);
      if (unusual && !unusualSkinPieces_) {
        unusualSkinPieces_ = true;
        ReportDebug(__FILE__, __LINE__, "Tovi", __func__,
                    "a skin part has piece counts the sizing does not know");
      }
      size = Size{std::max(size.width, extent.width), std::max(size.height, extent.height)};
    }
  } else {
    size = Size{};
  }
  SetSkinSize(size);
  SetSkinPadding(padding);
}

void FrameworkElement::ApplyStyleMarkup() {
  if (elementStyle_ != nullptr) {
    elementStyle_->ApplyMarkup(*this);
  }
}

void FrameworkElement::OnInitialized() {
  UIElement::OnInitialized();
  ApplyStyleMarkup();
}

void FrameworkElement::ApplyTemplateTree() {
  ApplyStyleMarkup();
  LogicalTreeHelper children(*this);
  while (children.MoveNext()) {
    if (FrameworkElement* child = children.Current()) {
      child->ApplyTemplateTree();
    }
  }
}

// --- skin state ---

bool FrameworkElement::MayChooseOwnSkin() const {
  const DependencyObject* style = GetStyle();
  if (style == nullptr) {
    return true;
  }
  Yorb::Misc::Utf8String text;
  if (!style->GetValueAsString(kAutoSetSkinName, text)) {
    return true;
  }
  return ParseBoolean(text.GetBuffer());
}

void FrameworkElement::UpdateSkinStatus(std::int32_t request) {
  if (!MayChooseOwnSkin()) {
    return;
  }
  std::int32_t status = kSkinNormal;
  if (!IsInputEnabled()) {
    status = kSkinDisabled;
  } else if (request == kSkinReserved) {
    status = kSkinReserved;
  } else if (IsPressed()) {
    status = kSkinPressed;
  } else if (HasFocusSkin() && IsKeyboardFocusWithin()) {
    status = kSkinFocused;
  } else if (QueryIsAnchorWithin()) {
    status = kSkinAnchored;
  } else if (IsMouseOver()) {
    status = kSkinHover;
  }
  skinStatus_.Set(status, Local);
}

void FrameworkElement::SetPressed(bool pressed) {
  frameworkFlags_ =
      pressed ? (frameworkFlags_ | kPressed) : static_cast<std::uint8_t>(frameworkFlags_ & ~kPressed);
  UpdateSkinStatus(GetToviSkinStatus());
}

// --- drawing contexts ---

DrawingContext* FrameworkElement::LiveDrawingContext() {
  return HasDrawingContext() ? GetDrawingContext() : nullptr;
}

void FrameworkElement::PushSkinValue(PropertyId id) {
  DrawingContext* context = LiveDrawingContext();
  if (context == nullptr) {
    return;
  }
  switch (id) {
    case kToviSkinStatusId:
      context->SetSkinStatus(GetToviSkinStatus());
      break;
    case kToviImagePartsIndexId:
      context->SetImagePartsIndex(GetToviImagePartsIndex());
      break;
    case kToviStyleControlNameId:
      context->SetStyleControlName(View(GetToviStyleControlName()));
      break;
    case kToviStyleFileId:
      context->SetStyleFile(View(GetToviStyleFile()));
      break;
    case kToviStyleId:
      context->SetStyle(View(GetToviStyle()));
      break;
    case kToviSkinDirectId:
      context->SetSkinDirect(View(GetToviSkinDirect()));
      break;
    case kToviSkinIsVisibleId:
      context->SetSkinVisible(GetToviSkinIsVisible());
      break;
    default:
      break;
  }
}

void FrameworkElement::OnDrawingContextAttached(DrawingContext* context, DrawingContext* previous) {
  if (context != nullptr) {
    context->SetBounds(RectTemplate<float>{0.0f, 0.0f, GetActualWidth(), GetActualHeight()});
    if (GetToviStyleControlName().GetByteLength() != 0) {
      const auto isSet = [this](PropertyId id) { return (GetPropertyState(id) & kStateModified) != 0; };
      if (GetToviStyle().GetByteLength() != 0) {
        context->SetStyle(View(GetToviStyle()));
      }
      if (GetToviStyleFile().GetByteLength() != 0) {
        context->SetStyleFile(View(GetToviStyleFile()));
      }
      if (isSet(kToviStyleControlNameId) &&
          (GetPropertyState(kToviStyleControlNameId) & kStateInherited) == 0) {
        context->SetStyleControlName(View(GetToviStyleControlName()));
      }
      if (isSet(kToviImagePartsIndexId) && MayChooseOwnSkin()) {
        context->SetImagePartsIndex(GetToviImagePartsIndex());
      }
      if (isSet(kToviSkinDirectId)) {
        context->SetSkinDirect(View(GetToviSkinDirect()));
      }
      if (isSet(kToviSkinStatusId)) {
        context->SetSkinStatus(GetToviSkinStatus());
      }
      if (isSet(kToviSkinIsVisibleId)) {
        context->SetSkinVisible(GetToviSkinIsVisible());
      }
    }
  }
  UIElement::OnDrawingContextAttached(context, previous);
}

void FrameworkElement::UpdateLogicalContextLink() {
  DrawingContext* context = LiveDrawingContext();
  if (context == nullptr) {
    return;
  }
  DrawingContext* parentContext = nullptr;
  if (parent_ != nullptr && parent_ != GetVisualParent()) {
    parentContext = parent_->LiveDrawingContext();
  }
  context->SetLogicalParent(parentContext);
}

void FrameworkElement::OnDrawingContextCreated(DrawingContext* context) {
  UpdateLogicalContextLink();
  const LogicalChildList children = children_;
  for (FrameworkElement* child : children) {
    if (child->GetVisualParent() != this) {
      child->UpdateLogicalContextLink();
    }
  }
  UIElement::OnDrawingContextCreated(context);
}

void FrameworkElement::OnVisualParentChanged(Media::Visual* oldParent, Media::Visual* newParent) {
  UpdateLogicalContextLink();
  frameworkFlags_ = static_cast<std::uint8_t>(frameworkFlags_ & ~kPressed);
  UIElement::OnVisualParentChanged(oldParent, newParent);
}

}  // namespace Tovi
