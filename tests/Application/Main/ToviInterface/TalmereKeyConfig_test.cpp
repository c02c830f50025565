// The key configuration: sheet rows to binding tables, tables to markup
// lines, markup read back into the slots' toolkit bindings, the slot image,
// and a sheet written with the sheet tools and read through the data-sheet
// module.

#include "Application/Main/ToviInterface/TalmereKeyConfig.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "Application/Main/ToviInterface/AxisBindings.h"
#include "Application/Main/ToviInterface/KeyConfigImage.h"
#include "Component/source/Excel/ExcelTestSupport.h"
#include "Component/source/Tovi/Input/Gestures.h"
#include "Component/source/Tovi/Input/InputBinding.h"
#include "Component/source/Tovi/Input/RoutedCommand.h"
#include "Component/source/Tovi/Markup/XamlControlContainer.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "tools/Sheet/KeyConfigSheet.h"

namespace Application::Main::ToviInterface::talmere_key_config_test {

using Tools::Sheet::KeyConfigSheetRow;

// Rows by id with the sheet's ranges, in memory.
class MemorySheet final : public KeyConfigSheet {
 public:
  bool IsLoading() const override { return loading; }
  std::vector<std::uint32_t> GetRowRanges() const override { return ranges; }
  std::optional<KeyConfigRow> GetRow(std::uint32_t id) override {
    // A row read on demand: the look-up starts its read.
    if (const auto waiting = onDemand.find(id); waiting != onDemand.end()) {
      loading = true;
      rows[id] = waiting->second;
      onDemand.erase(waiting);
      return std::nullopt;
    }
    const auto found = rows.find(id);
    if (found == rows.end()) {
      return std::nullopt;
    }
    return found->second;
  }

  // Slot 0's rows from id 1, slot 1's right after.
  void SetSlots(const std::vector<KeyConfigRow>& slot0, const std::vector<KeyConfigRow>& slot1) {
    std::uint32_t id = 1;
    for (const KeyConfigRow& row : slot0) rows[id++] = row;
    for (const KeyConfigRow& row : slot1) rows[id++] = row;
    ranges = {1, static_cast<std::uint32_t>(slot0.size()), static_cast<std::uint32_t>(1 + slot0.size()),
              static_cast<std::uint32_t>(slot1.size())};
  }

  bool loading = false;
  std::vector<std::uint32_t> ranges;
  std::map<std::uint32_t, KeyConfigRow> rows;
  std::map<std::uint32_t, KeyConfigRow> onDemand;
};

class MemorySource final : public KeyConfigSheetSource {
 public:
  KeyConfigSheet* FindSheet() override { return present ? &sheet : nullptr; }
  std::int32_t GetLanguage() const override { return language; }

  MemorySheet sheet;
  bool present = true;
  std::int32_t language = 1;
};

KeyConfigRow Row(const char* group, std::int32_t kind, const char* key, const char* modifiers,
                 const char* command, std::int32_t parameterKind = 0, const char* parameter = "") {
  KeyConfigRow row;
  row.group = group;
  row.kind = kind;
  row.key = key;
  row.modifiers = modifiers;
  row.command = command;
  row.parameterKind = parameterKind;
  row.parameter = parameter;
  return row;
}

// The binding lines of a markup text (the four opening and closing lines
// taken off), without their leading spaces and line ends.
std::vector<std::string> Lines(const std::string& markup) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < markup.size()) {
    const std::size_t end = markup.find('\n', start);
    lines.push_back(markup.substr(start, end - start));
    start = end + 1;
  }
  EXPECT_GE(lines.size(), 4U);
  EXPECT_EQ(lines.front(), "<TalmereKeyConfig>");
  EXPECT_EQ(lines[1], "  <TalmereKeyConfig.InputBindings>");
  EXPECT_EQ(lines[lines.size() - 2], "  </TalmereKeyConfig.InputBindings>");
  EXPECT_EQ(lines.back(), "</TalmereKeyConfig>");
  std::vector<std::string> bindings(lines.begin() + 2, lines.end() - 2);
  for (std::string& line : bindings) {
    EXPECT_EQ(line.rfind("    <", 0), 0U) << line;
    line = line.substr(5);
  }
  return bindings;
}

