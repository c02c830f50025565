#include "Application/Lua/Script/Client/Control/SpreadSheet/SpreadSheet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Component/source/Excel/ExcelTestSupport.h"
#include "Component/source/Lua/EngineFixture.h"
#include "Component/source/Lua/LuaThreadManager.h"

namespace Application::Lua::Script::Client::Control::SpreadSheet_test {

namespace GE = Component::Lua::GameEngine;
namespace EX = Component::Excel;
using Tools::Sheet::SheetValue;
using Yorb::Misc::Utf8String;

const std::vector<std::string> kTypes = {"bool", "s8",  "u8",  "s16",   "u16",
                                         "s32",  "u32", "f16", "float", "str"};
constexpr GE::IndividualIndex kBookIndex = 0x20000010u;
constexpr GE::IndividualIndex kUserIndex = 0x20000011u;

struct DisappearLog : SpreadSheetLoadedDataDisappearListenerInterface {
  void OnLoadedDataDisappear(ItemBindingSheet&) override { ++count; }
  int count = 0;
};

// A sheet "itm/goods" of every column type, keys 100 to 102 in one block
// and 200 in another, written with the sheet writer and read by the
// data-sheet module; "book" is a spreadsheet control over that module and
// "user" a control whose script threads call it.
class SpreadSheetTest : public GE::engine_fixture::EngineTest, protected EX::ExcelTest::SheetFixture {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    std::vector<Tools::Sheet::SheetDefinition> sheets;
    sheets.push_back(
        EX::ExcelTest::Sheet("itm/goods", kTypes, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}, "10"));
    AddBlock(sheets.back(), "a", 100,
             {Row(true, -5, 250, -30000, 60000, -2000000000, "first"), Row(false, 1, 2, 3, 4, 5, "second"),
              Row(true, 0, 0, 0, 0, 0, "")});
    AddBlock(sheets.back(), "b", 200, {Row(false, 9, 9, 9, 9, 9, "far")});
    WriteName("/list.xml", Tools::Sheet::BuildSheetList(sheets));
    ASSERT_TRUE(excel_.AddSheetListByPath(Utf8String("/list.xml")));
    Pump();
    Pump();
    ASSERT_NE(excel_.GetSheet(Utf8String("itm/goods")), nullptr);

    ASSERT_NE(nullptr, engine.DefineClass(new SpreadSheet(&excel_), Utf8String("SpreadSheet"), Utf8String()));
    book = dynamic_cast<SpreadSheet*>(
        engine.CreateInstance(Utf8String("book"), Utf8String("SpreadSheet"), kBookIndex));
    ASSERT_NE(book, nullptr);
    engine.SetControlActive(book, true);
    ASSERT_NE(nullptr, engine.DefineClass(new ActorBase, Utf8String("User"), Utf8String()));
    user = engine.CreateInstance(Utf8String("user"), Utf8String("User"), kUserIndex);
    ASSERT_NE(user, nullptr);
    engine.SetControlActive(user, true);
    ASSERT_TRUE(Run("log = {} function note(s) log[#log + 1] = tostring(s) end"));
  }

  static std::string Row(bool flag, int s8, int u8, int s16, int u16, int s32, const std::string& text) {
    return Tools::Sheet::EncodeRow(
        kTypes,
        {SheetValue::Int(flag ? 1 : 0), SheetValue::Int(s8), SheetValue::Int(u8), SheetValue::Int(s16),
         SheetValue::Int(u16), SheetValue::Int(s32), SheetValue::Int(4000000000ll), SheetValue::Int(0x3C00),
         SheetValue::Real(1.5f), SheetValue::Bytes(text)});
  }

  void AddBlock(Tools::Sheet::SheetDefinition& sheet, const std::string& file, int first,
                const std::vector<std::string>& rows) {
    const Tools::Sheet::BlockFiles files = Tools::Sheet::BuildBlock(rows);
    WriteName("/" + file + ".dat", files.data);
    WriteName("/" + file + ".off", files.offsets);
    WriteName("/" + file + ".enable", Tools::Sheet::BuildEnable({{static_cast<std::uint32_t>(first),
                                                                  static_cast<std::uint32_t>(rows.size())}}));
    sheet.blocks.push_back(EX::ExcelTest::Block("/" + file + ".dat", first, static_cast<int>(rows.size()),
                                                "/" + file + ".off", "/" + file + ".enable"));
  }

  // Runs user:<name>() on one of the user's threads.
  GE::LuaThreadHandle Start(const std::string& name, std::uint16_t thread) {
    GE::ThreadStartOptions options;
    options.threadId = thread;
    options.kind = 1;
    GE::LuaThreadHandle handle = engine.KickFunction(user, options);
    GE::FunctionKickValueList values({}, {});
    handle.KickFunction(user, Utf8String(name.c_str()), values);
    return handle;
  }
  // Engine frames with the file thread served in between.
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      engine.Update();
      Pump();
    }
  }
  std::string Log() {
    Run("logText = table.concat(log, ' ') log = {}");
    return Text("logText");
  }
  std::string Eval(const std::string& expression) {
    Run("probe = tostring(" + expression + ")");
    return Text("probe");
  }

  EX::ExcelModule excel_{&resources_, &EX::ExcelTest::TestClock};
  SpreadSheet* book = nullptr;
  GE::LuaControlBase* user = nullptr;
};

