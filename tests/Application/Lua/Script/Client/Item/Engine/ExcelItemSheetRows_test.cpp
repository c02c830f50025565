#include "Application/Lua/Script/Client/Item/Engine/ExcelItemSheetRows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Application/Lua/Script/Client/Item/ItemBatchAssembler.h"
#include "Application/Lua/Script/Client/Item/ItemManager.h"
#include "Component/source/Excel/ExcelTestSupport.h"
#include "tools/ItemBatch/ItemBatchWriter.h"

namespace Application::Lua::Script::Client::Item::Engine::ExcelItemSheetRows_test {
namespace {

namespace ET = Component::Excel::ExcelTest;
namespace TS = Tools::Sheet;
namespace W = Tools::ItemBatch;
namespace GE = Component::Lua::GameEngine;

constexpr IndividualIndex kOwner = 0x11;
const std::vector<std::string> kTypes = {"str", "s32", "u8"};

std::string ItemRow(const std::string& path, int maxStack, int rare) {
  return TS::EncodeRow(
      kTypes, {TS::SheetValue::Bytes(path), TS::SheetValue::Int(maxStack), TS::SheetValue::Int(rare)});
}

// Runs every class script at once and records the item callbacks.
class Host final : public ItemScriptHost {
 public:
  void CallItem(const Item& item, std::string_view function) override {
    calls.push_back(std::string(function) + " " + item.GetInstanceName());
  }
  void CallTradingItem(IndividualIndex, std::int64_t) override {}
  void CallPackageUpdate(IndividualIndex, std::int64_t package,
                         const std::vector<std::int64_t>& slots) override {
    calls.push_back("package " + std::to_string(package) + " slots " + std::to_string(slots.size()));
  }
  bool HasControl(IndividualIndex) const override { return true; }
  void ExecuteScript(const std::string& path, GE::ExecuteScriptListenerInterface* listener) override {
    scripts.push_back(path);
    if (listener != nullptr) listener->Execute(Yorb::Misc::Utf8String(path.c_str()));
  }
  void Report(std::string_view text) override { reports.emplace_back(text); }
  std::vector<std::string> calls, scripts, reports;
};

// "_item" in two blocks: ids 1 to 3 and 1000.
class ExcelItemSheetRowsTest : public ::testing::Test, protected ET::SheetFixture {
 protected:
  void Load() {
    TS::SheetDefinition sheet = ET::Sheet(kItemSheetName, kTypes, {"0", "1", "2"}, "0");
    const TS::BlockFiles first = TS::BuildBlock(
        {ItemRow("Normal/Sword", 1, 0), ItemRow("Money/Gold", 999, 0), ItemRow("Important/Key", 1, 1)});
    const TS::BlockFiles second = TS::BuildBlock({ItemRow("Normal/../Evil", 5, 0)});
    WriteName("/i1.dat", first.data);
    WriteName("/i1.off", first.offsets);
    WriteName("/i1.enable", TS::BuildEnable({{1, 3}}));
    WriteName("/i2.dat", second.data);
    WriteName("/i2.off", second.offsets);
    WriteName("/i2.enable", TS::BuildEnable({{1000, 1}}));
    sheet.blocks.push_back(ET::Block("/i1.dat", 1, 3, "/i1.off", "/i1.enable"));
    sheet.blocks.push_back(ET::Block("/i2.dat", 1000, 1, "/i2.off", "/i2.enable"));
    WriteName("/list.xml", TS::BuildSheetList({sheet}));
    ASSERT_TRUE(excel_.AddSheetListByPath(Yorb::Misc::Utf8String("/list.xml")));
    Pump();
    Pump();
  }
  // Asks until the row is loaded (a row's first lookup starts its load).
  ItemSheetRows::Lookup FindLoaded(std::uint32_t id, ItemSheetRow& row) {
    ItemSheetRows::Lookup lookup = rows_.Find(id, row);
    for (int i = 0; i < 20 && lookup == ItemSheetRows::Lookup::kNotLoaded; ++i) {
      Pump();
      lookup = rows_.Find(id, row);
    }
    return lookup;
  }

