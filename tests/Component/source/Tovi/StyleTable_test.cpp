// The style lookup over a small registry of style sets: the style-name
// fall-backs and their debug messages, direct values, the part path's ':'
// and ',' delimiters, nested groups and the skins a part lacks.

#include "Component/source/Tovi/StyleTable.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Kernel/Debug.h"

namespace {

using Tovi::kMissingSkin;
using Tovi::SkinSet;
using Tovi::SkinState;
using Tovi::StyleLookupResult;
using Tovi::StyleTable;

struct FakeSkin final : Tovi::StyleSkin {
  std::string name;
};

class FakeGroup;

class FakePart final : public Tovi::StylePart {
 public:
  bool IsNested() const override { return nested; }
  const Tovi::StylePartGroup* NestedGroup() const override;
  const Tovi::StyleSkin* FindSkin(std::string_view name) const override {
    const auto found = skins.find(std::string(name));
    return found == skins.end() ? kMissingSkin : found->second;
  }

  bool nested = false;
  const FakeGroup* group = nullptr;
  std::map<std::string, const FakeSkin*> skins;
};

class FakeGroup : public Tovi::StylePartGroup {
 public:
  const Tovi::StylePart* FindPart(std::string_view name) const override {
    const auto found = parts.find(std::string(name));
    return found == parts.end() ? nullptr : &found->second;
  }
  std::map<std::string, FakePart> parts;
};

const Tovi::StylePartGroup* FakePart::NestedGroup() const {
  return group;
}

class FakeRecord final : public Tovi::StyleRecord {
 public:
  const Tovi::StylePart* FindPart(std::string_view name) const override { return parts.FindPart(name); }
  std::array<float, 2> Floats() const override { return floats; }
  std::array<float, 2> floats{};
  FakeGroup parts;
};

class FakeTable final : public Tovi::StyleRecordTable {
 public:
  const Tovi::StyleRecord* FindRecord(std::string_view name) const override {
    const auto found = records.find(std::string(name));
    return found == records.end() ? nullptr : &found->second;
  }
  const Tovi::StyleRecord* FirstRecord() const override {
    return records.empty() ? nullptr : &records.begin()->second;
  }
  std::map<std::string, FakeRecord> records;
};

class FakeRegistry final : public Tovi::StyleRegistry {
 public:
  const Tovi::StyleRecordTable* FindStyleTable(std::string_view name) const override {
    const auto found = tables.find(std::string(name));
    return found == tables.end() ? nullptr : &found->second;
  }
  const Tovi::StyleValue* FindValue(std::string_view name) const override {
    const auto found = values.find(std::string(name));
    return found == values.end() ? nullptr : found->second;
  }
  std::map<std::string, FakeTable> tables;
  std::map<std::string, const Tovi::StyleValue*> values;
};

// Skins are named "<style>.<part>.<state>", so a result names where it came from.
class StyleLookupTest : public ::testing::Test {
 protected:
  void SetUp() override { Platform::ClearRecordedDebugOutput(); }

  const FakeSkin* Skin(const std::string& name) {
    auto skin = std::make_unique<FakeSkin>();
    skin->name = name;
    skins_.push_back(std::move(skin));
    return skins_.back().get();
  }

  // A part with every skin but "SkinReserved" and "SkinAnchored".
  FakePart SkinPart(const std::string& prefix) {
    FakePart part;
    for (std::string_view state : {"SkinNormal", "SkinActive", "SkinDisabled", "SkinFocused", "SkinHover"}) {
      part.skins[std::string(state)] = Skin(prefix + "." + std::string(state));
    }
    return part;
  }

  FakeRecord& AddRecord(const std::string& set, const std::string& style, float a, float b) {
    FakeRecord& record = registry_.tables[set].records[style];
    record.floats = {a, b};
    for (const char* part : {"Frame", "Body", "Edge", "Third"}) {
      record.parts.parts[part] = SkinPart(style + "." + part);
    }
    return record;
  }