KeyConfigBinding Binding(std::int32_t kind, const char* key, const char* modifiers = "") {
  KeyConfigBinding binding;
  binding.kind = kind;
  binding.key = key;
  binding.modifiers = modifiers;
  return binding;
}

TEST(KeyConfigMarkupTest, ElementPartsByKindAndFieldCount) {
  struct Case {
    const char* name;
    KeyConfigBinding binding;
    std::int32_t language;
    const char* element;  // empty: no element
  };
  KeyConfigBinding flagged = Binding(0, "A", "Ctrl");
  flagged.isUp = 1;
  flagged.handledEventsToo = 1;
  flagged.isRepeat = 1;
  KeyConfigBinding axisFlagged = Binding(2, "LStick,LShift,Up,Down,Left,Right,");
  axisFlagged.isUp = 1;
  axisFlagged.handledEventsToo = 1;
  axisFlagged.isRepeat = 1;
  KeyConfigBinding isUpTwo = Binding(8, "L1");
  isUpTwo.isUp = 2;
  KeyConfigBinding keyAxisFlagged = Binding(2, "Up,Down,Left,Right,Extra");
  keyAxisFlagged.isUp = 1;
  keyAxisFlagged.handledEventsToo = 1;
  const Case cases[] = {
      {"key with modifiers and flags", flagged, 1,
       "KeyBinding IsUp=\"True\" HandledEventsToo=\"True\" Key=\"A\" Modifiers=\"Ctrl\" IsRepeat=\"True\" "},
      {"key without modifiers", Binding(0, "Escape"), 1, "KeyBinding Key=\"Escape\" "},
      {"char with an empty key and no modifiers", Binding(1, "", "Ctrl"), 1, "CharBinding Char=\"\" "},
      {"pad, only is-up 1 counts", isUpTwo, 1, "PadBinding PadAction=\"L1\" "},
      {"mouse", Binding(16, "LeftClick", "Shift"), 1, "MouseBinding MouseAction=\"LeftClick\" "},
      {"mouse axis", Binding(17, "Wheel"), 1, "MouseAxisBinding MouseAction=\"Wheel\" "},
      {"seven fields, first two empty", Binding(2, ",,W,S,A,D,"), 1,
       "AxisBinding UpKey1=\"W\" DownKey1=\"S\" LeftKey1=\"A\" RightKey1=\"D\" "},
      {"seven fields, only the pad axis", Binding(2, "LStick,,,,,,"), 1, "AxisBinding PadAxis=\"LStick\" "},
      {"seven fields, shift without an axis", Binding(2, ",LShift,,,,,Right"), 1,
       "AxisBinding MouseButton=\"Right\" "},
      {"seven fields never take the flags", axisFlagged, 1,
       "AxisBinding PadAxis=\"LStick\" PadShift=\"LShift\" UpKey1=\"Up\" DownKey1=\"Down\" LeftKey1=\"Left\" "
       "RightKey1=\"Right\" IsRepeat=\"True\" "},
      {"eleven fields", Binding(2, "RStick,,W,S,A,D,Up,Down,Left,Right,Middle", "Alt"), 1,
       "AxisBinding PadAxis=\"RStick\" UpKey1=\"W\" DownKey1=\"S\" LeftKey1=\"A\" RightKey1=\"D\" "
       "UpKey2=\"Up\" "
       "DownKey2=\"Down\" LeftKey2=\"Left\" RightKey2=\"Right\" MouseButton=\"Middle\" Modifiers=\"Alt\" "},
      {"eight fields", Binding(2, "W,S,A,D,Z,S,Q,D"), 1,
       "KeyAxisBinding UpKey=\"W\" DownKey=\"S\" LeftKey=\"A\" RightKey=\"D\" "},
      {"eight fields in French", Binding(2, "W,S,A,D,Z,S,Q,D"), 3,
       "KeyAxisBinding UpKey=\"Z\" DownKey=\"S\" LeftKey=\"Q\" RightKey=\"D\" "},
      {"four fields, empty ones written", Binding(2, "Up,,Left,"), 1,
       "KeyAxisBinding UpKey=\"Up\" DownKey=\"\" LeftKey=\"Left\" RightKey=\"\" "},
      {"key axis takes the flags", keyAxisFlagged, 1,
       "KeyAxisBinding IsUp=\"True\" HandledEventsToo=\"True\" UpKey=\"Up\" DownKey=\"Down\" "
       "LeftKey=\"Left\" "
       "RightKey=\"Right\" "},
      {"three fields name no four keys", Binding(2, "Up,Down,Left"), 1, ""},
      {"a key text with a comma", Binding(0, "A,B"), 1, ""},
      {"an unknown kind", Binding(5, "A"), 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string reason;
    EXPECT_EQ(KeyConfigElementPart(c.binding, c.language, &reason), c.element);
    EXPECT_EQ(reason.empty(), std::string(c.element).size() > 0);
  }
}

TEST(KeyConfigMarkupTest, SheetTextsCannotLeaveTheirAttribute) {
  KeyConfigGroups groups(1);
  KeyConfigBinding binding = Binding(0, "A\" Key=\"B", "Ctrl'<x/>&");
  binding.commands.push_back(KeyConfigCommand{"Go\"/><KeyBinding Key=\"Escape\" Command=\"Quit", 0, 0, 0, 0});
  groups[0].bindings.push_back(binding);
  const std::vector<std::string> lines = Lines(WriteKeyConfigMarkup(groups, 1));
  ASSERT_EQ(lines.size(), 1U);
  EXPECT_EQ(lines[0],
            "KeyBinding Key=\"A&quot; Key=&quot;B\" Modifiers=\"Ctrl&apos;&lt;x/&gt;&amp;\" "
            "Command=\"Go&quot;/&gt;&lt;KeyBinding Key=&quot;Escape&quot; Command=&quot;Quit\" />");
}

TEST(KeyConfigMarkupTest, CommandPartsByParameterKind) {
  struct Case {
    KeyConfigCommand command;
    const char* part;
  };
  const Case cases[] = {
      {{"Confirm", 1, 3, 0, 0}, "Command=\"Confirm\" CommandParameter=\"3\" "},
      {{"Move", 2, -4, 7, 1}, "Command=\"Move\" CommandParameter=\"-4,7\" ToviShowAnchor=\"True\" "},
      {{"Plain", 0, 9, 9, 2}, "Command=\"Plain\" "},
      {{"Odd", 5, 9, 9, 0}, "Command=\"Odd\" "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeyConfigCommandPart(c.command), c.part);
  }
}

TEST(KeyConfigSheetTest, RowsMakeGroupsBindingsAndCommands) {
  MemorySheet sheet;
  sheet.SetSlots({Row("Menu", 0, "A", "Ctrl", "One", 1, "  +12x"), Row("**", 0, "**", "**", "Two", 2, "3,,4"),
                  Row("**", 1, "B", "**", "Three", 2, "5"), Row("Next", 8, "L1", "**", "Four")},
                 {});
  const KeyConfigTables tables = BuildKeyConfigTables(sheet);
  ASSERT_EQ(tables.slots[0].size(), 2U);
  const std::vector<KeyConfigBinding>& first = tables.slots[0][0].bindings;
  ASSERT_EQ(first.size(), 2U);
  EXPECT_EQ(first[0].modifiers, "Ctrl");
  EXPECT_EQ(first[0].commands, (std::vector<KeyConfigCommand>{{"One", 1, 12, 0, 0}, {"Two", 2, 3, 4, 0}}));
  EXPECT_EQ(first[1].modifiers, "");
  EXPECT_EQ(first[1].commands, (std::vector<KeyConfigCommand>{{"Three", 2, 5, 0, 0}}));
  EXPECT_EQ(tables.slots[0][1].bindings.size(), 1U);
  EXPECT_TRUE(tables.slots[1].empty());
  EXPECT_TRUE(tables.skipped.empty());

  // Three lines, the first two with one element part.
  const std::vector<std::string> lines = Lines(WriteKeyConfigMarkup(tables.slots[0], 1));
  ASSERT_EQ(lines.size(), 4U);
  EXPECT_EQ(lines[0], "KeyBinding Key=\"A\" Modifiers=\"Ctrl\" Command=\"One\" CommandParameter=\"12\" />");
  EXPECT_EQ(lines[1], "KeyBinding Key=\"A\" Modifiers=\"Ctrl\" Command=\"Two\" CommandParameter=\"3,4\" />");
  EXPECT_EQ(lines[2], "CharBinding Char=\"B\" Command=\"Three\" CommandParameter=\"5,0\" />");
  EXPECT_EQ(lines[3], "PadBinding PadAction=\"L1\" Command=\"Four\" />");
  // An empty slot: the opening and closing lines only.
  EXPECT_TRUE(Lines(WriteKeyConfigMarkup(tables.slots[1], 1)).empty());
}

TEST(KeyConfigSheetTest, RowsOutsideTheLayoutAreTakenSafelyAndListed) {
  MemorySheet sheet;
  // A range that starts with "**" marks, a hole in the ids and a third range.
  sheet.rows[1] = Row("**", 0, "**", "**", "Orphan");
  sheet.rows[3] = Row("**", 0, "**", "**", "Later");
  sheet.rows[9] = Row("G", 0, "Q", "**", "Third");
  sheet.ranges = {1, 3, 0, 0, 9, 1};
  const KeyConfigTables tables = BuildKeyConfigTables(sheet);
  ASSERT_EQ(tables.slots[0].size(), 1U);
  ASSERT_EQ(tables.slots[0][0].bindings.size(), 1U);
  EXPECT_EQ(tables.slots[0][0].bindings[0].commands.size(), 2U);
  EXPECT_EQ(tables.skipped,
            (std::vector<std::string>{"1 row ranges past the second ignored",
                                      "row 1: \"**\" group mark without a group above: a group is started",
                                      "row 1: \"**\" key without a binding above: a binding is started",
                                      "row 2: no such row"}));
}

TEST(KeyConfigImageTest, AnImageReadsBackToTheSameTable) {
  KeyConfigGroups groups(3);
  KeyConfigBinding binding = Binding(2, ",,W,S,A,D,", "Shift");
  binding.category = -7;
  binding.isUp = 1;
  binding.isRepeat = 1;
  binding.commands = {{"Move", 2, -1, 65536, 1}, {"Look", 1, 4, 0, 0}};
  groups[0].bindings = {binding, Binding(0, "A")};  // the second without commands
  groups[2].bindings = {binding};
  const std::vector<std::uint8_t> image = ExportKeyConfigImage(groups);
  // 4 + 4G + per group (8 + 4B + per binding (68 + 80C)).
  EXPECT_EQ(image.size(), 4U + 12U + (8 + 8 + 68 + 160 + 68) + 8U + (8 + 4 + 68 + 160));
  // The first group right after the offsets; its first binding's key text
  // after the group's head and two offsets.
  EXPECT_EQ(image[4], 16);
  EXPECT_EQ(image[16 + 8 + 8 + 8], ',');
  const std::optional<KeyConfigGroups> back = ImportKeyConfigImage(image);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, groups);
}