  Component::Excel::ExcelModule excel_{&resources_, &ET::TestClock};
  ExcelItemSheetRows rows_{&excel_};
};

// Rows written with the sheet tools: their three columns; ids in no range;
// no sheet before the list is loaded.
TEST_F(ExcelItemSheetRowsTest, RowsOfTheSheetWrittenWithTheSheetTools) {
  ItemSheetRow row;
  EXPECT_EQ(rows_.Find(1, row), ItemSheetRows::Lookup::kNotReady);
  Load();
  struct Case {
    const char* name;
    std::uint32_t id;
    ItemSheetRows::Lookup lookup;
    std::string path;
    std::int32_t maxStack;
    std::uint8_t rare;
  };
  const Case cases[] = {
      {"first row", 1, ItemSheetRows::Lookup::kFound, "Normal/Sword", 1, 0},
      {"stackable", 2, ItemSheetRows::Lookup::kFound, "Money/Gold", 999, 0},
      {"rare", 3, ItemSheetRows::Lookup::kFound, "Important/Key", 1, 1},
      {"second block", 1000, ItemSheetRows::Lookup::kFound, "Normal/../Evil", 5, 0},
      {"after the first block", 4, ItemSheetRows::Lookup::kNoRange, "", 0, 0},
      {"before every block", 0, ItemSheetRows::Lookup::kNoRange, "", 0, 0},
      {"top of the id space", 0xFFFFFFFFu, ItemSheetRows::Lookup::kNoRange, "", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ItemSheetRow found;
    ASSERT_EQ(FindLoaded(c.id, found), c.lookup);
    if (c.lookup != ItemSheetRows::Lookup::kFound) continue;
    EXPECT_EQ(found.classPath, c.path);
    EXPECT_EQ(found.maxStack, c.maxStack);
    EXPECT_EQ(found.rare, c.rare);
  }
}

// One batch through a manager whose loaders read the real sheet: the rows
// load while the batch waits, the class scripts run, an unsafe class path
// and an id in no range leave their slots empty, and the batch commits.
TEST_F(ExcelItemSheetRowsTest, AManagersBatchLoadsItsItemsFromTheSheet) {
  Load();
  Host host;
  SharedItemWorkRegistry normal{GE::LuaGameEngine{}};
  ItemReferenceRegistry important{GE::LuaGameEngine{}};
  ItemPackageCursor partner;
  ItemContext context;
  context.host = &host;
  context.sheet = &rows_;
  context.normalStore = &normal;
  context.importantStore = &important;
  context.tradePartner = &partner;
  context.localPlayer = kOwner;
  ItemManager manager(context, kOwner);
  context.localPlayerManager = [&manager] { return &manager; };

  auto item = [](std::uint64_t id, std::uint32_t catalog, std::uint16_t slot) {
    W::Item out;
    out.uniqueId = id;
    out.catalogId = catalog;
    out.slot = slot;
    return out;
  };
  ItemBatchAssembler assembler;
  for (const W::Message& message :
       {W::UpdateStart(0), W::PackageStart(kOwner, 8, 0),
        W::Items({item(0x10, 1, 0), item(0x11, 3, 1), item(0x12, 1000, 2), item(0x13, 77, 3)}),
        W::UpdateEnd()})
    ASSERT_NE(assembler.Feed(message.kind, message.payload), ItemBatchAssembler::Result::kRefused);
  manager.SetPendingCommands(assembler.TakeClosed());
  bool done = false;
  for (int i = 0; i < 64 && !done; ++i) {
    done = manager.Update();
    Pump();
  }
  ASSERT_TRUE(done);
  EXPECT_EQ(host.scripts, (std::vector<std::string>{"/Item/Normal/Sword", "/Item/Important/Key"}));
  ASSERT_NE(manager.GetItem(0, 0), nullptr);
  ASSERT_NE(manager.GetItem(0, 1), nullptr);
  EXPECT_EQ(manager.GetItem(0, 2), nullptr) << "unsafe class path";
  EXPECT_EQ(manager.GetItem(0, 3), nullptr) << "no range";
  EXPECT_EQ(host.reports.size(), 2u);
  ASSERT_FALSE(host.calls.empty());
  // Every slot the batch named is reported, the two left empty included.
  EXPECT_EQ(host.calls.back(), "package 1 slots 4");
}

}  // namespace
}  // namespace Application::Lua::Script::Client::Item::Engine::ExcelItemSheetRows_test
