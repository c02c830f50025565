#pragma once

#include <cstdint>
#include <memory>

#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/Markup/IAddChild.h"

namespace Tovi::Controls {

class DataTemplate;

// The place in a control's template where one element, its "Content", is
// shown: the element becomes its logical and visual child and is placed by
// the content alignments. An element handed over as owned is deleted with
// the presenter; replacing the content only detaches the previous one.
// Templates tell presenters apart by their "ContentSource". The presenter
// itself is never hit nor focused; its content may be.
class ContentPresenter : public FrameworkElement, public Markup::IAddChild {
 public:
  static constexpr std::int32_t kContentId = 0;
  static constexpr std::int32_t kContentTemplateId = 1;
  static constexpr std::int32_t kContentSourceId = 2;
  static constexpr std::int32_t kHorizontalContentAlignmentId = 3;
  static constexpr std::int32_t kVerticalContentAlignmentId = 4;
  // The ContentSource a presenter starts with, and the one an empty name
  // stands for when searching.
  static constexpr const char* kDefaultContentSource = "Content";

  ContentPresenter();
  ~ContentPresenter() override;
  ContentPresenter(const ContentPresenter&) = delete;
  ContentPresenter& operator=(const ContentPresenter&) = delete;

  // The presenter whose ContentSource equals `source` (ASCII case ignored;
  // empty means "Content") among `root`'s logical descendants, without
  // looking into content controls below `root`; null when none.
  static ContentPresenter* Find(const FrameworkElement& root, const Yorb::Misc::Utf8String& source);

  FrameworkElement* GetContent() const { return content_; }
  bool OwnsContent() const { return owned_; }
  // Shows `element` (null: nothing); the previous content is detached, and
  // deleted only when it was owned and is a different element.
  void SetContent(FrameworkElement* element, bool owned);

  DataTemplate* GetContentTemplate() const { return contentTemplate_; }
  // A template the presenter does not own: its built root becomes the
  // Content (not owned); a template without a root clears the Content.
  void SetContentTemplate(DataTemplate* value);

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
  void AddChild(UIElement* element) override;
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
  // Detaches the Content, deleting it when owned; the value becomes null.
  void Release();
  // The Content left by another path: the value becomes null and the
  // element is not deleted.
  void LetContentGo(FrameworkElement& old);
  // The rectangle of the Content within `size` (see ArrangeOverride).
  RectTemplate<float> ContentRect(const FrameworkElement& content, const Size& size) const;
  bool GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const;
  bool SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source);
  bool SetContentTemplateName(const Yorb::Misc::Utf8String& name);
  void ShowTemplateRoot();

  FrameworkElement* content_ = nullptr;
  bool owned_ = false;
  DataTemplate* contentTemplate_ = nullptr;
  // A template made from markup text belongs to the presenter.
  std::unique_ptr<DataTemplate> ownedTemplate_;
  PropertyString contentSource_;
  PropertyHorizontalAlignment horizontalContentAlignment_;
  PropertyVerticalAlignment verticalContentAlignment_;
};

}  // namespace Tovi::Controls