TEST(KeyConfigImageTest, LongTextsAreCutInsideTheirFieldsAtACharacterBoundary) {
  KeyConfigGroups groups(1);
  KeyConfigBinding binding =
      Binding(0, std::string(30, 'k').append("\xC3\xA9x").c_str(), "0123456789ABCDEFGH");
  binding.commands = {{std::string(70, 'c'), 0, 0, 0, 0}};
  groups[0].bindings = {binding};
  const std::optional<KeyConfigGroups> back = ImportKeyConfigImage(ExportKeyConfigImage(groups));
  ASSERT_TRUE(back.has_value());
  const KeyConfigBinding& read = (*back)[0].bindings[0];
  EXPECT_EQ(read.key, std::string(30, 'k'));  // the two-byte character does not fit whole
  EXPECT_EQ(read.modifiers, "0123456789ABCDE");
  EXPECT_EQ(read.commands[0].name, std::string(63, 'c'));
}

TEST(KeyConfigImageTest, ImagesThatDoNotHoldTogetherAreRefused) {
  KeyConfigGroups groups(1);
  KeyConfigBinding binding = Binding(0, "A");
  binding.commands = {{"Go", 0, 0, 0, 0}};
  groups[0].bindings = {binding};
  const std::vector<std::uint8_t> good = ExportKeyConfigImage(groups);
  struct Case {
    const char* name;
    std::size_t at;  // a word set to `value`; past the end: the image is cut there instead
    std::uint32_t value;
  };
  const Case cases[] = {
      {"no group count", 0, 0xFFFFFFFF - 1},          {"group offset past the end", 4, 0x7FFFFFF0},
      {"binding count past the end", 8 + 4, 1000},    {"binding offset past the end", 8 + 8, 0xFFFFFF00},
      {"command count past the end", 8 + 12 + 64, 3}, {"cut inside the command", good.size() - 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> image = good;
    if (std::string(c.name).rfind("cut", 0) == 0) {
      image.resize(c.at);
    } else {
      for (int i = 0; i < 4; ++i) image[c.at + i] = static_cast<std::uint8_t>(c.value >> (8 * i));
    }
    EXPECT_FALSE(ImportKeyConfigImage(image).has_value());
  }
  EXPECT_TRUE(ImportKeyConfigImage(good).has_value());
  // Every group pointing at one group of many bindings pointing at one
  // binding: no more records are read than the bytes could hold.
  std::vector<std::uint8_t> shared(4096, 0);
  const auto put = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) shared[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  put(0, 500);
  for (std::uint32_t g = 0; g < 500; ++g) put(4 + 4 * g, 2004);
  put(2004 + 4, 400);
  for (std::uint32_t b = 0; b < 400; ++b) put(2004 + 8 + 4 * b, 8);
  EXPECT_FALSE(ImportKeyConfigImage(shared).has_value());
}

class TalmereKeyConfigTest : public ::testing::Test {
 protected:
  void SetUp() override { ::Tovi::InstallThreadContext(); }
  void TearDown() override { ::Tovi::Markup::XamlControlContainer::FlushReleaseQueue(); }

  MemorySource source_;
};

TEST_F(TalmereKeyConfigTest, WaitsForTheSheetThenBuildsBothSlotsOnce) {
  TalmereKeyConfig config(&source_);
  source_.present = false;
  config.Update();
  EXPECT_FALSE(config.IsLoaded());
  source_.present = true;
  source_.sheet.loading = true;
  source_.sheet.SetSlots(
      {Row("G", 0, "A", "Control", "KeyConfigTest.Confirm", 1, "3")},
      {Row("G", 8, "L1R1", "**", "KeyConfigTest.Menu"), Row("**", 2, "W,S,A,D", "**", "Axis")});
  config.Update();
  EXPECT_FALSE(config.IsLoaded());
  source_.sheet.loading = false;
  config.Update();
  ASSERT_TRUE(config.IsLoaded());

  ::Tovi::Input::InputBindingCollection* slot0 = config.GetBindings(0);
  ASSERT_NE(slot0, nullptr);
  ASSERT_EQ(slot0->Size(), 1U);
  auto* key = dynamic_cast<::Tovi::Input::KeyGesture*>(slot0->At(0)->GetGesture());
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->GetKey(), 65);
  EXPECT_EQ(key->GetModifiers(), 2U);
  ASSERT_NE(slot0->At(0)->GetCommand(), nullptr);
  EXPECT_EQ(slot0->At(0)->GetCommand()->GetNameView(), "KeyConfigTest.Confirm");
  EXPECT_EQ(slot0->At(0)->GetParameter().value1, 3);

  // The pad binding, then the configuration's own key-axis binding.
  ::Tovi::Input::InputBindingCollection* slot1 = config.GetBindings(1);
  ASSERT_EQ(slot1->Size(), 2U);
  EXPECT_NE(dynamic_cast<TalmereKeyAxisBinding*>(slot1->At(1)), nullptr);
  auto* pad = dynamic_cast<::Tovi::Input::PadGesture*>(slot1->At(0)->GetGesture());
  ASSERT_NE(pad, nullptr);
  EXPECT_EQ(pad->GetActions(), 0x900U);
  EXPECT_EQ(config.GetBindings(2), nullptr);

  // Built once: a changed sheet is not read again.
  source_.sheet.SetSlots({}, {});
  config.Update();
  EXPECT_EQ(config.GetBindings(0)->Size(), 1U);
}

