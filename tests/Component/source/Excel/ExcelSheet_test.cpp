#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Component/source/Excel/ExcelColumnType.h"
#include "Component/source/Excel/ExcelEntry.h"
#include "Component/source/Excel/ExcelSheet.h"
#include "Component/source/Excel/ExcelSheetKeeper.h"
#include "Component/source/Excel/ExcelSheetWaiter.h"
#include "Component/source/Excel/ExcelSubSheet.h"
#include "Component/source/Xml/DOMParser.h"
#include "Component/source/Xml/DOM_Node.h"
#include "ExcelTestSupport.h"

namespace ExcelTest = Component::Excel::ExcelTest;

namespace {

using namespace Component::Excel;
using ExcelTest::Block;
using ExcelTest::Sheet;
using Tools::Sheet::BuildBlock;
using Tools::Sheet::BuildEnable;
using Tools::Sheet::EncodeRow;
using Tools::Sheet::SheetValue;
using Yorb::Misc::Utf8String;

std::string Le32(std::uint32_t v) {
  std::string out;
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  return out;
}

class ExcelSheetTest : public ::testing::Test, protected ExcelTest::SheetFixture {
 protected:
  // Builds the sheet of the first "sheet" element of a list made from `definition`.
  std::unique_ptr<ExcelSheet> Make(const Tools::Sheet::SheetDefinition& definition) {
    text_ = Tools::Sheet::BuildSheetList({definition});
    parser_ = std::make_unique<Component::Xml::DOMParser>();
    parser_->Parse(text_.data(), static_cast<std::int32_t>(text_.size()));
    const auto elements = parser_->GetDocument()->GetElementsByName("sheet");
    return std::make_unique<ExcelSheet>(&resources_, elements.at(0), Utf8String(definition.name.c_str()),
                                        Utf8String(definition.param.c_str()), &ExcelTest::TestClock);
  }

