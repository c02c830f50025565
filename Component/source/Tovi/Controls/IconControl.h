#pragma once

#include <cstdint>
#include <vector>

#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/PropertyKinds.h"

namespace Tovi::Controls {

// Up to five integers ("IconDatas") the host draws as icons for the element.
// A write parses the text into the list position by position (a part that
// does not read as a number keeps the old value there; the list never
// shrinks), stores the list back as plain decimal text joined by commas and
// hands it to the element's drawing context when it has one.
class IconControl : public FrameworkElement {
 public:
  enum PropertyId : std::int32_t {
    kIconDatasId = 0,
  };
  static constexpr int kMaxIcons = 5;

  IconControl();
  ~IconControl() override;
  IconControl(const IconControl&) = delete;
  IconControl& operator=(const IconControl&) = delete;

  const Yorb::Misc::Utf8String& GetIconDatas() const { return iconDatas_.Get(); }
  bool SetIconDatas(const Yorb::Misc::Utf8String& value, ValueSource source = Local) {
    return iconDatas_.Set(value, source, true);
  }
  const std::vector<std::int32_t>& GetIcons() const { return icons_; }

  void OnPropertyChanged(const DependencyPropertyChangedEventArgs& args) override;

 protected:
  void OnDrawingContextAttached(DrawingContext* context, DrawingContext* previous) override;

 private:
  bool GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const;
  bool SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source);
  void PushIcons(DrawingContext& context) const;

  PropertyString iconDatas_;
  std::vector<std::int32_t> icons_;
  // Whether "IconDatas" was ever written: until then the host is told
  // nothing.
  bool written_ = false;
};

}  // namespace Tovi::Controls
