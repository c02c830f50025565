#include <gtest/gtest.h>

#include <string>

#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/PropertyContent.h"
#include "Component/source/Tovi/ValueTypeKind.h"

namespace {

using Tovi::ContentObject;
using Tovi::DependencyProperty;
using Tovi::Local;
using Yorb::Misc::Utf8String;

const DependencyProperty kContentProperty{"Content", 1, 0};

class ContentHost : public Tovi::FrameworkElement {
 public:
  void OnPropertyChanged(const Tovi::DependencyPropertyChangedEventArgs& args) override {
    ++changes;
    FrameworkElement::OnPropertyChanged(args);
  }

  int changes = 0;
  Tovi::PropertyContent content{*this, kContentProperty};
};

std::string TextOf(const ContentObject& value) {
  return value.GetText() == nullptr ? std::string("<none>") : std::string(value.GetText()->GetBuffer());
}

TEST(PropertyContentTest, WritesChangeByElementThenByText) {
  Tovi::FrameworkElement first;
  Tovi::FrameworkElement second;
  struct Step {
    const char* name;
    ContentObject written;
    bool notified;
    Tovi::UIElement* element;
    Tovi::UIElement* previous;
    const char* text;
  };
  const Step steps[] = {
      {"a text", ContentObject(Utf8String("Play")), true, nullptr, nullptr, "Play"},
      {"the same text", ContentObject(Utf8String("Play")), false, nullptr, nullptr, "Play"},
      {"an element keeps the text", ContentObject(&first), true, &first, nullptr, "Play"},
      {"the same element, no text", ContentObject(&first, true), false, &first, nullptr, "Play"},
      {"another element", ContentObject(&second), true, &second, &first, "Play"},
      {"an empty value drops element and text", ContentObject(), true, nullptr, &second, "<none>"},
      {"an empty text reads as no text", ContentObject(Utf8String("")), false, nullptr, &second, "<none>"},
      {"another text", ContentObject(Utf8String("Quit")), true, nullptr, &second, "Quit"},
  };
  ContentHost host;
  EXPECT_TRUE(host.content.Get().CarriesText());
  EXPECT_TRUE(host.content.Get().CarriesElement());
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    const int before = host.changes;
    EXPECT_TRUE(host.content.Set(s.written, Local));
    EXPECT_EQ(host.changes - before, s.notified ? 1 : 0);
    EXPECT_EQ(host.content.Get().GetElement(), s.element);
    EXPECT_EQ(host.content.Get().GetPreviousElement(), s.previous);
    EXPECT_EQ(TextOf(host.content.Get()), s.text);
  }
}

TEST(PropertyContentTest, CopiesOwnTheirTextAndKeepTheOwnedMark) {
  Tovi::FrameworkElement element;
  ContentObject owned(&element, true);
  ContentObject copy(owned);
  EXPECT_TRUE(copy.IsOwned());
  EXPECT_EQ(copy.GetElement(), &element);
  EXPECT_FALSE(copy.CarriesText());

  ContentObject text(Utf8String("Header"));
  ContentObject textCopy(text);
  ASSERT_NE(textCopy.GetText(), nullptr);
  EXPECT_NE(textCopy.GetText(), text.GetText());
  EXPECT_EQ(TextOf(textCopy), "Header");

  // Assigning a text keeps the element and its owned mark.
  copy = text;
  EXPECT_EQ(copy.GetElement(), &element);
  EXPECT_TRUE(copy.IsOwned());
  EXPECT_EQ(TextOf(copy), "Header");
  EXPECT_TRUE(copy.CarriesText());
  EXPECT_FALSE(copy.CarriesElement());
}

TEST(PropertyContentTest, ReadsAndWritesItsText) {
  ContentHost host;
  EXPECT_TRUE(host.content.SetFromText(Utf8String("Options"), Local));
  EXPECT_EQ(host.changes, 1);
  Utf8String text;
  host.content.GetText(text);
  EXPECT_EQ(std::string(text.GetBuffer()), "Options");
  EXPECT_EQ(kContentProperty.typeKind.load(), Tovi::GetValueTypeKind("Content"));
}

}  // namespace
