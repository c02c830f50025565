#include "Application/Lua/Script/Client/Receiver/RoutedEventPayloads.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tools/RoutedEvent/RoutedEventWriter.h"

namespace Application::Lua::Script::Client::Receiver::routed_event_payloads_test {

namespace RE = Tools::RoutedEvent;

std::string Text(const Yorb::Misc::Utf8String& s) {
  return std::string(s.GetBuffer(), s.GetByteLength());
}

RE::Bytes Counting(std::size_t n, std::uint8_t from = 1) {
  RE::Bytes bytes(n);
  for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>(from + i);
  return bytes;
}

// Written payloads of each layout read back field by field.
TEST(RoutedEventPayloadsTest, WrittenPayloadsReadBackFieldByField) {
  {
    auto r = ReadEventCondition(302, RE::EventCondition(7, 1, "talk_a"));
    ASSERT_TRUE(r);
    EXPECT_EQ(Text(r->name), "talk_a");
    EXPECT_EQ(r->priority, 7);
    EXPECT_EQ(r->blockKind, 1);
  }
  {
    auto r = ReadEventStatus(RE::EventStatus(1, 3, "emo"));
    ASSERT_TRUE(r);
    EXPECT_EQ(Text(r->name), "emo");
    EXPECT_EQ(r->status, 1);
    EXPECT_EQ(r->kind, 3);
  }
  {
    auto r = ReadEmoteCondition(RE::EmoteCondition(2, 0, 4095, "wave"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->emoteNumber, 4095);
    EXPECT_EQ(Text(r->name), "wave");
  }
  {
    auto r = ReadPushCircle(RE::PushCircle(1.5f, 3.0f, 0x10, 4, 1, "circle"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->a, 1.5f);
    EXPECT_EQ(r->b, 3.0f);
    EXPECT_EQ(r->flags.fireOnLeave, 1);
    EXPECT_EQ(r->flags.lowBits, 0);
    EXPECT_EQ(r->priority, 4);
    EXPECT_EQ(r->blockKind, 1);
    EXPECT_EQ(Text(r->name), "circle");
  }
  {
    auto r = ReadPushFan(RE::PushFan(1.0f, 2.0f, 3.0f, 4.0f, 0x0F, 1, 0, "fan"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->a, 1.0f);
    EXPECT_EQ(r->b, 2.0f);
    EXPECT_EQ(r->c, 3.0f);
    EXPECT_EQ(r->d, 4.0f);
    EXPECT_EQ(r->flags.lowBits, 3);
    EXPECT_EQ(r->flags.bit2, 1);
    EXPECT_EQ(r->flags.bit3, 1);
    EXPECT_EQ(r->flags.fireOnLeave, 0);
  }
  {
    auto r = ReadPushTriggerBox(RE::PushTriggerBox(77, 3, 0x10, 1, 0, "box", 0xDEADBEEF));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->mapObjectId, 77u);
    EXPECT_EQ(r->mapObjectSubId, 3);
    EXPECT_EQ(r->triggerKey, 0xDEADBEEFu);
    EXPECT_EQ(Text(r->name), "box");
  }
  {
    auto r = ReadKickClientOrder(RE::KickClientOrder(0x11, 0x22, 5, "order", Counting(64)));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->owner, 0x11u);
    EXPECT_EQ(r->second, 0x22u);
    EXPECT_EQ(r->eventKind, 5);
    EXPECT_EQ(Text(r->eventName), "order");
    EXPECT_EQ(RE::Bytes(r->block.begin(), r->block.end()), Counting(64));
  }
  {
    auto r = ReadStartServerOrder(RE::StartServerOrder(1, 2, 1, "ev", "_onFn", Counting(64, 9)));
    ASSERT_TRUE(r);
    EXPECT_EQ(Text(r->eventName), "ev");
    EXPECT_EQ(Text(r->functionName), "_onFn");
    EXPECT_EQ(RE::Bytes(r->block.begin(), r->block.end()), Counting(64, 9));
  }
  {
    auto r = ReadEndClientOrder(RE::EndClientOrder(0x33, 2, 52, "queued"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->owner, 0x33u);
    EXPECT_EQ(r->endReason, 2);
    EXPECT_EQ(r->eventKind, 52);
    EXPECT_EQ(Text(r->eventName), "queued");
  }
  {
    auto r = ReadUserData(RE::UserData(Counting(10)));
    ASSERT_TRUE(r);
    ASSERT_EQ(r->size(), 192u);
    EXPECT_EQ(RE::Bytes(r->begin(), r->begin() + 10), Counting(10));
  }
  {
    auto r = ReadSyncMemory(RE::SyncMemory(Counting(5)));
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, Counting(5));
  }
  {
    auto r = ReadTargetTime(RE::TargetTime(100, 20, 0xFFFF, -2));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->seconds, 100u);
    EXPECT_EQ(r->milliseconds, 20u);
    EXPECT_EQ(r->FirstValue(), 0xFFFF);
    EXPECT_EQ(r->SecondValue(), -2);
  }
  {
    auto r = ReadDisplayName(RE::DisplayName(-1, "Name", 3));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->nameId, -1);
    EXPECT_EQ(Text(r->text), "Name");
    EXPECT_EQ(r->attribute, 3);
  }
}

