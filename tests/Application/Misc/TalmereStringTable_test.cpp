// Text references in user-interface markup, and the typed values sent to the
// scene when they change.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Application/Misc/PacketData.h"
#include "Application/Misc/TalmereStringTable.h"
#include "Component/source/Tovi/FrameworkElement.h"

namespace {

using Application::Misc::StringTableControl;
using Application::Misc::StringTableTextService;
using Application::Misc::TalmereStringTable;
using Component::Text::TextParameterList;
using Yorb::Misc::Utf8String;

std::string S(const Utf8String& text) {
  return std::string(text.GetBuffer(), text.GetByteLength());
}

// Answers "<sheet>#<id>[params]" for every id it knows.
class FakeTexts : public StringTableTextService {
 public:
  bool GetText(const Utf8String& sheet, std::int32_t id, std::int32_t language,
               const TextParameterList& parameters, Utf8String& out) override {
    ++lookups;
    lastLanguage = language;
    if (missing.count(id) != 0) return false;
    std::string text = S(sheet) + "#" + std::to_string(id);
    for (std::uint32_t i = 0; i < parameters.GetCount(); ++i) {
      text += parameters[i].IsNumber() ? "|" + std::to_string(parameters[i].GetNumber())
                                       : "|" + S(parameters[i].GetString());
    }
    out = Utf8String(text.c_str());
    return true;
  }
  std::map<std::int32_t, bool> missing;
  int lookups = 0;
  std::int32_t lastLanguage = -1;
};

class FakeControl : public StringTableControl {
 public:
  bool IsReadyForText() const override { return ready; }
  void SetValueFromString(const Utf8String& property, const Utf8String& text) override {
    values[S(property)] = S(text);
    if (onSet) onSet();
  }
  bool ready = true;
  std::map<std::string, std::string> values;
  std::function<void()> onSet;
};

TEST(TalmereStringTableTest, ReferencesParseIntoIdParametersSuffixAndSheet) {
  struct Case {
    const char* text;
    std::int32_t id;
    std::vector<std::string> parameters;  // "n:<v>" or "s:<v>"
    const char* suffix;
    const char* sheet;
  };
  const std::vector<Case> cases = {
      {"@1203/i5/sPlayer/d!", 1203, {"n:5", "s:Player"}, "!", ""},
      {"@77/@xtx/other/sheet", 77, {}, "", "xtx/other/sheet"},
      {"@12/i-3", 12, {"n:-3"}, "", ""},
      {"@12/i3x", 12, {"n:0"}, "", ""},
      {"@12/x", 0, {}, "", ""},
      {"@12/i4/7", 12, {"n:4", "n:7"}, "", ""},
      {"@5/sa/b/d.", 5, {"s:a", "s:b"}, ".", ""},
      {"@-", 0, {}, "", ""},
      {"@9/i", 9, {"n:0"}, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto reference = TalmereStringTable::Parse(Utf8String(c.text));
    EXPECT_EQ(reference.id, c.id);
    ASSERT_EQ(reference.parameters.GetCount(), c.parameters.size());
    for (std::uint32_t i = 0; i < reference.parameters.GetCount(); ++i) {
      const auto& p = reference.parameters[i];
      EXPECT_EQ(p.IsNumber() ? "n:" + std::to_string(p.GetNumber()) : "s:" + S(p.GetString()),
                c.parameters[i]);
    }
    EXPECT_EQ(S(reference.suffix), c.suffix);
    EXPECT_EQ(S(reference.sheet), c.sheet);
  }
}

TEST(TalmereStringTableTest, PlainTextsShowAsTheyAre) {
  FakeTexts texts;
  TalmereStringTable table(&texts, 2);
  FakeControl control;
  for (const char* text : {"Hello", "@x", "", "@", "a@1"}) {
    EXPECT_EQ(S(table.RequestText(Utf8String(text), Utf8String("Text"), &control)), text);
  }
  EXPECT_EQ(table.GetPendingCount(), 0u);
}

TEST(TalmereStringTableTest, AReadyControlReceivesTheTextWithItsSuffix) {
  FakeTexts texts;
  TalmereStringTable table(&texts, 3);
  FakeControl control;
  control.ready = false;
  EXPECT_EQ(S(table.RequestText(Utf8String("@1203/i5/sPlayer/d!"), Utf8String("Text"), &control)), "");
  table.Update();
  EXPECT_TRUE(control.values.empty()) << "not ready yet";
  EXPECT_EQ(texts.lookups, 0);
  control.ready = true;
  table.Update();
  EXPECT_EQ(control.values["Text"], "xtx/_text_ui#1203|5|Player!");
  EXPECT_EQ(texts.lastLanguage, 3);
  EXPECT_EQ(table.GetPendingCount(), 0u);
}

// A toolkit element with one text property, the way markup builds them.
class CaptionElement : public Tovi::FrameworkElement {
 public:
  static inline const Tovi::DependencyProperty kCaptionProperty{"Caption", 1, Tovi::MetaAffectsRender};
  static inline const Tovi::DependencyProperty* const kRecords[] = {&kCaptionProperty};

  CaptionElement() {
    static const Tovi::DependencyPropertyInfo<CaptionElement> table(kRecords, &CaptionElement::Get,
                                                                    &CaptionElement::Set);
    AddPropertyData(this, table);
  }
  bool Get(std::int32_t id, Utf8String& out) const {
    if (id != 1) return false;
    caption.GetText(out);
    return true;
  }
  bool Set(std::int32_t id, const Utf8String& text, Tovi::ValueSource source) {
    return id == 1 && caption.SetFromText(text, source);
  }

  Tovi::PropertyValue<Utf8String> caption{*this, kCaptionProperty};
};

TEST(TalmereStringTableTest, ToolkitElementsReceiveTheirTextsOnceInitialised) {
  FakeTexts texts;
  TalmereStringTable table(&texts, 1);
  CaptionElement element;
  EXPECT_EQ(S(table.RequestText(Utf8String("@42/i7"), Utf8String("caption"), &element)), "");
  table.Update();
  EXPECT_EQ(texts.lookups, 0) << "an element is ready only once initialised";
  Tovi::DependencyObject::RunInitializeQueue();
  table.Update();
  EXPECT_EQ(S(element.caption.Get()), "xtx/_text_ui#42|7");
  EXPECT_EQ(table.GetPendingCount(), 0u);
}

TEST(TalmereStringTableTest, AMissingTextStaysPendingAndIsTriedAgain) {
  FakeTexts texts;
  texts.missing[8] = true;
  TalmereStringTable table(&texts, 1);
  FakeControl control;
  table.RequestText(Utf8String("@8"), Utf8String("Text"), &control);
  table.RequestText(Utf8String("@9/@xtx/other"), Utf8String("Tip"), &control);
  table.Update();
  EXPECT_EQ(control.values.count("Text"), 0u);
  EXPECT_EQ(control.values["Tip"], "xtx/other#9");
  table.Update();
  EXPECT_EQ(texts.lookups, 3);
  texts.missing.clear();
  table.Update();
  EXPECT_EQ(control.values["Text"], "xtx/_text_ui#8");
}

TEST(TalmereStringTableTest, TheSecondRequestOfAPropertyReplacesTheFirst) {
  FakeTexts texts;
  TalmereStringTable table(&texts, 1);
  FakeControl control;
  table.RequestText(Utf8String("@1"), Utf8String("Text"), &control);
  table.RequestText(Utf8String("@2"), Utf8String("Text"), &control);
  EXPECT_EQ(table.GetPendingCount(), 1u);
  table.Update();
  EXPECT_EQ(control.values["Text"], "xtx/_text_ui#2");
  table.RequestText(Utf8String("@3"), Utf8String("A"), &control);
  table.RequestText(Utf8String("@4"), Utf8String("B"), &control);
  table.CancelText(&control, Utf8String("A"));
  EXPECT_EQ(table.GetPendingCount(), 1u);
  table.CancelAll(&control);
  EXPECT_EQ(table.GetPendingCount(), 0u);
}

TEST(TalmereStringTableTest, RequestsMadeWhileAPropertyIsSetAreServedInTheSameUpdate) {
  FakeTexts texts;
  TalmereStringTable table(&texts, 1);
  FakeControl first;
  FakeControl second;
  bool once = true;
  first.onSet = [&] {
    if (!once) return;
    once = false;
    table.RequestText(Utf8String("@6"), Utf8String("Text"), &second);
    table.CancelAll(&first);
  };
  table.RequestText(Utf8String("@5"), Utf8String("Text"), &first);
  table.RequestText(Utf8String("@7"), Utf8String("Other"), &first);
  table.Update();
  EXPECT_EQ(second.values["Text"], "xtx/_text_ui#6");
  EXPECT_EQ(table.GetPendingCount(), 0u);
}

class RecordingSink : public Application::Misc::PacketDataSink {
 public:
  bool SendEvent(std::int32_t code, const void* payload, std::uint32_t size) override {
    sent.push_back({code, size,
                    size == 4 ? *static_cast<const std::int32_t*>(payload)
                              : *static_cast<const std::uint8_t*>(payload)});
    return accept;
  }
  struct Event {
    std::int32_t code;
    std::uint32_t size;
    std::int32_t value;
  };
  std::vector<Event> sent;
  bool accept = true;
};

TEST(PacketDataTest, DirtyValuesAreSentUntilTheyGoOut) {
  RecordingSink sink;
  Application::Misc::IntPacketData number(40, 0);
  Application::Misc::BoolPacketData flag(41, false);
  EXPECT_TRUE(number.Send(sink));
  EXPECT_TRUE(sink.sent.empty()) << "a clean value is not sent";
  number.Set(17);
  flag.Set(true);
  sink.accept = false;
  EXPECT_FALSE(number.Send(sink));
  EXPECT_TRUE(number.IsDirty());
  sink.accept = true;
  EXPECT_TRUE(number.Send(sink));
  EXPECT_TRUE(flag.Send(sink));
  EXPECT_FALSE(number.IsDirty());
  ASSERT_EQ(sink.sent.size(), 3u);
  EXPECT_EQ(sink.sent[1].code, 40);
  EXPECT_EQ(sink.sent[1].size, 4u);
  EXPECT_EQ(sink.sent[1].value, 17);
  EXPECT_EQ(sink.sent[2].code, 41);
  EXPECT_EQ(sink.sent[2].size, 1u);
  EXPECT_EQ(sink.sent[2].value, 1);
}

}  // namespace