TEST_F(TalmereKeyConfigTest, RowsReadOnDemandAreWaitedFor) {
  TalmereKeyConfig config(&source_);
  source_.sheet.SetSlots({Row("G", 0, "A", "**", "First"), Row("**", 0, "B", "**", "Second")}, {});
  source_.sheet.onDemand[2] = source_.sheet.rows[2];
  source_.sheet.rows.erase(2);
  config.Update();
  EXPECT_FALSE(config.IsLoaded());
  source_.sheet.loading = false;
  config.Update();
  ASSERT_TRUE(config.IsLoaded());
  EXPECT_EQ(config.GetBindings(0)->Size(), 2U);
  EXPECT_TRUE(config.GetSkipped().empty());

  // A sheet that starts a read on every build is built after a while all
  // the same, with the row it never had.
  TalmereKeyConfig patient(&source_);
  for (std::uint32_t tick = 0; tick <= TalmereKeyConfig::kMaxDeferredBuilds && !patient.IsLoaded(); ++tick) {
    source_.sheet.loading = false;
    source_.sheet.onDemand[2] = source_.sheet.rows[2];
    source_.sheet.rows.erase(2);
    patient.Update();
  }
  ASSERT_TRUE(patient.IsLoaded());
  EXPECT_EQ(patient.GetBindings(0)->Size(), 1U);
}

