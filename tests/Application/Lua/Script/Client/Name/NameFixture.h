#pragma once

// A script engine with character-like controls, and the real text module
// over data sheets written by the sheet writer and read by the data-sheet
// module: row 222 of "xtx/_text_ui" names an id as "name-<id>", and the
// control sheet "ctl/text" shows the request's macro slots.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Application/Lua/Script/Client/Name/DisplayNameHolder.h"
#include "Application/Lua/Script/Client/Name/DisplayNameResolver.h"
#include "Application/Lua/Script/Client/Name/TextModuleAdapter.h"
#include "Component/source/Excel/ExcelTestSupport.h"
#include "Component/source/Text/Localize/ExcelSheetSource.h"
#include "Component/source/Text/TextModule.h"
#include "tests/Component/source/Lua/EngineFixture.h"

namespace Application::Lua::Script::Client::Name::name_fixture {

using Component::Lua::GameEngine::IndividualIndex;
using Yorb::Misc::Utf8String;

inline std::string Str(const Utf8String& s) {
  return std::string(s.GetBuffer(), s.GetByteLength());
}

// A control with a display name, as a character control has one.
class NamedControl : public Component::Lua::GameEngine::engine_fixture::TestControl,
                     public DisplayNameHolder {
 public:
  Component::Lua::GameEngine::LuaObject* CreateInstance() override { return new NamedControl; }
  const DisplayNameRecord* GetDisplayNameRecord() const override { return &record; }
  void SetResolvedDisplayName(Component::Lua::GameEngine::LuaGameEngine, const Utf8String& text,
                              bool notify) override {
    record.name = text;
    record.attribute = 0;
    record.resolved = true;
    deliveries.emplace_back(Str(text), notify);
  }
  DisplayNameRecord record;
  std::vector<std::pair<std::string, bool>> deliveries;
};

struct NameLog : DisplayNameResolver::GetNameListenerInterface {
  explicit NameLog(std::vector<DisplayNameRecord>* out) : out_(out) {}
  void OnGetName(const DisplayNameRecord& record) override { out_->push_back(record); }
  std::vector<DisplayNameRecord>* out_;
};

struct TextLog : TextModuleAdapter::GetStringListenerInterface {
  explicit TextLog(std::vector<std::string>* out) : out_(out) {}
  void OnGetString(const Utf8String& text) override { out_->push_back(Str(text)); }
  std::vector<std::string>* out_;
};

class NameTest : public Component::Lua::GameEngine::engine_fixture::EngineTest,
                 protected Component::Excel::ExcelTest::SheetFixture {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    text_.GetEncoder().SetEcho(false);
    ASSERT_NE(engine.DefineClass(new NamedControl, Utf8String("Named"), Utf8String()), nullptr);
    // The engine exists only now: the services hold a copy of its facade.
    resolver = std::make_unique<DisplayNameResolver>(engine, &excel_);
    adapter = std::make_unique<TextModuleAdapter>(&text_, resolver.get());
    resolver->SetTextAdapter(adapter.get());
  }
  void TearDown() override {
    adapter.reset();
    resolver.reset();
    EngineTest::TearDown();
  }

  NamedControl* MakeCharacter(const char* name, IndividualIndex index, DisplayNameRecord record) {
    auto* control =
        dynamic_cast<NamedControl*>(engine.CreateInstance(Utf8String(name), Utf8String("Named"), index));
    if (control != nullptr) control->record = std::move(record);
    return control;
  }

  void AddSheet(const std::string& name, const std::string& file, int first,
                const std::vector<std::string>& texts) {
    const std::vector<std::string> types = {"u32", "str"};
    std::vector<std::string> rows;
    for (std::size_t i = 0; i < texts.size(); ++i) {
      const Utf8String encoded = text_.Encode(Utf8String(texts[i].c_str()));
      rows.push_back(
          Tools::Sheet::EncodeRow(types, {Tools::Sheet::SheetValue::Int(first + static_cast<int>(i)),
                                          Tools::Sheet::SheetValue::Bytes(Str(encoded))}));
    }
    const Tools::Sheet::BlockFiles files = Tools::Sheet::BuildBlock(rows);
    WriteName("/" + file + ".dat", files.data);
    WriteName("/" + file + ".off", files.offsets);
    WriteName("/" + file + ".enable", Tools::Sheet::BuildEnable({{static_cast<std::uint32_t>(first),
                                                                  static_cast<std::uint32_t>(rows.size())}}));
    auto definition = Component::Excel::ExcelTest::Sheet(name, types, {"0", "1"}, "10");
    definition.param = "[SHEET|DEF;1]";
    definition.blocks.push_back(
        Component::Excel::ExcelTest::Block("/" + file + ".dat", first, static_cast<int>(rows.size()),
                                           "/" + file + ".off", "/" + file + ".enable"));
    definitions_.push_back(definition);
  }

  // The two sheets, listed and loaded.
  void LoadSheets() {
    AddSheet(kNameSheet, "text_ui", kNameRow, {"name-<num(gnum7)>"});
    AddSheet("ctl/text", "ctl_text", 10,
             {"[<string(gstr2)>][<string(gstr3)>][<num(gnum8)>][<string(gstr49)>][<num(gnum46)>]",
              "t:<string(lstr1)>"});
    WriteName("/list.xml", Tools::Sheet::BuildSheetList(definitions_));
    ASSERT_TRUE(excel_.AddSheetListByPath(Utf8String("/list.xml")));
    Pump();
    Pump();
  }

  // Frames: the adapter, then the resolver, then the file thread.
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      adapter->Update(engine, 0);
      resolver->Update();
      Pump();
    }
  }

  std::vector<Tools::Sheet::SheetDefinition> definitions_;
  Component::Excel::ExcelModule excel_{&resources_, &Component::Excel::ExcelTest::TestClock};
  Component::Text::Localize::ExcelSheetSource source_{&excel_};
  Component::Text::TextModule text_{&source_};
  std::unique_ptr<DisplayNameResolver> resolver;
  std::unique_ptr<TextModuleAdapter> adapter;
};

}  // namespace Application::Lua::Script::Client::Name::name_fixture
