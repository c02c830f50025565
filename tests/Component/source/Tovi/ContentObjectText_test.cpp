#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Component/source/Tovi/ContentObject.h"
#include "Component/source/Tovi/FrameworkElement.h"

namespace Tovi::content_object_text_test {

using Tovi::ContentObject;
using Yorb::Misc::Utf8String;

TEST(ContentObjectTextTest, EqualsTextComparesTheTextAlone) {
  Tovi::FrameworkElement element;
  const ContentObject empty;
  const ContentObject ok(Utf8String("OK"));
  ContentObject elementWithText(&element);
  const Utf8String okText("OK");
  elementWithText.SetText(&okText);
  const ContentObject elementOnly(&element, true);
  const ContentObject emptyText(Utf8String(""));
  // Bytes that differ only past a shared prefix, or in a multi-byte letter.
  const ContentObject accented(Utf8String("caf\xc3\xa9"));

  const struct {
    const char* name;
    const ContentObject& value;
    const char* text;
    bool equal;
  } cases[] = {
      {"the same text", ok, "OK", true},
      {"letter case counts", ok, "ok", false},
      {"a longer text", ok, "OK ", false},
      {"a shorter text", ok, "O", false},
      {"a text against the empty text", ok, "", false},
      {"an element with the text: the element is not looked at", elementWithText, "OK", true},
      {"an element with the text, another text", elementWithText, "Cancel", false},
      {"an element without text equals the empty text", elementOnly, "", true},
      {"an element without text against a text", elementOnly, "OK", false},
      {"the empty value equals the empty text", empty, "", true},
      {"the empty value against a text", empty, "OK", false},
      {"a held empty text equals the empty text", emptyText, "", true},
      {"multi-byte letters compare byte for byte", accented, "caf\xc3\xa9", true},
      {"a different last byte", accented, "caf\xc3\xa8", false},
  };
  for (const auto& item : cases) {
    SCOPED_TRACE(item.name);
    EXPECT_EQ(item.equal, item.value.EqualsText(Utf8String(item.text)));
  }
}

TEST(ContentObjectTextTest, SetTextMakesCopiesAndFreesTheString) {
  struct Step {
    const char* name;
    std::optional<std::string> written;  // none: null
    std::optional<std::string> held;     // none: no string
  };
  const Step steps[] = {
      {"null on a value that never held a text does nothing", std::nullopt, std::nullopt},
      {"the empty text makes an empty string", std::string(), std::string()},
      {"a text is copied in", std::string("Play"), std::string("Play")},
      {"another text replaces it", std::string("Quit"), std::string("Quit")},
      {"null frees the string", std::nullopt, std::nullopt},
      {"a text after that makes a new string", std::string("Back"), std::string("Back")},
  };
  Tovi::FrameworkElement element;
  ContentObject value(&element);
  const std::uint8_t flags = value.GetFlags();
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    if (step.written) {
      Utf8String text(step.written->c_str());
      value.SetText(&text);
      text = "changed afterwards";
    } else {
      value.SetText(nullptr);
    }
    if (step.held) {
      ASSERT_NE(nullptr, value.GetText());
      EXPECT_EQ(*step.held, value.GetText()->GetBuffer());
    } else {
      EXPECT_EQ(nullptr, value.GetText());
    }
    EXPECT_EQ(flags, value.GetFlags()) << "the kind flags are the caller's";
    EXPECT_EQ(&element, value.GetElement());
  }
}

TEST(ContentObjectTextTest, SetTextWithItsOwnStringKeepsIt) {
  ContentObject value(Utf8String("Same"));
  value.SetText(value.GetText());
  ASSERT_NE(nullptr, value.GetText());
  EXPECT_STREQ("Same", value.GetText()->GetBuffer());
}

}  // namespace Tovi::content_object_text_test