TEST_F(TalmereKeyConfigTest, AnEscapedCommandNameReadsBackWholeAndAddsNoBinding) {
  TalmereKeyConfig config(&source_);
  source_.sheet.SetSlots({Row("G", 0, "Q", "**", "Say\"/><KeyBinding Key=\"Escape\" Command=\"Quit")}, {});
  config.Update();
  ::Tovi::Input::InputBindingCollection* slot0 = config.GetBindings(0);
  ASSERT_EQ(slot0->Size(), 1U);
  EXPECT_EQ(slot0->At(0)->GetCommand()->GetNameView(), "Say\"/><KeyBinding Key=\"Escape\" Command=\"Quit");
  EXPECT_EQ(::Tovi::Input::RoutedCommand::Find(std::string_view("Quit")), nullptr);
}

TEST_F(TalmereKeyConfigTest, RowsWithoutAnElementAreSkippedAndTheRestRead) {
  TalmereKeyConfig config(&source_);
  source_.sheet.SetSlots(
      {Row("G", 0, "A,B", "**", "Bad"), Row("G", 9, "A", "**", "Unknown"), Row("G", 0, "F1", "**", "Good")},
      {});
  config.Update();
  EXPECT_EQ(config.GetBindings(0)->Size(), 1U);
  EXPECT_EQ(config.GetSkipped().size(), 2U);
}