// Every payload shorter than its layout is dropped, whatever is missing:
// each sample cut at every length below its layout's end.
TEST(RoutedEventPayloadsTest, PayloadsShorterThanTheirLayoutAreDropped) {
  struct Case {
    std::uint32_t type;
    std::size_t layoutEnd;  // the shortest payload that passes
  };
  const std::vector<Case> cases = {
      {302, 2},   {306, 2},  {363, 2},   {310, 5},  {364, 4},  {367, 19},  {368, 27}, {373, 60}, {303, 105},
      {304, 137}, {305, 9},  {307, 192}, {312, 12}, {317, 37}, {343, 11},  {344, 21}, {345, 28}, {346, 44},
      {347, 76},  {348, 40}, {349, 49},  {350, 56}, {351, 72}, {352, 104}, {353, 11}, {354, 21}, {355, 28},
      {356, 44},  {357, 76}, {358, 7},   {359, 17}, {360, 24}, {361, 40},  {362, 72},
  };
  for (const Case& c : cases) {
    RE::Bytes sample = RE::Sample(c.type);
    ASSERT_GE(sample.size(), c.layoutEnd) << c.type;
    sample.resize(c.layoutEnd);
    EXPECT_TRUE(IsReadableServerCommand(c.type, sample)) << c.type;
    for (std::size_t n = 0; n < c.layoutEnd; ++n) {
      // A copy of exactly n bytes, so that the sanitizer sees any read past it.
      const RE::Bytes cut(sample.begin(), sample.begin() + static_cast<std::ptrdiff_t>(n));
      EXPECT_FALSE(IsReadableServerCommand(c.type, cut)) << c.type << " with " << n << " bytes";
    }
  }
  // A sync-memory length byte that claims more than the payload holds.
  RE::Bytes sync = RE::SyncMemory(Counting(4));
  sync[0] = 5;
  EXPECT_FALSE(ReadSyncMemory(sync));
  EXPECT_FALSE(ReadSendLog(342, RE::Bytes(100)));
  EXPECT_FALSE(ReadSendLog(363, RE::Bytes(100)));
}

// Names without a terminator end at their field or at the payload's end;
// nothing past either is read.
TEST(RoutedEventPayloadsTest, TextsAreBoundedByTheirFieldOrThePayload) {
  const std::string long40(40, 'q');
  auto kick = ReadKickClientOrder(RE::KickClientOrder(1, 2, 0, long40, Counting(64)));
  ASSERT_TRUE(kick);
  EXPECT_EQ(Text(kick->eventName), std::string(32, 'q'));
  auto start = ReadStartServerOrder(RE::StartServerOrder(1, 2, 0, long40, long40, {}));
  ASSERT_TRUE(start);
  EXPECT_EQ(Text(start->eventName), std::string(32, 'q'));
  EXPECT_EQ(Text(start->functionName), std::string(32, 'q'));
  auto display = ReadDisplayName(RE::DisplayName(0, std::string(32, 'd'), 0));
  ASSERT_TRUE(display);
  EXPECT_EQ(Text(display->text), std::string(32, 'd'));
  auto box = ReadPushTriggerBox(RE::PushTriggerBox(1, 2, 0, 0, 0, long40, 5));
  ASSERT_TRUE(box);
  EXPECT_EQ(Text(box->name), std::string(33, 'q'));
  EXPECT_EQ(box->triggerKey, 5u);

  // Trailing names whose terminator is missing: the name ends with the payload.
  struct Trailing {
    std::uint32_t type;
    RE::Bytes bytes;
  };
  const std::vector<Trailing> trailing = {
      {302, RE::EventCondition(1, 0, "abc")},         {310, RE::EventStatus(1, 1, "abc")},
      {364, RE::EmoteCondition(1, 0, 2, "abc")},      {367, RE::PushCircle(1, 2, 0, 0, 0, "abc")},
      {368, RE::PushFan(1, 2, 3, 4, 0, 0, 0, "abc")}, {305, RE::EndClientOrder(1, 0, 0, "abc")},
  };
  for (const Trailing& t : trailing) {
    RE::Bytes unterminated = t.bytes;
    ASSERT_EQ(unterminated.back(), 0) << t.type;
    unterminated.pop_back();
    EXPECT_TRUE(IsReadableServerCommand(t.type, unterminated)) << t.type;
  }
  RE::Bytes talk = RE::EventCondition(1, 0, "abc");
  talk.pop_back();
  EXPECT_EQ(Text(ReadEventCondition(302, talk)->name), "abc");
}

