#pragma once

#include <memory>
#include <vector>

#include "Component/source/Tovi/ContentObject.h"
#include "Component/source/Tovi/Controls/Control.h"
#include "Component/source/Tovi/Markup/IAddChild.h"

namespace Tovi::Controls {

class ContentLabel;
class ContentPresenter;
class DataTemplate;

// The base of controls that show one piece of content, an element or a
// text. A text is shown by a ContentLabel the control makes on the first
// text and keeps; an element goes to the ContentPresenter of the control's
// template whose source is "Content" (the control builds a template of one
// such presenter itself).
class ContentControl : public Control, public Markup::IAddChild {
 public:
  static constexpr std::int32_t kContentId = 0;
  static constexpr std::int32_t kContentTemplateId = 1;

  // The content alignments a derived control starts with, as its own local
  // values.
  struct ContentAlignments {
    HorizontalAlignment horizontal;
    VerticalAlignment vertical;
  };

  ContentControl() : ContentControl(nullptr) {}
  ~ContentControl() override;

  static const DependencyPropertyInfoBase& BuildTable(StartupList& list, PropertyRegistry& registry);

  const ContentObject& GetContent() const { return content_; }
  DataTemplate* GetContentTemplate() const { return contentTemplate_.get(); }
  ContentLabel* GetContentLabel() const { return label_; }
  // The presenters below a content control show its content, not that of
  // a control further up.
  bool IsContentControl() const override { return true; }

  // The content as an element, not owned / owned by the presenter.
  void SetContent(UIElement* element, bool notify = true);
  void SetContentOwned(UIElement* element, bool notify = true);
  void SetContentText(const Yorb::Misc::Utf8String& text, bool notify = true);
  void SetContentObject(const ContentObject& value, bool notify = true);

  // The content control that shows `element`, or null.
  static ContentControl* GetContentOwner(const UIElement* element);
  // That control's content becomes null (owned form); nothing when no
  // control shows the element.
  static void ReleaseContentOwner(const UIElement* element);

  // Markup children: the element operations set the content only while no
  // ContentTemplate is set; a text always sets the content text.
  bool AddChild(UIElement* element) override;
  void AddChildUnowned(UIElement* element) override;
  void AddText(const Yorb::Misc::Utf8String& text) override;

  // The content text, or the empty text.
  const Yorb::Misc::Utf8String& GetCategoryName() const override;
  const char* GetContentPropertyName() const override { return "Content"; }
  void OnTemplateChanged(Templates::FrameworkTemplate* previous, Templates::FrameworkTemplate* next) override;
  // The control's triggers, then the ContentTemplate's, unless handled.
  void InvokeEvent(RoutedEventArgs& args) override;
  bool HearsOwnPropertyChanges() const override;

 protected:
  // Writes `start` (unless null) before the control builds its template:
  // the template's presenter then takes the values as it joins, where a
  // write after the construction hands each one down the new tree by name.
  explicit ContentControl(const ContentAlignments* start);

  // After every change of the content.
  virtual void OnContentChanged() {}

 private:
  bool GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const;
  bool SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source);
  bool SetContentTemplateName(const Yorb::Misc::Utf8String& name);
  void OnContentValueChanged();
  void PlaceContentElement(ContentPresenter& presenter);

  ContentObject content_;
  // The elements this control entered in the thread's content-owner map
  // (usually one): its destruction takes out only those of its entries,
  // instead of searching the map.
  std::vector<const UIElement*> ownerEntries_;
  std::unique_ptr<DataTemplate> contentTemplate_;
  ContentLabel* label_ = nullptr;
  // The empty category name of a control without text content.
  Yorb::Misc::Utf8String noText_;
};

}  // namespace Tovi::Controls
