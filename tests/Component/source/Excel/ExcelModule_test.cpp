#include <gtest/gtest.h>

#include "Component/source/Excel/ExcelLanguageEvent.h"
#include "Component/source/Excel/ExcelSheet.h"
#include "ExcelTestSupport.h"

namespace ExcelTest = Component::Excel::ExcelTest;

namespace {

using Component::Excel::ExcelModule;
using Component::Excel::ExcelSheet;
using ExcelTest::Block;
using ExcelTest::Sheet;
using Tools::Sheet::BuildEnable;
using Tools::Sheet::BuildSheetList;
using Yorb::Misc::Utf8String;

constexpr std::uint32_t kMainList = 0x01030000;
constexpr std::uint32_t kIncludedList = 0x01030001;

class ExcelModuleTest : public ::testing::Test, protected ExcelTest::SheetFixture {
 protected:
  // A sheet with one block whose enable file lists (first, count).
  Tools::Sheet::SheetDefinition EnabledSheet(const std::string& name, const std::string& lang, int first) {
    Tools::Sheet::SheetDefinition sheet = Sheet(name, {"u32"}, {"0"}, "10");
    sheet.lang = lang;
    const std::string enable = "/sheets/" + name + ".enable";
    WriteName(enable, BuildEnable({{static_cast<std::uint32_t>(first), 4}}));
    sheet.blocks.push_back(Block("/sheets/" + name + ".dat", first, 4, "", enable));
    return sheet;
  }