// The send-log layouts: the source, owner, row and category of each
// family, the block sizes, and the short block clamped to its 8 bytes.
TEST(RoutedEventPayloadsTest, SendLogLayoutsAndTheClampedShortBlock) {
  RE::SendLogFields fields;
  fields.sourceValue = 0xA0100001u;
  fields.sourceText = "speaker";
  fields.textOwner = 0xA0200002u;
  fields.row = 0x1234;
  fields.category = 31;
  fields.block = Counting(64);
  using Source = SendLogPayload::Source;
  struct Case {
    std::uint32_t type;
    Source source;
    std::size_t blockSize;
  };
  const std::vector<Case> cases = {
      {343, Source::kIndividualIndex, 0},
      {344, Source::kIndividualIndex, 8},
      {345, Source::kIndividualIndex, 16},
      {346, Source::kIndividualIndex, 32},
      {347, Source::kIndividualIndex, 64},
      {348, Source::kText, 0},
      {349, Source::kText, 8},
      {350, Source::kText, 16},
      {351, Source::kText, 32},
      {352, Source::kText, 64},
      {353, Source::kNameId, 0},
      {354, Source::kNameId, 8},
      {355, Source::kNameId, 16},
      {356, Source::kNameId, 32},
      {357, Source::kNameId, 64},
      {358, Source::kNone, 0},
      {359, Source::kNone, 8},
      {360, Source::kNone, 16},
      {361, Source::kNone, 32},
      {362, Source::kNone, 64},
  };
  for (const Case& c : cases) {
    auto r = ReadSendLog(c.type, RE::SendLog(c.type, fields));
    ASSERT_TRUE(r) << c.type;
    EXPECT_EQ(r->source, c.source) << c.type;
    EXPECT_EQ(r->textOwner, 0xA0200002u) << c.type;
    EXPECT_EQ(r->row, 0x1234) << c.type;
    EXPECT_EQ(r->category, 31) << c.type;
    EXPECT_EQ(r->block, Counting(c.blockSize)) << c.type;
    if (c.source == Source::kText) EXPECT_EQ(Text(r->sourceText), "speaker") << c.type;
    if (c.source == Source::kIndividualIndex || c.source == Source::kNameId)
      EXPECT_EQ(r->sourceValue, 0xA0100001u) << c.type;
  }
  for (std::uint32_t type : {344u, 349u, 354u, 359u}) {
    fields.lengthByte = 3;
    EXPECT_EQ(ReadSendLog(type, RE::SendLog(type, fields))->block, Counting(3)) << type;
    fields.lengthByte = 200;
    EXPECT_EQ(ReadSendLog(type, RE::SendLog(type, fields))->block, Counting(8)) << type;
  }
}

TEST(RoutedEventPayloadsTest, ADisplayNamePayloadNamingNothingCarriesNoName) {
  struct Case {
    std::int32_t id;
    const char* text;
    std::uint8_t attribute;
    bool carries;
  };
  const std::vector<Case> cases = {
      {0, "", 0, false}, {-1, "", 0, false}, {0, "x", 0, true}, {-1, "", 1, true}, {5, "", 0, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ReadDisplayName(RE::DisplayName(c.id, c.text, c.attribute))->CarriesName(), c.carries)
        << c.id << " '" << c.text << "' " << int(c.attribute);
}

// The event-status view: the name's bytes inside the payload itself, the
// same fields as the record reader gives, and the same drop of a short
// payload.
TEST(RoutedEventPayloadsTest, TheEventStatusViewReadsAsTheRecordInsideThePayload) {
  const RE::Bytes longName = RE::EventStatus(1, 2, std::string(80, 'n'));
  RE::Bytes unterminated = RE::EventStatus(0, 3, "open");
  unterminated.pop_back();
  RE::Bytes trailing = RE::EventStatus(1, 1, "door");
  trailing.insert(trailing.end(), {'x', 'y', 0});
  struct Case {
    const char* name;
    RE::Bytes payload;
    bool read;
    std::string expectedName;
  };
  const Case cases[] = {
      {"a name past the inline buffer", longName, true, std::string(80, 'n')},
      {"a short name", RE::EventStatus(1, 1, "door"), true, "door"},
      {"bytes after the terminator", trailing, true, "door"},
      {"a name without its terminator", unterminated, true, "open"},
      {"no name at all", RE::Bytes(longName.begin(), longName.begin() + 5), true, ""},
      {"shorter than the layout", RE::Bytes(longName.begin(), longName.begin() + 4), false, ""},
      {"empty", RE::Bytes(), false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto record = ReadEventStatus(c.payload);
    const auto view = ViewEventStatus(c.payload);
    ASSERT_EQ(c.read, record.has_value());
    ASSERT_EQ(c.read, view.has_value());
    if (!view) continue;
    EXPECT_EQ(c.expectedName, Text(record->name));
    EXPECT_EQ(c.expectedName, std::string(view->name));
    EXPECT_EQ(record->kind, view->kind);
    EXPECT_EQ(record->status, view->status);
    if (!view->name.empty()) {
      const auto* first = reinterpret_cast<const std::uint8_t*>(view->name.data());
      EXPECT_GE(first, c.payload.data());
      EXPECT_LE(first + view->name.size(), c.payload.data() + c.payload.size());
    }
  }
}

}  // namespace Application::Lua::Script::Client::Receiver::routed_event_payloads_test