// Every column type converts as the table says: the integer widths signed
// or not, float, text and Boolean; "u32" and "f16" cells read as nil, as do
// a column the row lacks and a key that is not loaded. "_getAllKey" gives
// the sheet's ranges as pairs.
TEST_F(SpreadSheetTest, CellsConvertByColumnType) {
  ASSERT_TRUE(
      Run("book:_setFilename('itm/goods')\n"
          "function user:_load() book:_loadKeySemipermanently(100, 200) note('loaded') end"));
  Start("_load", 1);
  Frames(10);
  ASSERT_EQ(Log(), "loaded");
  struct Case {
    const char* name;
    int column;
    const char* expected;
  } cases[] = {{"bool", 0, "true"},
               {"s8", 1, "-5"},
               {"u8", 2, "250"},
               {"s16", 3, "-30000"},
               {"u16", 4, "60000"},
               {"s32", 5, "-2000000000"},
               {"u32 is nil", 6, "nil"},
               {"f16 is nil", 7, "nil"},
               {"float", 8, "1.5"},
               {"str", 9, "first"},
               {"no such column", 12, "nil"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Eval("book:_getData(100, " + std::to_string(c.column) + ")"), c.expected);
  }
  EXPECT_EQ(Eval("book:_getData(102, 9)"), "");
  EXPECT_EQ(Eval("book:_getData(200, 9)"), "far");
  EXPECT_EQ(Eval("book:_getData(150, 1)"), "nil");
  EXPECT_EQ(Eval("book:_isExistKey(101)") + Eval("book:_isExistKey(150)"), "truefalse");
  EXPECT_EQ(Eval("table.concat(book:_getAllKey(), ',')"), "100,3,200,1");
  EXPECT_TRUE(errors->runtime.empty());
}

// Reference counts across the two loads: a key loaded temporarily and
// semi-permanently keeps one reference after the temporary function ends; a
// key unloaded inside the function that loaded it temporarily is not
// released again at its end; a reversed range resumes at once.
TEST_F(SpreadSheetTest, TemporaryAndSemipermanentReferences) {
  ASSERT_TRUE(
      Run("book:_setFilename('itm/goods')\n"
          "function user:_both()\n"
          "  book:_loadKeySemipermanently(100, 101)\n"
          "  book:_loadKeyTemporarily(100, 102)\n"
          "  note(book:_getData(101, 9))\n"
          "  book:_unloadKey(102, 102)\n"
          "  book:_loadKeySemipermanently(5, 1)\n"
          "  note('done')\n"
          "end"));
  Start("_both", 1);
  Frames(10);
  EXPECT_EQ(Log(), "second done");
  EXPECT_EQ(book->GetReferenceCount(100), 1);
  EXPECT_EQ(book->GetReferenceCount(101), 1);
  EXPECT_EQ(book->GetReferenceCount(102), 0);
  EXPECT_EQ(Eval("book:_isExistKey(102)"), "false");
  EXPECT_TRUE(errors->runtime.empty());
}

// The item containers' path: a key outside every range is not requested
// (an empty control says so), a requested key stays pending (not "existing")
// until the per-frame update builds it, and releasing the last reference
// tells the listener once.
TEST_F(SpreadSheetTest, ItemRequestsAndTheDisappearNotice) {
  DisappearLog listener;
  ASSERT_TRUE(Run("book:_setFilename('itm/goods')"));
  book->SetLoadedDataDisappearListener(&listener);
  book->RequestKey(engine, 150, true);
  EXPECT_EQ(book->GetKeyState(150), SpreadSheet::kKeyAbsent);
  EXPECT_EQ(listener.count, 1);
  book->RequestKey(engine, 101, true);
  book->RequestKey(engine, 101, true);
  EXPECT_EQ(book->GetKeyState(101), SpreadSheet::kKeyPending);
  EXPECT_TRUE(book->IsItemRowLoading(101));
  EXPECT_EQ(Eval("book:_isExistKey(101)"), "false");
  Frames(10);
  EXPECT_EQ(book->GetKeyState(101), SpreadSheet::kKeyLoaded);
  EXPECT_FALSE(book->IsItemRowLoading(101));
  EXPECT_TRUE(book->AcceptsItemRow(engine, 101));
  EXPECT_FALSE(book->AcceptsItemRow(engine, 150)) << "outside every range";
  EXPECT_EQ(book->GetReferenceCount(101), 2);
  EXPECT_EQ(book->GetPendingCount(), 0u);
  book->ReleaseKey(engine, 101);
  EXPECT_EQ(listener.count, 1);
  book->ReleaseKey(engine, 101);
  EXPECT_EQ(book->GetKeyState(101), SpreadSheet::kKeyAbsent);
  EXPECT_EQ(listener.count, 2);
  EXPECT_TRUE(book->IsKeyInSheet(200));
  EXPECT_FALSE(book->IsKeyInSheet(103));
  // A control that goes while linked tells its listener, which then forgets
  // it (the item containers keep no pointer to a freed control).
  SpreadSheet* alone = new SpreadSheet(&excel_);
  alone->SetLoadedDataDisappearListener(&listener);
  delete alone;
  EXPECT_EQ(listener.count, 3);
  book->SetLoadedDataDisappearListener(nullptr);
}

// A load that waits for a sheet the module does not have keeps waiting;
// when the control is deleted meanwhile the waiting script goes on instead
// of reading a freed control (checked under AddressSanitizer).
TEST_F(SpreadSheetTest, DeletedControlReleasesTheWaitingScript) {
  ASSERT_TRUE(
      Run("book:_setFilename('itm/missing')\n"
          "function user:_load() book:_loadKeyTemporarily(1, 3) note('resumed') end"));
  Start("_load", 1);
  Frames(3);
  EXPECT_EQ(Log(), "");
  engine.ReleaseControl(book);
  book = nullptr;
  Frames(3);
  EXPECT_EQ(Log(), "resumed");
}

}  // namespace Application::Lua::Script::Client::Control::SpreadSheet_test