  std::string text_;
  std::unique_ptr<Component::Xml::DOMParser> parser_;
};

// The handle's entry, or null.
ExcelEntry* EntryOf(ExcelHandle* handle) {
  return handle != nullptr ? handle->GetValue() : nullptr;
}

TEST_F(ExcelSheetTest, HeaderParametersAndTheDefaultColumn) {
  auto definition = Sheet("p", {"u8", "u8", "u8"}, {"3", "1", "2"}, "10");
  auto plain = Make(definition);
  EXPECT_EQ(plain->GetDefaultColumn(), 3);
  definition.param = "[SHEET|DEF;5][A|B|C][TABLE|7;8][NOUN|x]";
  auto sheet = Make(definition);
  EXPECT_EQ(sheet->GetDefaultColumn(), 5);
  EXPECT_EQ(sheet->GetTableValue(0), 7);
  EXPECT_EQ(sheet->GetTableValue(1), 8);
  EXPECT_TRUE(sheet->GetParam("SHEET").Equals("DEF;5"));
  EXPECT_TRUE(sheet->GetParam("NOUN").Equals("x"));
  EXPECT_TRUE(sheet->GetParam("A").IsEmpty());
  EXPECT_TRUE(sheet->GetParam("absent").IsEmpty());
  EXPECT_EQ(sheet->GetColumnType(1), kColumnU8);
  EXPECT_TRUE(sheet->HasColumn(2));
  EXPECT_FALSE(sheet->HasColumn(0));
  EXPECT_FALSE(sheet->HasColumn(200));
  EXPECT_EQ(sheet->GetColumnMax(), 4);
}

TEST_F(ExcelSheetTest, CacheKindsAndSizes) {
  auto definition = Sheet("c", {"u32"}, {"0"}, "-5");
  auto negative = Make(definition);
  EXPECT_EQ(negative->GetCacheKind(), kCacheMap);
  EXPECT_EQ(negative->GetCacheSize(), 10);
  definition.cache = "0";
  definition.cacheType = "list";
  EXPECT_EQ(Make(definition)->GetCacheKind(), kCacheAll);
  definition.cache = "4";
  EXPECT_EQ(Make(definition)->GetCacheKind(), kCacheList);
  definition.cacheType = "all";
  EXPECT_EQ(Make(definition)->GetCacheKind(), kCacheAll);
}

TEST_F(ExcelSheetTest, RowSizeMarksVariableRows) {
  EXPECT_EQ(Make(Sheet("f", {"u32", "s16", "f16", "bool"}, {"0", "1", "2", "3"}, "10"))->GetRowSize(), 9);
  EXPECT_EQ(Make(Sheet("v", {"u32", "str"}, {"0", "1"}, "10"))->GetRowSize(), 4 - 1048576);
  EXPECT_EQ(Make(Sheet("u", {"u32", "nonsense"}, {"0", "1"}, "10"))->GetRowSize(), 4);
}

TEST_F(ExcelSheetTest, EnabledRanges) {
  auto definition = Sheet("e", {"u32"}, {"0"}, "10");
  WriteName("/e.enable", BuildEnable({{100, 10}}));
  definition.blocks.push_back(Block("/e.dat", 100, 10, "", "/e.enable"));
  auto sheet = Make(definition);
  EXPECT_FALSE(sheet->IsEnabled(100));
  EXPECT_TRUE(sheet->IsLoading());
  Pump();
  EXPECT_FALSE(sheet->IsLoading());
  EXPECT_TRUE(sheet->IsEnabled(100));
  EXPECT_TRUE(sheet->IsEnabled(109));
  EXPECT_FALSE(sheet->IsEnabled(110));
  EXPECT_FALSE(sheet->IsEnabled(99));
}

TEST_F(ExcelSheetTest, AnEntryParsesEveryColumnType) {
  auto sheet = Make(Sheet("t", {"u8", "str", "s16", "f16", "float", "bin", "bool", "s8"},
                          {"0", "1", "2", "3", "4", "5", "6", "7"}, "10"));
  // The example row of the format: 07, 04 00 'a' 'b' 'c' 00, FE FF.
  std::string row = std::string(
      "\x07\x04\x00"
      "abc\x00\xFE\xFF",
      9);
  row += EncodeRow({"f16", "float", "bin", "bool", "s8"}, {SheetValue::Real(1.5f), SheetValue::Real(-2.25f),
                                                           SheetValue::Bytes(std::string("\x00\x01\x02", 3)),
                                                           SheetValue::Int(1), SheetValue::Int(-3)});
  ExcelEntry entry(reinterpret_cast<const std::uint8_t*>(row.data()), static_cast<std::uint32_t>(row.size()),
                   sheet.get());
  ASSERT_TRUE(entry.IsLoaded());
  EXPECT_EQ(entry.GetParsedLength(), row.size());
  EXPECT_EQ(entry.GetInt(0), 7);
  EXPECT_TRUE(entry.GetText(1).Equals("abc"));
  EXPECT_EQ(entry.GetInt(2), -2);
  EXPECT_EQ(static_cast<std::uint16_t>(entry.GetColumn(2)->bits), 0xFFFE);
  EXPECT_FLOAT_EQ(entry.GetFloat(3), 1.5f);
  EXPECT_FLOAT_EQ(entry.GetFloat(4), -2.25f);
  ASSERT_NE(entry.GetBinary(5), nullptr);
  EXPECT_EQ(*entry.GetBinary(5), (std::vector<std::uint8_t>{0, 1, 2}));
  EXPECT_EQ(entry.GetInt(6), 1);
  EXPECT_EQ(entry.GetInt(7), -3);
}

// Float columns read as integers: values from the file outside the integers
// (NaN, infinities, huge values) read as 0 or saturate instead of converting
// out of range.
TEST_F(ExcelSheetTest, FloatColumnsReadAsIntegersSaturate) {
  auto sheet = Make(Sheet("r", {"float"}, {"0"}, "10"));
  struct Case {
    const char* name;
    float value;
    std::int32_t expected;
  };
  const Case cases[] = {
      {"plain", 2.75f, 2},
      {"negative", -3.5f, -3},
      {"not a number", std::numeric_limits<float>::quiet_NaN(), 0},
      {"infinity", std::numeric_limits<float>::infinity(), INT32_MAX},
      {"minus infinity", -std::numeric_limits<float>::infinity(), INT32_MIN},
      {"beyond the integers", 1e10f, INT32_MAX},
      {"below the integers", -1e10f, INT32_MIN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string row = EncodeRow({"float"}, {SheetValue::Real(c.value)});
    ExcelEntry entry(reinterpret_cast<const std::uint8_t*>(row.data()),
                     static_cast<std::uint32_t>(row.size()), sheet.get());
    ASSERT_TRUE(entry.IsLoaded());
    EXPECT_EQ(entry.GetInt(0), c.expected);
  }
}

TEST_F(ExcelSheetTest, ScrambledTextsAreDecodedAndAMarkerAloneIsTheSharedEmptyText) {
  auto sheet = Make(Sheet("s", {"str", "str"}, {"0", "1"}, "10"));
  std::string row = EncodeRow({"str"}, {SheetValue::Bytes("hidden")}, true);
  row += EncodeRow({"str"}, {SheetValue::Bytes("")}, true);
  ExcelEntry entry(reinterpret_cast<const std::uint8_t*>(row.data()), static_cast<std::uint32_t>(row.size()),
                   sheet.get());
  ASSERT_TRUE(entry.IsLoaded());
  EXPECT_TRUE(entry.GetText(0).Equals("hidden"));
  EXPECT_EQ(&entry.GetText(1), &Utf8String::Empty);
}

TEST_F(ExcelSheetTest, TheHalfFloatRule) {
  EXPECT_EQ(SheetHalfToFloatBits(0), 0u);
  EXPECT_EQ(SheetHalfToFloatBits(0x3C00), 0x3F800000u);  // 1.0
  EXPECT_EQ(SheetHalfToFloatBits(0xC000), 0xC0000000u);  // -2.0
}

TEST_F(ExcelSheetTest, ARowCutShortStaysUnloaded) {
  auto sheet = Make(Sheet("t", {"u32", "str"}, {"0", "1"}, "10"));
  const std::string full = EncodeRow({"u32", "str"}, {SheetValue::Int(5), SheetValue::Bytes("text")});
  for (std::size_t n = 0; n < full.size(); ++n) {
    std::string part(full, 0, n);
    ExcelEntry entry(reinterpret_cast<const std::uint8_t*>(part.data()), static_cast<std::uint32_t>(n),
                     sheet.get());
    EXPECT_FALSE(entry.IsLoaded()) << n;
  }
}

TEST_F(ExcelSheetTest, MapSheetLoadsRowsOnDemandAndStoresThemOnce) {
  auto definition = Sheet("m", {"u32", "u16"}, {"0", "1"}, "10");
  std::vector<std::string> rows;
  for (int i = 0; i < 5; ++i)
    rows.push_back(EncodeRow({"u32", "u16"}, {SheetValue::Int(1000 + i), SheetValue::Int(i)}));
  WriteName("/m.dat", BuildBlock(rows).data);
  WriteName("/m.enable", BuildEnable({{10, 5}}));
  definition.blocks.push_back(Block("/m.dat", 10, 5, "", "/m.enable"));
  auto sheet = Make(definition);
  Pump();
  EXPECT_EQ(sheet->GetEntry(12), nullptr);
  EXPECT_EQ(sheet->GetEntry(12), nullptr);  // asked again before it came: one read, one row
  EXPECT_EQ(sheet->GetEntry(99), nullptr);  // no block holds it
  Pump();
  ExcelHandle* handle = sheet->GetEntry(12);
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(EntryOf(handle)->GetInt(0), 1002);
  EXPECT_EQ(EntryOf(handle)->GetInt(1), 2);
  handle->Release();
  EXPECT_EQ(sheet->GetCache()->GetCount(), 1u);
}

TEST_F(ExcelSheetTest, VariableRowsThroughOffsetsWithEmptyRows) {
  auto definition = Sheet("v", {"u32", "str"}, {"0", "1"}, "10");
  const std::vector<std::string> rows = {
      EncodeRow({"u32", "str"}, {SheetValue::Int(1), SheetValue::Bytes("one")}),
      std::string(),
      EncodeRow({"u32", "str"}, {SheetValue::Int(3), SheetValue::Bytes("three!")}),
  };
  const Tools::Sheet::BlockFiles files = BuildBlock(rows);
  WriteName("/v.dat", files.data);
  WriteName("/v.off", files.offsets);
  WriteName("/v.enable", BuildEnable({{100, 3}}));
  definition.blocks.push_back(Block("/v.dat", 100, 3, "/v.off", "/v.enable"));
  auto sheet = Make(definition);
  Pump();
  EXPECT_EQ(sheet->GetEntry(100), nullptr);  // the offsets come first, then the row
  EXPECT_EQ(sheet->GetEntry(102), nullptr);
  Pump();
  ExcelHandle* first = sheet->GetEntry(100);
  ExcelHandle* third = sheet->GetEntry(102);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(third, nullptr);
  EXPECT_TRUE(EntryOf(first)->GetText(1).Equals("one"));
  EXPECT_TRUE(EntryOf(third)->GetText(1).Equals("three!"));
  EXPECT_EQ(EntryOf(third)->GetInt(0), 3);
  first->Release();
  third->Release();
  EXPECT_EQ(sheet->GetEntry(101), nullptr);
  Pump();
  EXPECT_EQ(sheet->GetEntry(101), nullptr);  // an empty row has no entry
  EXPECT_FALSE(sheet->GetBlocks()[0]->IsBusy());
}

TEST_F(ExcelSheetTest, TheOffsetsFileDecidesTheRowCount) {
  auto definition = Sheet("o", {"u32", "str"}, {"0", "1"}, "10");
  WriteName("/o.off", Le32(5) + Le32(5) + Le32(12) + Le32(12));
  WriteName("/o.dat", std::string(12, '\0'));
  definition.blocks.push_back(Block("/o.dat", 100, 3, "/o.off", ""));
  auto sheet = Make(definition);
  EXPECT_EQ(sheet->GetBlocks()[0]->GetEndId(), 103);
  sheet->GetEntry(101);  // needs the offsets
  Pump();
  EXPECT_EQ(sheet->GetBlocks()[0]->GetCount(), 4);
  EXPECT_EQ(sheet->GetBlocks()[0]->GetEndId(), 104);
}

TEST_F(ExcelSheetTest, FixedRowsCompactTheirOffsets) {
  auto definition = Sheet("f", {"u32", "u32"}, {"0", "1"}, "10");
  std::vector<std::string> rows;
  for (int i = 0; i < 3; ++i)
    rows.push_back(EncodeRow({"u32", "u32"}, {SheetValue::Int(i), SheetValue::Int(10 * i)}));
  const Tools::Sheet::BlockFiles files = BuildBlock(rows);
  WriteName("/f.dat", files.data);
  WriteName("/f.off", files.offsets);  // 8, 16, 24
  definition.blocks.push_back(Block("/f.dat", 100, 3, "/f.off", ""));
  auto sheet = Make(definition);
  sheet->GetEntry(101);  // asked before the offsets are known: deferred
  Pump();
  ASSERT_TRUE(sheet->GetBlocks()[0]->HasCompactOffsets());
  EXPECT_FALSE(sheet->GetBlocks()[0]->HasWideCompactOffsets());
  ExcelHandle* row = sheet->GetEntry(101);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(EntryOf(row)->GetInt(1), 10);
  row->Release();

  auto wide = Sheet("w", {"u32", "u32"}, {"0", "1"}, "10");
  WriteName("/w.off", Le32(8) + Le32(2400));
  WriteName("/w.dat", std::string(2400, '\0'));
  wide.blocks.push_back(Block("/w.dat", 0, 2, "/w.off", ""));
  auto wideSheet = Make(wide);
  wideSheet->GetEntry(0);
  Pump();
  EXPECT_TRUE(wideSheet->GetBlocks()[0]->HasWideCompactOffsets());
}

TEST_F(ExcelSheetTest, AFixedBlockWithoutOffsetsReadsRowIAtITimesTheRowSize) {
  auto definition = Sheet("p", {"s32"}, {"0"}, "10");
  std::vector<std::string> rows;
  for (int i = 0; i < 4; ++i) rows.push_back(EncodeRow({"s32"}, {SheetValue::Int(-i)}));
  WriteName("/p.dat", BuildBlock(rows).data);
  definition.blocks.push_back(Block("/p.dat", 0, 4, "", ""));
  auto sheet = Make(definition);
  sheet->GetEntry(3);
  Pump();
  ExcelHandle* row = sheet->GetEntry(3);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(EntryOf(row)->GetInt(0), -3);
  row->Release();
  EXPECT_FALSE(sheet->IsEnabled(3));  // no enable file anywhere
}

TEST_F(ExcelSheetTest, TheAllKindLoadsEveryRowAtOnce) {
  auto definition = Sheet("a", {"u32", "str"}, {"0", "1"}, "0");
  const std::vector<std::string> rows = {
      EncodeRow({"u32", "str"}, {SheetValue::Int(7), SheetValue::Bytes("seven")}),
      std::string(),
      EncodeRow({"u32", "str"}, {SheetValue::Int(9), SheetValue::Bytes("nine")}),
  };
  const Tools::Sheet::BlockFiles files = BuildBlock(rows);
  WriteName("/a.dat", files.data);
  WriteName("/a.off", files.offsets);
  WriteName("/a.enable", BuildEnable({{50, 3}}));
  definition.blocks.push_back(Block("/a.dat", 50, 3, "/a.off", "/a.enable"));
  auto sheet = Make(definition);
  EXPECT_TRUE(sheet->IsLoading());
  Pump();
  EXPECT_FALSE(sheet->IsLoading());
  EXPECT_EQ(sheet->GetCacheSize(), 3);
  ASSERT_NE(sheet->GetEntry(52), nullptr);
  EXPECT_EQ(EntryOf(sheet->GetEntry(52))->GetInt(0), 9);
  EXPECT_EQ(sheet->GetEntry(51), nullptr);
  std::int32_t id = -1;
  ExcelHandle* found = sheet->FindEntry(1, "nine", &id);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(id, 52);
  EXPECT_EQ(sheet->FindEntry(1, "none", &id), nullptr);
  ExcelHandle* byOrdinal = sheet->GetEntryByOrdinal(0, &id);
  ASSERT_NE(byOrdinal, nullptr);
  EXPECT_EQ(id, 50);
  EXPECT_EQ(sheet->GetEntryByOrdinal(1, &id), nullptr);
  EXPECT_EQ(id, 51);
}

// The all-rows cache is made from the declared counts before any offsets
// arrive: rows an offsets file adds past the count have no slot and are
// neither kept nor leaked (the leak check sees them).
TEST_F(ExcelSheetTest, AllKindRowsPastTheDeclaredCountAreDropped) {
  struct Case {
    const char* name;
    std::int32_t begin;
    std::int32_t declared;
  } const cases[] = {
      {"low ids", 50, 2},
      {"ids at the top of the range", std::numeric_limits<std::int32_t>::max() - 1, 2},
  };
  std::vector<std::string> rows;
  for (int i = 0; i < 4; ++i)
    rows.push_back(EncodeRow({"u32", "str"}, {SheetValue::Int(i), SheetValue::Bytes("r")}));
  const Tools::Sheet::BlockFiles files = BuildBlock(rows);
  WriteName("/long.dat", files.data);
  WriteName("/long.off", files.offsets);  // four rows
  for (const Case& c : cases) {
    auto definition = Sheet("long", {"u32", "str"}, {"0", "1"}, "0");
    definition.blocks.push_back(Block("/long.dat", c.begin, c.declared, "/long.off", ""));
    auto sheet = Make(definition);
    Pump();
    EXPECT_EQ(sheet->GetBlocks()[0]->GetCount(), 4) << c.name;
    EXPECT_EQ(sheet->GetCacheSize(), c.declared) << c.name;
    for (std::int32_t i = 0; i < c.declared; ++i) {
      ExcelHandle* row = sheet->GetEntry(static_cast<std::uint32_t>(c.begin + i));
      ASSERT_NE(row, nullptr) << c.name << " row " << i;
      EXPECT_EQ(EntryOf(row)->GetInt(0), i) << c.name;
    }
    if (static_cast<std::int64_t>(c.begin) + c.declared <= std::numeric_limits<std::int32_t>::max()) {
      EXPECT_EQ(sheet->GetEntry(static_cast<std::uint32_t>(c.begin + c.declared)), nullptr) << c.name;
    }
  }
}

// A block may declare up to 2^31 - 1 rows (16 bytes of cache each): the
// all-rows cache makes no slot before the files arrive, then as many as
// they hold (up to the declared count), and says so when they fall short.
TEST_F(ExcelSheetTest, AllKindCacheIsSizedByTheRowsTheFilesHoldNotByTheDeclaredCount) {
  constexpr std::int32_t kLargest = std::numeric_limits<std::int32_t>::max();
  std::vector<std::string> variable, fixed;
  for (int i = 0; i < 3; ++i) {
    variable.push_back(EncodeRow({"u32", "str"}, {SheetValue::Int(i), SheetValue::Bytes("r")}));
    fixed.push_back(EncodeRow({"s32"}, {SheetValue::Int(-i)}));
  }
  const Tools::Sheet::BlockFiles files = BuildBlock(variable);
  WriteName("/huge.dat", files.data);
  WriteName("/huge.off", files.offsets);
  WriteName("/hugefixed.dat", BuildBlock(fixed).data);
  struct Case {
    const char* name;
    std::vector<std::string> types;
    std::string data, offsets;
    std::int32_t declared;
    std::int32_t kept;
    bool said;
  } const cases[] = {
      {"offsets, the largest count", {"u32", "str"}, "/huge.dat", "/huge.off", kLargest, 3, true},
      {"fixed rows, the largest count", {"s32"}, "/hugefixed.dat", "", kLargest, 3, true},
      {"offsets, as declared", {"u32", "str"}, "/huge.dat", "/huge.off", 3, 3, false},
      {"fixed rows, fewer declared", {"s32"}, "/hugefixed.dat", "", 2, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> indexes;
    for (std::size_t i = 0; i < c.types.size(); ++i) indexes.push_back(std::to_string(i));
    auto definition = Sheet("huge", c.types, indexes, "0");
    definition.blocks.push_back(Block(c.data, 0, c.declared, c.offsets, ""));
    testing::internal::CaptureStderr();
    auto sheet = Make(definition);
    EXPECT_EQ(sheet->GetCache()->GetCount(), 0u) << "no slot before the files";
    Pump();
    const std::string logged = testing::internal::GetCapturedStderr();
    EXPECT_EQ(logged.find("declares") != std::string::npos, c.said) << logged;
    EXPECT_EQ(sheet->GetCacheSize(), c.kept);
    for (std::int32_t id = 0; id < c.kept; ++id) {
      ExcelHandle* row = sheet->GetEntry(static_cast<std::uint32_t>(id));
      ASSERT_NE(row, nullptr) << id;
      EXPECT_EQ(std::abs(EntryOf(row)->GetInt(0)), id);
      row->Release();
    }
    EXPECT_EQ(sheet->GetEntry(static_cast<std::uint32_t>(c.kept)), nullptr);
  }
}

TEST_F(ExcelSheetTest, MalformedOffsetsAndDataLeaveRowsAbsent) {
  auto definition = Sheet("bad", {"u32", "str"}, {"0", "1"}, "0");
  const std::string good = EncodeRow({"u32", "str"}, {SheetValue::Int(1), SheetValue::Bytes("ok")});
  // Row 1 ends past the data, row 2 runs backwards, row 3 claims more text
  // than its row holds.
  std::string bad = EncodeRow({"u32"}, {SheetValue::Int(3)}) + std::string(
                                                                   "\x50\x00"
                                                                   "ab",
                                                                   4);
  const std::string data = good + bad;
  const auto g = static_cast<std::uint32_t>(good.size());
  const auto d = static_cast<std::uint32_t>(data.size());
  WriteName("/bad.dat", data);
  WriteName("/bad.off", Le32(g) + Le32(d + 100) + Le32(2) + Le32(d));
  WriteName("/bad.enable", BuildEnable({{0, 4}}));
  definition.blocks.push_back(Block("/bad.dat", 0, 4, "/bad.off", "/bad.enable"));
  auto sheet = Make(definition);
  Pump();
  ASSERT_NE(sheet->GetEntry(0), nullptr);
  EXPECT_TRUE(EntryOf(sheet->GetEntry(0))->GetText(1).Equals("ok"));
  EXPECT_EQ(sheet->GetEntry(1), nullptr);
  EXPECT_EQ(sheet->GetEntry(2), nullptr);
  EXPECT_EQ(sheet->GetEntry(3), nullptr);
}

class RecordingWaiter : public ExcelSheetWaiter {
 public:
  using ExcelSheetWaiter::ExcelSheetWaiter;
  void OnReady(std::int32_t count, ExcelEntry** entries, std::int32_t user) override {
    ++calls;
    lastUser = user;
    got.assign(entries, entries + count);
  }
  int calls = 0;
  std::int32_t lastUser = 0;
  std::vector<ExcelEntry*> got;
};

class WaiterTest : public ExcelSheetTest {
 protected:
  void SetUp() override {
    auto definition = Sheet("w", {"u32"}, {"0"}, "10");
    std::vector<std::string> rows;
    for (int i = 0; i < 8; ++i) rows.push_back(EncodeRow({"u32"}, {SheetValue::Int(100 + i)}));
    WriteName("/w.dat", BuildBlock(rows).data);
    WriteName("/w.enable", BuildEnable({{0, 8}}));
    definition.blocks.push_back(Block("/w.dat", 0, 8, "", "/w.enable"));
    sheet_ = Make(definition);
    Pump();
  }
  std::unique_ptr<ExcelSheet> sheet_;
};

TEST_F(WaiterTest, AWaiterWithoutIdsNeverFires) {
  RecordingWaiter waiter(2, 0);
  EXPECT_FALSE(sheet_->Wait(&waiter));
  EXPECT_EQ(waiter.calls, 0);
}

TEST_F(WaiterTest, RowsArrivingFireTheWaiterOnceAndOneRowFillsEqualSlots) {
  RecordingWaiter waiter(3, 42);
  waiter.SetId(0, 5);
  waiter.SetId(1, 5);
  waiter.SetId(2, 6);
  EXPECT_TRUE(sheet_->Wait(&waiter));
  EXPECT_EQ(sheet_->GetWaiterCount(), 1u);
  EXPECT_EQ(waiter.calls, 0);
  Pump();
  EXPECT_EQ(waiter.calls, 1);
  EXPECT_EQ(waiter.lastUser, 42);
  ASSERT_EQ(waiter.got.size(), 3u);
  EXPECT_EQ(waiter.got[0], waiter.got[1]);
  EXPECT_EQ(waiter.got[0]->GetInt(0), 105);
  EXPECT_EQ(waiter.got[2]->GetInt(0), 106);
  EXPECT_EQ(sheet_->GetWaiterCount(), 0u);
}

TEST_F(WaiterTest, LoadedRowsFireDuringWaitAndDisabledIdsAreDropped) {
  sheet_->GetEntry(1);
  Pump();
  RecordingWaiter waiter(2, 0);
  waiter.SetId(0, 1);
  waiter.SetId(1, 500);  // not enabled
  EXPECT_TRUE(sheet_->Wait(&waiter));
  EXPECT_EQ(waiter.calls, 1);
  EXPECT_EQ(waiter.GetId(1), -1);
  EXPECT_EQ(waiter.got[1], nullptr);
  EXPECT_EQ(sheet_->GetWaiterCount(), 0u);
  ExcelHandle* held = waiter.GetHandle(0);
  waiter.SetId(0, 1);  // the same id keeps its handle
  EXPECT_EQ(waiter.GetHandle(0), held);
}

TEST_F(WaiterTest, WaitingTwiceRegistersTwice) {
  RecordingWaiter waiter(1, 0);
  waiter.SetId(0, 7);
  EXPECT_TRUE(sheet_->Wait(&waiter));
  EXPECT_TRUE(sheet_->Wait(&waiter));
  Pump();
  EXPECT_EQ(waiter.calls, 1);
  EXPECT_EQ(sheet_->GetWaiterCount(), 1u);  // one registration left
  sheet_->Unwait(&waiter);
  EXPECT_EQ(sheet_->GetWaiterCount(), 0u);
}

TEST_F(WaiterTest, AKeeperPinsItsRows) {
  ExcelSheetKeeper keeper(sheet_.get());
  EXPECT_TRUE(keeper.Add(3));
  EXPECT_FALSE(keeper.Add(3));
  EXPECT_TRUE(keeper.Add(4));
  EXPECT_EQ(keeper.Get(3), nullptr);  // starts the load
  EXPECT_EQ(keeper.Get(9), nullptr);  // not kept
  keeper.Update();
  Pump();
  keeper.Update();
  ASSERT_NE(keeper.Get(3), nullptr);
  EXPECT_EQ(keeper.Get(3)->GetInt(0), 103);
  std::int32_t id = 0;
  ASSERT_NE(keeper.First(&id), nullptr);
  EXPECT_EQ(id, 3);
  ASSERT_NE(keeper.Next(&id), nullptr);
  EXPECT_EQ(id, 4);
  EXPECT_EQ(keeper.Next(&id), nullptr);
  EXPECT_TRUE(keeper.Remove(3));
  EXPECT_FALSE(keeper.Remove(3));
}

TEST_F(ExcelSheetTest, MapCacheTrimsIdleRowsWithTheInjectedClock) {
  auto definition = Sheet("t", {"u32"}, {"0"}, "1");
  std::vector<std::string> rows;
  for (int i = 0; i < 3; ++i) rows.push_back(EncodeRow({"u32"}, {SheetValue::Int(i)}));
  WriteName("/t.dat", BuildBlock(rows).data);
  definition.blocks.push_back(Block("/t.dat", 0, 3, "", ""));
  ExcelTest::g_now = 5000;
  auto sheet = Make(definition);
  for (std::uint32_t id = 0; id < 3; ++id) sheet->GetEntry(id);
  Pump();
  EXPECT_EQ(sheet->GetCache()->GetCount(), 3u);
  sheet->Update();
  EXPECT_EQ(sheet->GetCache()->GetCount(), 3u);  // nothing idle long enough
  ExcelTest::g_now = 5100;
  sheet->Update();
  EXPECT_EQ(sheet->GetCache()->GetCount(), 0u);
}

}  // namespace
