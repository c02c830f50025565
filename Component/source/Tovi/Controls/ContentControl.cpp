#include "Component/source/Tovi/Controls/ContentControl.h"

#include <algorithm>
#include <map>

#include "Component/source/Tovi/Controls/ContentLabel.h"
#include "Component/source/Tovi/Controls/ContentPresenter.h"
#include "Component/source/Tovi/Controls/ControlTemplates.h"
#include "Component/source/Tovi/Controls/ControlsThreadState.h"
#include "Component/source/Tovi/CorePropertyRecords.h"

namespace Tovi::Controls {

namespace {

std::map<const UIElement*, ContentControl*>* FindOwners(bool create) {
  ControlsThreadState* state = ControlsThreadState::Find(create);
  return state == nullptr ? nullptr : &state->contentOwners;
}

}  // namespace

ContentControl::ContentControl(const ContentAlignments* start) {
  BuildTypePath<ContentControl>("ContentControl");
  AttachClassTable(ClassTable::kContentControl);
  if (start != nullptr) {
    SetHorizontalContentAlignment(start->horizontal, Local, true);
    SetVerticalContentAlignment(start->vertical, Local, true);
  }
  SetTemplate(std::make_unique<ControlTemplate>(this, new ContentPresenter()), Local, true);
}

ContentControl::~ContentControl() {
  if (auto* owners = FindOwners(false)) {
    for (const UIElement* element : ownerEntries_) {
      const auto found = owners->find(element);
      if (found != owners->end() && found->second == this) {
        owners->erase(found);
      }
    }
  }
  contentTemplate_.reset();
}

const DependencyPropertyInfoBase& ContentControl::BuildTable(StartupList& list, PropertyRegistry& registry) {
  return BuildClassTable<ContentControl>(list, registry, ClassTable::kContentControl,
                                         GetContentControlRecords(), &ContentControl::GetOwnValue,
                                         &ContentControl::SetOwnValue);
}

ContentControl* ContentControl::GetContentOwner(const UIElement* element) {
  auto* owners = FindOwners(false);
  if (owners == nullptr || element == nullptr) {
    return nullptr;
  }
  const auto found = owners->find(element);
  return found == owners->end() ? nullptr : found->second;
}

void ContentControl::ReleaseContentOwner(const UIElement* element) {
  if (ContentControl* owner = GetContentOwner(element)) {
    owner->SetContentOwned(nullptr);
  }
}

void ContentControl::SetContent(UIElement* element, bool notify) {
  SetContentObject(ContentObject(element, false), notify);
}

void ContentControl::SetContentOwned(UIElement* element, bool notify) {
  SetContentObject(ContentObject(element, true), notify);
}

void ContentControl::SetContentText(const Yorb::Misc::Utf8String& text, bool notify) {
  SetContentObject(ContentObject(text), notify);
}

void ContentControl::SetContentObject(const ContentObject& value, bool notify) {
  if (content_.Equals(value)) {
    return;
  }
  content_ = value;
  if (notify) {
    OnContentValueChanged();
  }
}

void ContentControl::OnContentValueChanged() {
  if (content_.CarriesText()) {
    if (content_.GetElement() == nullptr) {
      auto* label = new ContentLabel();
      label_ = label;
      // The owned form: the presenter deletes the label with itself.
      SetContentOwned(label);
    }
    if (label_ != nullptr && content_.GetText() != nullptr) {
      label_->SetText(*content_.GetText());
    }
  }
  if (content_.CarriesElement()) {
    if (ContentPresenter* presenter = FindContentPresenter()) {
      PlaceContentElement(*presenter);
    }
    if (auto* owners = FindOwners(true)) {
      if (content_.GetPreviousElement() != nullptr &&
          content_.GetPreviousElement() != content_.GetElement()) {
        // Only this control's entry: another control that took the element
        // since keeps its own.
        const auto previous = owners->find(content_.GetPreviousElement());
        if (previous != owners->end() && previous->second == this) {
          owners->erase(previous);
        }
        std::erase(ownerEntries_, content_.GetPreviousElement());
      }
      if (content_.GetElement() != nullptr) {
        (*owners)[content_.GetElement()] = this;
        if (std::find(ownerEntries_.begin(), ownerEntries_.end(), content_.GetElement()) ==
            ownerEntries_.end()) {
          ownerEntries_.push_back(content_.GetElement());
        }
      }
    }
  }
  OnContentChanged();
}

void ContentControl::PlaceContentElement(ContentPresenter& presenter) {
  UIElement* element = content_.GetElement();
  auto* framework = dynamic_cast<FrameworkElement*>(element);
  if (element != nullptr && framework == nullptr) {
    // Only framework elements take part in the logical tree a presenter
    // places its content into.
    return;
  }
  if (presenter.GetContent() != nullptr && presenter.GetContent() == label_ && framework != label_) {
    // The presenter deletes an owned label it lets go of.
    label_ = nullptr;
  }
  presenter.SetContent(framework, content_.IsOwned());
}

void ContentControl::OnTemplateChanged(Templates::FrameworkTemplate* previous,
                                       Templates::FrameworkTemplate* next) {
  Control::OnTemplateChanged(previous, next);
  auto* element = dynamic_cast<FrameworkElement*>(content_.GetElement());
  // The new tree is a child of the control by now, the old one no more.
  ContentPresenter* presenter = next == nullptr ? nullptr : FindContentPresenter();
  if (element == nullptr || presenter == nullptr) {
    return;
  }
  const bool placed =
      element->GetLogicalParent() != nullptr && (previous == nullptr || previous->GetRoot() == nullptr ||
                                                 !previous->GetRoot()->IsLogicalDescendant(element));
  if (!placed) {
    presenter->SetContent(element, content_.IsOwned());
  }
}

bool ContentControl::AddChild(UIElement* element) {
  // A content template builds the shown content itself: nested elements are
  // declined.
  if (contentTemplate_ != nullptr || element == nullptr) {
    return false;
  }
  SetContentOwned(element);
  return true;
}

void ContentControl::AddChildUnowned(UIElement* element) {
  if (contentTemplate_ == nullptr) {
    SetContent(element);
  }
}

void ContentControl::AddText(const Yorb::Misc::Utf8String& text) {
  SetContentText(text);
}

const Yorb::Misc::Utf8String& ContentControl::GetCategoryName() const {
  return content_.GetText() != nullptr ? *content_.GetText() : noText_;
}

void ContentControl::InvokeEvent(RoutedEventArgs& args) {
  Control::InvokeEvent(args);
  // A stopped route runs no more of the control (a handler may have
  // destroyed it).
  if (args.stop || args.IsHandled() || contentTemplate_ == nullptr) {
    return;
  }
  Templates::EvaluateTriggers(contentTemplate_->GetTriggers(), *this, args);
}

bool ContentControl::HearsOwnPropertyChanges() const {
  return (contentTemplate_ != nullptr && !contentTemplate_->GetTriggers().IsEmpty()) ||
         Control::HearsOwnPropertyChanges();
}

bool ContentControl::SetContentTemplateName(const Yorb::Misc::Utf8String& name) {
  if (name.GetByteLength() == 0) {
    contentTemplate_.reset();
    SetContentOwned(nullptr);
    return true;
  }
  if (contentTemplate_ != nullptr && contentTemplate_->GetResourceName() == name) {
    return true;
  }
  contentTemplate_ = std::make_unique<DataTemplate>(this, name);
  MarkTriggerScope();
  // Its tree is built by the markup front end; until then it has no root
  // and the content is null.
  if (FrameworkElement* root = contentTemplate_->GetRoot()) {
    SetContent(root);
  } else {
    SetContentOwned(nullptr);
  }
  return true;
}

bool ContentControl::GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const {
  out.Clear();
  if (id == kContentId) {
    out = GetCategoryName();
    return true;
  }
  if (id == kContentTemplateId) {
    if (contentTemplate_ != nullptr) {
      out = contentTemplate_->GetResourceName();
    }
    return true;
  }
  return false;
}

bool ContentControl::SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source) {
  static_cast<void>(source);
  if (id == kContentId) {
    SetContentText(text);
    return true;
  }
  if (id == kContentTemplateId) {
    return SetContentTemplateName(text);
  }
  return false;
}

}  // namespace Tovi::Controls