TEST_F(TalmereKeyConfigTest, ImportReplacesTheTableButNotTheBindings) {
  TalmereKeyConfig config(&source_);
  source_.sheet.SetSlots({Row("G", 0, "A", "**", "One")}, {Row("G", 0, "B", "**", "Two")});
  config.Update();
  const std::vector<std::uint8_t> image = config.ExportImage(1);
  ASSERT_TRUE(config.ImportImage(0, image));
  EXPECT_EQ(config.GetGroups(0), config.GetGroups(1));
  EXPECT_EQ(config.GetBindings(0)->Size(), 1U);
  EXPECT_EQ(config.GetBindings(0)->At(0)->GetCommand()->GetNameView(), "One");
  EXPECT_FALSE(config.ImportImage(0, std::vector<std::uint8_t>{1, 0}));
  EXPECT_FALSE(config.ImportImage(2, image));
}

// A key_config sheet written with the sheet tools into a data root and read
// by the data-sheet module; the markup of each slot is well-formed XML.
class KeyConfigFixtureTest : public TalmereKeyConfigTest,
                             protected Component::Excel::ExcelTest::SheetFixture {
 protected:
  void Load(const std::vector<KeyConfigSheetRow>& slot0, const std::vector<KeyConfigSheetRow>& slot1) {
    const Tools::Sheet::KeyConfigSheetFiles files =
        Tools::Sheet::BuildKeyConfigSheet(slot0, slot1, 100, "key");
    WriteName("/key.dat", files.block.data);
    WriteName("/key.off", files.block.offsets);
    WriteName("/key.enable", files.enable);
    WriteName("/list.xml", Tools::Sheet::BuildSheetList({files.definition}));
    ASSERT_TRUE(excel_.AddSheetListByPath(Yorb::Misc::Utf8String("/list.xml")));
    Pump();
    Pump();
  }

  Component::Excel::ExcelModule excel_{&resources_, &Component::Excel::ExcelTest::TestClock};
  ExcelKeyConfigSheetSource sheets_{&excel_};
};