  static std::string NameOf(const Tovi::StyleSkin* skin) {
    return skin == kMissingSkin ? "-" : static_cast<const FakeSkin*>(skin)->name;
  }

  static std::vector<std::string> DebugMessages() { return Platform::GetRecordedDebugOutput(); }

  FakeRegistry registry_;
  std::vector<std::unique_ptr<FakeSkin>> skins_;
};

bool EndsWith(const std::string& text, std::string_view end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST_F(StyleLookupTest, StyleNamesFallBackInOrderAndSayWhy) {
  struct Case {
    const char* name;
    std::vector<const char*> records;
    const char* styleName;
    const char* chosen;  // null: no record
    std::vector<const char*> messages;
  };
  const Case cases[] = {
      {"exact name", {"big", "error", "default"}, "big", "big", {}},
      {"unknown name takes error silently", {"big", "error", "default"}, "small", "error", {}},
      {"unknown name without error takes default",
       {"big", "default"},
       "small",
       "default",
       {"invalid style name :[small]\n"}},
      {"then Default",
       {"big", "Default"},
       "small",
       "Default",
       {"invalid style name :[small]\n", "not found [default]\n"}},
      {"then the first record",
       {"big", "zeta"},
       "small",
       "big",
       {"invalid style name :[small]\n", "not found [default]\n", "not found [Default]\n"}},
      {"empty name takes default", {"big", "default", "error"}, "", "default", {}},
      {"empty name then Default", {"big", "Default", "error"}, "", "Default", {"not found [default]\n"}},
      {"empty name then the first record",
       {"big", "error"},
       "",
       "big",
       {"not found [default]\n", "not found [Default]\n"}},
      {"NULL draws nothing", {"big", "default", "NULL"}, "NULL", nullptr, {}},
      {"names are exact", {"Big", "error"}, "big", "error", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    registry_.tables.clear();
    Platform::ClearRecordedDebugOutput();
    float weight = 1.0f;
    for (const char* style : c.records) {
      AddRecord("Button", style, weight, weight + 0.5f);
      weight += 1.0f;
    }
    StyleLookupResult result;
    ASSERT_TRUE(StyleTable::Find(&registry_, "", "Button", c.styleName, result));
    if (c.chosen == nullptr) {
      for (std::size_t i = 0; i < 2 * Tovi::kSkinStateCount; ++i) {
        EXPECT_EQ(result.Skin(i), kMissingSkin) << i;
      }
      EXPECT_EQ(result.floats[0], 0.0f);
      EXPECT_EQ(result.floats[1], 0.0f);
    } else {
      EXPECT_EQ(NameOf(result.sets[0][SkinState::kNormal]), std::string(c.chosen) + ".Frame.SkinNormal");
      const std::array<float, 2> expected = registry_.tables["Button"].records[c.chosen].floats;
      EXPECT_EQ(result.floats, expected);
    }
    const std::vector<std::string> messages = DebugMessages();
    ASSERT_EQ(messages.size(), c.messages.size());
    for (std::size_t i = 0; i < messages.size(); ++i) {
      EXPECT_TRUE(EndsWith(messages[i], c.messages[i])) << messages[i];
      EXPECT_NE(messages[i].find("Find():"), std::string::npos) << messages[i];
    }
  }
}

TEST_F(StyleLookupTest, PartPathsReadUpToTwoSkinSets) {
  AddRecord("Button", "default", 0.0f, 0.0f);
  struct Case {
    const char* name;
    const char* path;
    const char* first;   // part prefix of the first set, or "-"
    const char* second;  // part prefix of the second set, or "-"
  };
  const Case cases[] = {
      {"set name alone reads Frame", "Button", "default.Frame", "-"},
      {"one part", "Button:Body", "default.Body", "-"},
      {"two parts", "Button:Body,Edge", "default.Body", "default.Edge"},
      {"a third part is ignored", "Button:Body,Edge,Third", "default.Body", "default.Edge"},
      {"a second ':' part is no second set", "Button:Body:Edge", "default.Body", "-"},
      {"second set after a further ':'", "Button:Body:Edge,Third", "default.Body", "default.Third"},
      {"missing first part", "Button:Nothing,Edge", "-", "default.Edge"},
      {"missing second part", "Button:Body,Nothing", "default.Body", "-"},
      {"empty part name", "Button:", "-", "-"},
      {"unknown set", "Label:Body", "-", "-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StyleLookupResult result;
    ASSERT_TRUE(StyleTable::Find(&registry_, "", c.path, "", result));
    const std::string first = c.first == std::string("-") ? "-" : std::string(c.first) + ".SkinNormal";
    const std::string second = c.second == std::string("-") ? "-" : std::string(c.second) + ".SkinHover";
    EXPECT_EQ(NameOf(result.sets[0][SkinState::kNormal]), first);
    EXPECT_EQ(NameOf(result.sets[1][SkinState::kHover]), second);
  }
}

TEST_F(StyleLookupTest, MissingSkinsTakeTheirStandInsOrTheMissingMarker) {
  FakeRecord& record = AddRecord("Button", "default", 0.0f, 0.0f);
  FakePart& full = record.parts.parts["Body"];
  full.skins["SkinReserved"] = Skin("own.reserved");
  full.skins["SkinAnchored"] = Skin("own.anchored");
  FakePart& sparse = record.parts.parts["Edge"];
  sparse.skins.erase("SkinActive");
  sparse.skins.erase("SkinFocused");
  sparse.skins.erase("SkinHover");

  StyleLookupResult result;
  ASSERT_TRUE(StyleTable::Find(&registry_, "", "Button:Frame,Body", "", result));
  const SkinSet& frame = result.sets[0];
  EXPECT_EQ(NameOf(frame[SkinState::kReserved]), "default.Frame.SkinActive");
  EXPECT_EQ(NameOf(frame[SkinState::kAnchored]), "default.Frame.SkinFocused");
  EXPECT_EQ(NameOf(result.sets[1][SkinState::kReserved]), "own.reserved");
  EXPECT_EQ(NameOf(result.sets[1][SkinState::kAnchored]), "own.anchored");

  ASSERT_TRUE(StyleTable::Find(&registry_, "", "Button:Edge", "", result));
  const std::vector<std::string> expected = {
      "default.Edge.SkinNormal", "-", "default.Edge.SkinDisabled", "-", "-", "-", "-"};
  for (std::size_t i = 0; i < Tovi::kSkinStateCount; ++i) {
    EXPECT_EQ(NameOf(result.sets[0].skins[i]), expected[i]) << Tovi::kSkinNames[i];
  }
}

TEST_F(StyleLookupTest, ReadSkinSetFollowsNestedGroupsAndAnswersPositions) {
  FakeRecord& record = AddRecord("Button", "default", 0.0f, 0.0f);
  FakeGroup inner;
  inner.parts["Frame"] = SkinPart("inner.Frame");
  inner.parts["Knob"] = SkinPart("inner.Knob");
  FakePart& nested = record.parts.parts["Slider"];
  nested.nested = true;
  nested.group = &inner;
  FakePart& broken = record.parts.parts["Broken"];
  broken.nested = true;

  struct Case {
    const char* name;
    const char* path;
    int position;
    int answer;
    const char* normal;
  };
  const Case cases[] = {
      {"-1 reads Frame", "Button:Body", Tovi::kPathEnd, Tovi::kPathEnd, "default.Frame.SkinNormal"},
      {"-2 reads Frame", "Button:Body", Tovi::kPathFrame, Tovi::kPathEnd, "default.Frame.SkinNormal"},
      {"part up to ','", "Button:Body,Edge", 6, 11, "default.Body.SkinNormal"},
      {"part up to ':'", "Button:Body:Edge", 6, 11, "default.Body.SkinNormal"},
      {"part at the end", "Button:Body", 6, Tovi::kPathEnd, "default.Body.SkinNormal"},
      {"from a ','", "Button:Body,Edge", 11, Tovi::kPathEnd, "default.Edge.SkinNormal"},
      {"nested group reads its part", "Button:Slider:Knob,Edge", 6, 18, "inner.Knob.SkinNormal"},
      {"used-up nested group reads its Frame", "Button:Slider", 6, Tovi::kPathEnd, "inner.Frame.SkinNormal"},
      {"missing nested group", "Button:Broken:Knob", 6, Tovi::kPathEnd, "-"},
      {"missing part keeps its end", "Button:None,Edge", 6, 11, "-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SkinSet set;
    EXPECT_EQ(Tovi::ReadSkinSet(record, c.path, c.position, set), c.answer);
    EXPECT_EQ(NameOf(set[SkinState::kNormal]), c.normal);
  }
}

TEST_F(StyleLookupTest, GroupsThatReferToEachOtherEndTheWalk) {
  FakeRecord& record = AddRecord("Button", "default", 0.0f, 0.0f);
  FakeGroup loop;
  FakePart& frame = loop.parts["Frame"];
  frame.nested = true;
  frame.group = &loop;
  FakePart& entry = record.parts.parts["Loop"];
  entry.nested = true;
  entry.group = &loop;
  SkinSet set;
  EXPECT_EQ(Tovi::ReadSkinSet(record, "Button:Loop", 6, set), Tovi::kPathEnd);
  EXPECT_EQ(set[SkinState::kNormal], kMissingSkin);
  EXPECT_EQ(DebugMessages().size(), 1u);
}

TEST_F(StyleLookupTest, DirectValuesPointEverySkinAtTheValueBlock) {
  AddRecord("Button", "default", 2.0f, 3.0f);
  const auto* value = reinterpret_cast<const Tovi::StyleValue*>(&registry_);
  registry_.values["Accent"] = value;
  StyleLookupResult result;
  ASSERT_TRUE(StyleTable::Find(&registry_, "", "Button", "", result));
  ASSERT_TRUE(StyleTable::Find(&registry_, "Accent", "Button", "", result));
  EXPECT_EQ(result.directValue.value, value);
  EXPECT_EQ(result.floats[0], 0.0f);
  for (std::size_t i = 0; i < 2 * Tovi::kSkinStateCount; ++i) {
    EXPECT_EQ(result.Skin(i), &result.directValue) << i;
  }
  EXPECT_FALSE(StyleTable::Find(&registry_, "Missing", "", "", result));
  EXPECT_EQ(result.directValue.value, nullptr);
}

TEST_F(StyleLookupTest, RefusalsAnswerFalse) {
  AddRecord("Button", "default", 0.0f, 0.0f);
  struct Case {
    const char* name;
    bool nullRegistry;
    const char* valueName;
    const char* path;
  };
  const Case cases[] = {
      {"null registry", true, "", "Button"},
      {"null registry with a value name", true, "Accent", ""},
      {"no value name and no path", false, "", ""},
      {"value name without a value", false, "Accent", "Button"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StyleLookupResult result;
    EXPECT_FALSE(StyleTable::Find(c.nullRegistry ? nullptr : &registry_, c.valueName, c.path, "", result));
  }
}

TEST_F(StyleLookupTest, AStyleNameNeverActsAsAFormat) {
  AddRecord("Button", "default", 0.0f, 0.0f);
  StyleLookupResult result;
  ASSERT_TRUE(StyleTable::Find(&registry_, "", "Button", "%s%n%d", result));
  const std::vector<std::string> messages = DebugMessages();
  ASSERT_FALSE(messages.empty());
  EXPECT_TRUE(EndsWith(messages[0], "invalid style name :[%s%n%d]\n")) << messages[0];
}

}  // namespace
