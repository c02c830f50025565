#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/Markup/IAddChild.h"
#include "Component/source/Tovi/PropertyPointer.h"
#include "Component/source/Tovi/PropertyValue.h"

namespace Tovi::Controls {

class DataTemplate;

// The place in a control's template where one element, its "Content", is
// shown: the element becomes its logical and visual child and is placed by
// the content alignments. An element handed over as owned is deleted with
// the presenter, or when another content replaces it; one handed over
// unowned is only detached. Templates tell presenters apart by their
// "ContentSource" (FrameworkElement::FindContentPresenter). The presenter
// itself is never hit nor focused; its content may be.
class ContentPresenter : public FrameworkElement, public Markup::IAddChild {
 public:
  static constexpr std::int32_t kContentId = 0;
  static constexpr std::int32_t kContentTemplateId = 1;
  static constexpr std::int32_t kContentSourceId = 2;
  static constexpr std::int32_t kHorizontalContentAlignmentId = 3;
  static constexpr std::int32_t kVerticalContentAlignmentId = 4;

  ContentPresenter();
  ~ContentPresenter() override;
  ContentPresenter(const ContentPresenter&) = delete;
  ContentPresenter& operator=(const ContentPresenter&) = delete;

  // Controls find the presenter that shows their content by this name.
  const Yorb::Misc::Utf8String* GetContentSourceName() const override { return &contentSource_.Get(); }

  FrameworkElement* GetContent() const { return content_.Get(); }
  bool OwnsContent() const { return owned_; }
  // Shows `element` (null: nothing), owned or not; true when the write was
  // accepted. The change handling detaches the previous content (deleting
  // it when it was owned) and then attaches the new one, so a change
  // handler still finds the previous content among the children. An
  // inherited write never replaces the content. Writing the content it
  // already has changes the ownership only (and, with notification, shows
  // a value an earlier write without notification left unshown).
  bool SetContent(FrameworkElement* element, bool owned, ValueSource source = Local, bool notify = true);

  DataTemplate* GetContentTemplate() const { return contentTemplate_.Get(); }
  // A template the presenter does not own: the change handling makes its
  // built root the Content (not owned); a template without a root clears
  // the Content.
  bool SetContentTemplate(DataTemplate* value, ValueSource source = Local, bool notify = true);

  const Yorb::Misc::Utf8String& GetContentSource() const { return contentSource_.Get(); }
  bool SetContentSource(const Yorb::Misc::Utf8String& value, ValueSource source = Local, bool notify = true) {
    return contentSource_.Set(value, source, notify);
  }
  HorizontalAlignment GetHorizontalContentAlignment() const {
    return static_cast<HorizontalAlignment>(horizontalContentAlignment_.Get());
  }
  bool SetHorizontalContentAlignment(HorizontalAlignment value, ValueSource source = Local,
                                     bool notify = true) {
    return horizontalContentAlignment_.Set(static_cast<std::uint8_t>(value), source, notify);
  }
  VerticalAlignment GetVerticalContentAlignment() const {
    return static_cast<VerticalAlignment>(verticalContentAlignment_.Get());
  }
  bool SetVerticalContentAlignment(VerticalAlignment value, ValueSource source = Local, bool notify = true) {
    return verticalContentAlignment_.Set(static_cast<std::uint8_t>(value), source, notify);
  }

  // Markup content: an element becomes the Content (owned, or not); text
  // is ignored.
  bool AddChild(UIElement* element) override;
  void AddChildUnowned(UIElement* element) override;
  void AddText(const Yorb::Misc::Utf8String& text) override { static_cast<void>(text); }
  const char* GetContentPropertyName() const override { return "Content"; }

  // The element's own templates and its children's, then a ContentTemplate
  // that has a root but shows nothing yet shows it.
  void ApplyTemplateTree() override;
  // The Content by its own size, limits and the content alignments; every
  // other child over the whole area. The size is kept.
  Size ArrangeOverride(const Size& size) override;
  void OnPropertyChanged(const DependencyPropertyChangedEventArgs& args) override;

 protected:
  // Arranges one child in `rect` (the content's rectangle, or the whole
  // area for other children).
  virtual void ArrangeChild(FrameworkElement& child, const RectTemplate<float>& rect);
  // The Content taken away through the visual or the logical tree is no
  // Content any more; it belongs to whoever took it.
  void OnVisualChildrenChanged(Media::Visual* added, Media::Visual* removed) override;
  void OnLogicalChildrenChanged(FrameworkElement* added, FrameworkElement* removed) override;
  // An element became the Content (it is a child already).
  virtual void OnContentAttached(FrameworkElement& content) { static_cast<void>(content); }
  // The living Content is about to leave (it is still a child). Not called
  // for an element destroyed while shown, nor from the destructor.
  virtual void OnContentDetaching(FrameworkElement& content) { static_cast<void>(content); }

 private:
  // The Content's change handling: the element shown so far leaves (and
  // is deleted when it was owned), the new value becomes a child.
  void ShowContent();
  // Detaches the element shown so far, deleting it when owned.
  void DetachShown();
  // The shown element left by another path (or died): it is not deleted,
  // and the Content becomes null.
  void LetContentGo(FrameworkElement& old);
  // The rectangle of the Content within `size` (see ArrangeOverride).
  RectTemplate<float> ContentRect(const FrameworkElement& content, const Size& size) const;
  bool GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const;
  bool SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source);
  bool SetContentTemplateName(const Yorb::Misc::Utf8String& name, ValueSource source);
  // The ContentTemplate's change handling.
  void ShowTemplateRoot();
  // Deletes the templates made here that are neither the ContentTemplate
  // nor the maker of the Content or the shown element.
  void ReleaseUnusedTemplates();

  // Counted while it is the value, so the content's pointer text names it.
  PropertyPointer<FrameworkElement> content_;
  bool owned_ = false;
  // The element the change handling made a child, and whether it was
  // owned then: a write without notification changes the value only.
  FrameworkElement* shown_ = nullptr;
  bool shownOwned_ = false;
  // The template's text is its name, which the presenter reads and writes
  // itself; it is no object reference.
  struct TemplateSlotTraits {
    static constexpr const char* kTypeName = "DataTemplate";
  };
  PropertyValue<DataTemplate*, TemplateSlotTraits> contentTemplate_;
  // Templates made from markup text belong to the presenter.
  std::vector<std::unique_ptr<DataTemplate>> ownedTemplates_;
  PropertyString contentSource_;
  PropertyHorizontalAlignment horizontalContentAlignment_;
  PropertyVerticalAlignment verticalContentAlignment_;
};

}  // namespace Tovi::Controls
