#pragma once

#include <cstdint>

#include "Component/source/Tovi/Controls/ContentControl.h"
#include "Component/source/Tovi/Controls/ContentLabel.h"
#include "Component/source/Tovi/Controls/ContentPresenter.h"
#include "Component/source/Tovi/Controls/ControlTemplates.h"
#include "Component/source/Tovi/Controls/Grid.h"
#include "Component/source/Tovi/PropertyContent.h"
#include "Component/source/Tovi/PropertyKinds.h"

namespace Tovi::Controls {

// A headered content control's own parts: the grid of its default
// template (an Auto row for the header over a Star row for the content),
// the label a text header is shown in, and the two presenters. The control
// derives from this before its content-control part, so the parts outlive
// that part and its destructor detaches a grid that still exists.
struct HeaderedContentControlParts {
  Grid grid;
  ContentLabel headerLabel;
  ContentPresenter contentPresenter;
  ContentPresenter headerPresenter;
};

// A content control with a second content, the header, shown above the
// content. A text header is written into the control's own header label,
// which stays the presented header; an element header is presented itself.
// "HasHeader" (read-only) tells whether the header holds an element.
class HeaderedContentControl : private HeaderedContentControlParts, public ContentControl {
 public:
  static constexpr std::int32_t kHasHeaderId = 0;
  static constexpr std::int32_t kHeaderId = 1;
  // The content source of the header presenter, by which a replacing
  // template's header presenter is found.
  static constexpr const char* kHeaderSource = "Header";

  HeaderedContentControl();
  ~HeaderedContentControl() override;
  HeaderedContentControl(const HeaderedContentControl&) = delete;
  HeaderedContentControl& operator=(const HeaderedContentControl&) = delete;

  bool GetHasHeader() const { return hasHeader_.Get(); }
  const ContentObject& GetHeader() const { return header_.Get(); }
  // An element header (owned: the header presenter deletes it when it is
  // replaced) or a text header.
  bool SetHeader(UIElement* element, bool owned = false, ValueSource source = Local);
  bool SetHeaderText(const Yorb::Misc::Utf8String& text, ValueSource source = Local);

  ContentLabel& GetHeaderLabel() { return headerLabel; }
  // The presenters of the default tree.
  ContentPresenter& GetDefaultHeaderPresenter() { return headerPresenter; }
  ContentPresenter& GetDefaultContentPresenter() { return contentPresenter; }
  Grid& GetDefaultGrid() { return grid; }

  void OnPropertyChanged(const DependencyPropertyChangedEventArgs& args) override;
  void OnTemplateChanged(Templates::FrameworkTemplate* previous, Templates::FrameworkTemplate* next) override;

 protected:
  // After every change of the header (empty here).
  virtual void OnHeaderChanged(const ContentObject& header) { static_cast<void>(header); }

 private:
  bool GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const;
  bool SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source);
  // The header element, or the header label for a text header, goes to
  // `presenter`; nothing for an empty header.
  void PresentHeader(ContentPresenter& presenter);

  PropertyBoolReadOnly hasHeader_;
  PropertyContent header_;
};

}  // namespace Tovi::Controls