KeyConfigSheetRow SheetRow(const char* group, std::int32_t kind, const char* key, const char* command) {
  KeyConfigSheetRow row;
  row.group = group;
  row.kind = kind;
  row.key = key;
  row.command = command;
  return row;
}

TEST_F(KeyConfigFixtureTest, ASheetFromTheToolsBecomesWellFormedMarkupAndBindings) {
  KeyConfigSheetRow confirm = SheetRow("Menu", 0, "Return", "Fixture.Confirm");
  confirm.modifiers = "Shift";
  confirm.isRepeat = 1;
  confirm.parameterKind = 2;
  confirm.parameter = "1,,2";
  confirm.showAnchor = 1;
  KeyConfigSheetRow second = SheetRow("**", 0, "**", "Fixture.Second");
  KeyConfigSheetRow quote = SheetRow("**", 1, "&", "Fixture.<Say>");
  KeyConfigSheetRow axis = SheetRow("Move", 2, "LStick,,W,S,A,D,", "Fixture.Move");
  KeyConfigSheetRow mouse = SheetRow("Tool", 16, "RightClick", "Fixture.Menu");
  mouse.handledEventsToo = 1;
  Load({confirm, second, quote, axis}, {mouse});

  TalmereKeyConfig config(&sheets_);
  for (int tick = 0; tick < 5 && !config.IsLoaded(); ++tick) {
    config.Update();
    Pump();
  }
  ASSERT_TRUE(config.IsLoaded());
  EXPECT_TRUE(config.GetSkipped().empty());
  ASSERT_EQ(config.GetGroups(0).size(), 2U);
  EXPECT_EQ(config.GetGroups(0)[0].bindings.size(), 2U);
  EXPECT_EQ(config.GetGroups(0)[0].bindings[0].commands.size(), 2U);
  EXPECT_EQ(config.GetGroups(0)[0].bindings[0].commands[0],
            (KeyConfigCommand{"Fixture.Confirm", 2, 1, 2, 1}));

  // Two commands of the key binding, the character binding and the polled
  // axis binding.
  ASSERT_EQ(config.GetBindings(0)->Size(), 4U);
  EXPECT_NE(dynamic_cast<TalmereAxisBinding*>(config.GetBindings(0)->At(3)), nullptr);
  auto* key = dynamic_cast<::Tovi::Input::KeyGesture*>(config.GetBindings(0)->At(0)->GetGesture());
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->GetKey(), 13);
  EXPECT_EQ(key->GetModifiers(), 4U);
  EXPECT_TRUE(key->AcceptsRepeat());
  EXPECT_EQ(config.GetBindings(0)->At(2)->GetCommand()->GetNameView(), "Fixture.<Say>");
  ASSERT_EQ(config.GetBindings(1)->Size(), 1U);
  EXPECT_NE(config.GetBindings(1)->At(0)->GetFlags() & ::Tovi::Input::InputBinding::kFlagHandledEventsToo,
            0U);

  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "corvane_key_config_markup";
  std::filesystem::create_directories(folder);
  for (std::size_t slot = 0; slot < 2; ++slot) {
    const std::filesystem::path file = folder / ("slot" + std::to_string(slot) + ".xml");
    std::ofstream(file, std::ios::binary) << config.MakeMarkup(slot);
    const std::string command = "xmllint --noout '" + file.string() + "' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << config.MakeMarkup(slot);
  }
  std::filesystem::remove_all(folder);
}

}  // namespace Application::Main::ToviInterface::talmere_key_config_test
