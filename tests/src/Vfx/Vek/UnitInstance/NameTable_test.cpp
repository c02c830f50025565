#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/Vfx/Vek/UnitInstance/DataTableMap.h"
#include "src/Vfx/Vek/UnitInstance/ModuleBinding.h"
#include "src/Vfx/Vek/UnitInstance/NameTable.h"
#include "tools/EffectData/EffectRecordWriter.h"

namespace YORB::Ulka::Engine::Vfx::Vek::UnitInstance {
namespace {

namespace Tool = Corvane::Tools::EffectData;

struct OpenedRecord {
  std::vector<std::uint8_t> image;
  Data::InstanceRecordView view;
  explicit OpenedRecord(const std::vector<Tool::NameDescription>& names) {
    Tool::EffectDescription d = Tool::SampleEffect();
    d.names = names;
    image = Tool::WriteInstanceRecord(d);
    std::string error;
    EXPECT_TRUE(Data::InstanceRecordView::Open(image.data(), image.size(), view, &error)) << error;
  }
};

// Positions are word counts from the table's start: a name the table holds
// keeps its place, a new one is added after the others with kind 34 and its
// byte size rounded up to words.
TEST(NameTable, NamesTakeTheirWordPositionsInTheMaterialDataTable) {
  VfxResourceModel::Material::DataTableMap table(64);
  const void* colour = table.Add("controlColor", 7, 16);  // words 0-3
  ASSERT_NE(colour, nullptr);
  ASSERT_NE(table.Add("uvofs0", 7, 8), nullptr);  // words 4-5
  OpenedRecord record({{"glow", 4, 0}, {"uvofs0", 8, 1}, {"tint", 10, 2}, {"controlColor", 16, 3}});
  NameTable names;
  std::string error;
  ASSERT_TRUE(names.Build(record.view, table, &error)) << error;
  const std::vector<std::uint16_t> expected = {4 * 2 + 6, 4, 6, 6, 4, 7, 0};
  EXPECT_EQ(names.Words(), expected);
  EXPECT_EQ(table.EntryCount(), 4u);
  EXPECT_EQ(table.KindOf("glow"), NameTable::kParameterKind);
  EXPECT_EQ(table.KindOf("tint"), NameTable::kParameterKind);
  EXPECT_EQ(table.KindOf("controlColor"), 7);
  EXPECT_EQ(table.Find("controlColor"), colour);

  // Built again over the same table: nothing more is added.
  NameTable again;
  ASSERT_TRUE(again.Build(record.view, table, &error));
  EXPECT_EQ(again.Words(), expected);
  EXPECT_EQ(table.EntryCount(), 4u);
}

TEST(NameTable, ARecordWithoutNamesGivesTheHeaderAlone) {
  VfxResourceModel::Material::DataTableMap table(4);
  OpenedRecord record({});
  NameTable names;
  ASSERT_TRUE(names.Build(record.view, table, nullptr));
  EXPECT_EQ(names.Words(), (std::vector<std::uint16_t>{6, 0, 6}));
  EXPECT_EQ(names.Count(), 0u);
}

// A name that finds no room is refused with its name, and the table built
// before is not half replaced.
TEST(NameTable, ANameWithoutRoomRefusesTheTable) {
  VfxResourceModel::Material::DataTableMap table(3);
  OpenedRecord record({{"a", 8, 0}, {"b", 8, 1}});
  NameTable names;
  std::string error;
  EXPECT_FALSE(names.Build(record.view, table, &error));
  EXPECT_NE(error.find("\"b\""), std::string::npos) << error;
  EXPECT_TRUE(names.Words().empty());
}

// Without a table of its own the name table uses the renderer's process-wide
// one: a second record naming the same parameters finds them where the first
// one put them.
TEST(NameTable, TheProcessWideTableKeepsPositionsAcrossRecords) {
  auto& shared = VfxResourceModel::Material::DataTableMap::Instance();
  EXPECT_EQ(&shared, &VfxResourceModel::Material::DataTableMap::Instance());
  OpenedRecord first({{"test.nameTable.a", 12, 0}, {"test.nameTable.b", 4, 1}});
  OpenedRecord second({{"test.nameTable.b", 4, 0}, {"test.nameTable.a", 12, 1}});
  NameTable one, two;
  std::string error;
  ASSERT_TRUE(one.Build(first.view, &error)) << error;
  ASSERT_TRUE(two.Build(second.view, &error)) << error;
  EXPECT_EQ(one.Position(0), two.Position(1));
  EXPECT_EQ(one.Position(1), two.Position(0));
  EXPECT_EQ(one.Position(1), one.Position(0) + 3) << "12 bytes take three words";
  const auto* start = static_cast<const std::uint32_t*>(shared.DataStart());
  EXPECT_EQ(shared.Find("test.nameTable.a"), start + one.Position(0));
}

TEST(ModuleBinding, BindsTheDescriptorAtTheModuleIndexAndRelocates) {
  VekControl::ControlModuleDescriptor table[3];
  Data::ControlDefinitionRecord definitions[2] = {};
  struct Case {
    const char* name;
    std::uint32_t index;
    const VekControl::ControlModuleDescriptor* want;
  };
  const Case cases[] = {{"first", 0, &table[0]}, {"last", 2, &table[2]}, {"past the table", 3, nullptr}};
  for (const Case& c : cases) {
    const ModuleBinding b(table, 3, &definitions[0], c.index);
    EXPECT_EQ(b.descriptor, c.want) << c.name;
    EXPECT_EQ(b.definition, &definitions[0]) << c.name;
    EXPECT_EQ(b.relocatable, 1) << c.name;
  }
  ModuleBinding moved(table, 3, &definitions[0], 1);
  moved.Relocate(static_cast<std::ptrdiff_t>(sizeof(Data::ControlDefinitionRecord)));
  EXPECT_EQ(moved.definition, &definitions[1]);
  EXPECT_EQ(moved.descriptor, &table[1]) << "the descriptor is not in the image";
  moved.relocatable = 0;
  moved.Relocate(-static_cast<std::ptrdiff_t>(sizeof(Data::ControlDefinitionRecord)));
  EXPECT_EQ(moved.definition, &definitions[1]);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Vfx::Vek::UnitInstance