  ExcelModule excel_{&resources_, &ExcelTest::TestClock};
};

class LanguageListener : public Component::Excel::ExcelLanguageEvent {
 public:
  void OnLanguageChanged(const std::int32_t* current, const std::int32_t* requested) override {
    calls.push_back(*requested);
    (void)current;
  }
  std::vector<std::int32_t> calls;
};

TEST_F(ExcelModuleTest, AListWithAnIncludeAndALanguageSwitch) {
  Tools::Sheet::SheetDefinition include;
  include.infoFile = std::to_string(kIncludedList);
  WriteId(kMainList, BuildSheetList({EnabledSheet("common", "", 0), include}));
  WriteId(kIncludedList,
          BuildSheetList({EnabledSheet("text_en", "en", 100), EnabledSheet("text_de", "de", 200)}));
  const std::int32_t english = ExcelModule::kEnglish;
  ASSERT_TRUE(excel_.LoadById(kMainList, ExcelModule::kClientMode, &english));
  EXPECT_TRUE(excel_.IsLoading());
  thread_.Execute();  // the main list only
  resources_.Update();
  EXPECT_TRUE(excel_.IsLoading());  // the include is still outstanding
  EXPECT_NE(excel_.FindSheet("common"), nullptr);
  EXPECT_EQ(excel_.GetSheet("common"), nullptr);  // no enabled ranges yet
  Pump();
  EXPECT_FALSE(excel_.IsLoading());
  EXPECT_NE(excel_.GetSheet("common"), nullptr);
  EXPECT_NE(excel_.GetSheet("text_en"), nullptr);
  EXPECT_EQ(excel_.FindSheet("text_de"), nullptr);
  EXPECT_EQ(excel_.GetSheetCount(), 2u);

  LanguageListener listener;
  EXPECT_TRUE(excel_.AddLanguageEvent(&listener));
  EXPECT_FALSE(excel_.AddLanguageEvent(&listener));
  EXPECT_TRUE(excel_.SetLanguage(&english));  // unchanged: nothing happens
  EXPECT_TRUE(listener.calls.empty());
  const std::int32_t german = ExcelModule::kGerman;
  EXPECT_TRUE(excel_.SetLanguage(&german));
  EXPECT_EQ(listener.calls, (std::vector<std::int32_t>{german}));
  EXPECT_EQ(excel_.GetSheetCount(), 0u);
  EXPECT_TRUE(excel_.IsLoading());
  Pump();
  EXPECT_FALSE(excel_.IsLoading());
  EXPECT_NE(excel_.GetSheet("text_de"), nullptr);
  EXPECT_EQ(excel_.FindSheet("text_en"), nullptr);
  EXPECT_EQ(*excel_.GetLanguage(), german);
  EXPECT_TRUE(excel_.RemoveLanguageEvent(&listener));
  EXPECT_FALSE(excel_.RemoveLanguageEvent(&listener));
}

TEST_F(ExcelModuleTest, AScrambledListReadsLikeAPlainOne) {
  WriteName("/lists/main.lst", Tools::Sheet::ScrambleSheetList(BuildSheetList({EnabledSheet("s", "", 0)})));
  excel_.LoadByPath("/lists/main.lst", ExcelModule::kClientMode, nullptr);
  Pump();
  EXPECT_NE(excel_.GetSheet("s"), nullptr);
  EXPECT_FALSE(excel_.IsLoading());
}

TEST_F(ExcelModuleTest, ModesSkipTheOtherSidesSheets) {
  Tools::Sheet::SheetDefinition server = EnabledSheet("server_only", "", 0);
  server.mode = "server";
  Tools::Sheet::SheetDefinition client = EnabledSheet("client_only", "", 10);
  client.mode = "client";
  WriteId(kMainList, BuildSheetList({server, client}));
  excel_.LoadById(kMainList, ExcelModule::kClientMode, nullptr);
  Pump();
  EXPECT_FALSE(excel_.HasSheet("server_only", false));
  EXPECT_TRUE(excel_.HasSheet("client_only", false));
  EXPECT_TRUE(excel_.HasSheet("missing", true));

  ExcelModule server_side(&resources_);
  server_side.LoadById(kMainList, ExcelModule::kServerMode, nullptr);
  Pump();
  EXPECT_TRUE(server_side.HasSheet("server_only", false));
  EXPECT_FALSE(server_side.HasSheet("client_only", false));
}

TEST_F(ExcelModuleTest, ALaterDefinitionOfTheSameNameReplacesTheSheet) {
  Tools::Sheet::SheetDefinition first = EnabledSheet("s", "", 0);
  Tools::Sheet::SheetDefinition second = EnabledSheet("s2", "", 50);
  second.name = "s";
  WriteId(kMainList, BuildSheetList({first, second}));
  excel_.LoadById(kMainList, ExcelModule::kClientMode, nullptr);
  Pump();
  ASSERT_NE(excel_.GetSheet("s"), nullptr);
  EXPECT_TRUE(excel_.GetSheet("s")->IsEnabled(50));
  EXPECT_FALSE(excel_.GetSheet("s")->IsEnabled(0));
  EXPECT_EQ(excel_.GetSheetCount(), 1u);
}

TEST_F(ExcelModuleTest, SheetsWithoutUsableEnableFilesFailInsteadOfLoadingForEver) {
  Tools::Sheet::SheetDefinition missing = Sheet("missing_enable", {"u32"}, {"0"}, "10");
  missing.blocks.push_back(Block("/sheets/m.dat", 0, 4, "", "/sheets/none.enable"));
  Tools::Sheet::SheetDefinition shortFile = Sheet("short_enable", {"u32"}, {"0"}, "10");
  WriteName("/sheets/short.enable", std::string("\x01\x00\x00\x00", 4));
  shortFile.blocks.push_back(Block("/sheets/s.dat", 0, 4, "", "/sheets/short.enable"));
  Tools::Sheet::SheetDefinition noBlocks;
  noBlocks.name = "no_columns";
  WriteId(kMainList, BuildSheetList({missing, shortFile, noBlocks, EnabledSheet("good", "", 0)}));
  excel_.LoadById(kMainList, ExcelModule::kClientMode, nullptr);
  Pump();
  EXPECT_FALSE(excel_.IsLoading());
  for (const char* name : {"missing_enable", "short_enable", "no_columns"}) {
    ASSERT_NE(excel_.FindSheet(name), nullptr) << name;
    EXPECT_TRUE(excel_.FindSheet(name)->HasFailed()) << name;
    EXPECT_EQ(excel_.GetSheet(name), nullptr) << name;
  }
  EXPECT_NE(excel_.GetSheet("good"), nullptr);
  EXPECT_FALSE(excel_.FindSheet("good")->HasFailed());
}

TEST_F(ExcelModuleTest, AMissingOrMalformedListMakesNoSheetsAndEndsLoading) {
  excel_.LoadById(kMainList, ExcelModule::kClientMode, nullptr);
  Pump();
  EXPECT_FALSE(excel_.IsLoading());
  EXPECT_EQ(excel_.GetSheetCount(), 0u);

  WriteName("/lists/bad.lst", "<sheets><sheet name=\"a\"></other>");
  ExcelModule bad(&resources_);
  bad.LoadByPath("/lists/bad.lst", ExcelModule::kClientMode, nullptr);
  Pump();
  EXPECT_FALSE(bad.IsLoading());
}

TEST_F(ExcelModuleTest, LanguageCodes) {
  EXPECT_EQ(ExcelModule::LanguageFromCode("ja"), 0);
  EXPECT_EQ(ExcelModule::LanguageFromCode("en"), 1);
  EXPECT_EQ(ExcelModule::LanguageFromCode("de"), 2);
  EXPECT_EQ(ExcelModule::LanguageFromCode("fr"), 3);
  EXPECT_EQ(ExcelModule::LanguageFromCode("es"), -1);
  EXPECT_EQ(ExcelModule::LanguageFromCode(""), -1);
}

TEST_F(ExcelModuleTest, AModuleDeletedWithAListOnItsWayIsNotCalledBack) {
  WriteId(kMainList, BuildSheetList({EnabledSheet("s", "", 0)}));
  {
    ExcelModule shortLived(&resources_);
    shortLived.LoadById(kMainList, ExcelModule::kClientMode, nullptr);
  }
  Pump();  // a call into the deleted module would be caught by the sanitizers
  EXPECT_EQ(resources_.GetIndexedCount(), 0u);
}

}  // namespace
