#include "Component/source/Tovi/Data/IValueConverter.h"

#include <gtest/gtest.h>

#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/ObjectReferences.h"

namespace {

using Yorb::Misc::Utf8String;

class Upper : public Tovi::Data::IValueConverter {
 public:
  bool Convert(Tovi::DependencyObject&, const Utf8String&, const Utf8String& parameter,
               Utf8String& out) override {
    out = parameter;
    return true;
  }
  bool ConvertBack(Tovi::DependencyObject&, const Utf8String&, const Utf8String&, Utf8String&) override {
    return false;
  }
};

TEST(ValueConverterTest, AReferenceTextNamesARegisteredConverterOnly) {
  Upper converter;
  Tovi::FrameworkElement element;
  Utf8String converterText;
  Utf8String elementText;
  Tovi::FormatObjectReference(&converter, converterText);
  Tovi::FormatObjectReference(&element, elementText);
  EXPECT_EQ(Tovi::Data::ConverterFromText(converterText.GetBuffer()), nullptr);
  Tovi::AddReference(&converter);
  Tovi::AddReference(&element);
  EXPECT_EQ(Tovi::Data::ConverterFromText(converterText.GetBuffer()), &converter);
  EXPECT_EQ(Tovi::Data::ConverterFromText(elementText.GetBuffer()), nullptr) << "an element is no converter";
  Tovi::ReleaseReference(&converter);
  Tovi::ReleaseReference(&element);
}

}  // namespace
