#pragma once

// The control behind the script class "SpreadSheet": scripts name a data
// sheet, load ranges of row keys (for the running script function only, or
// until they unload them) and read single cells. The client's item
// containers request and release single keys through the same control and
// hear when it holds nothing any more.

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <vector>

#include "Application/Lua/Script/Client/Control/ActorBase.h"
#include "Application/Lua/Script/Client/Registry/ItemBindSpreadSheetContainer.h"
#include "Component/source/Lua/LuaThread.h"

namespace Component::Excel {
class ExcelModuleInterface;
class ExcelSheetInterface;
}  // namespace Component::Excel

namespace Application::Lua::Script::Client::Control {

// One converted cell. Texts are shared between copies of the value.
struct SheetValue {
  enum class Kind : std::uint8_t { kInteger = 0, kFloat = 1, kBoolean = 2, kText = 3, kNil = 4 };
  Kind kind = Kind::kNil;
  std::int32_t integer = 0;
  float real = 0.0f;
  bool boolean = false;
  std::shared_ptr<const Yorb::Misc::Utf8String> text;

  // The cell of a column type: Boolean (1), integers (2 to 6), float (9),
  // text (10); every other type reads as nil.
  static SheetValue FromCell(std::uint8_t columnType, std::uint32_t bits,
                             const Yorb::Misc::Utf8String* cellText);
};

struct LoadedRow {
  std::int32_t referenceCount = 1;
  std::map<std::uint32_t, SheetValue> columns;
};

class SpreadSheet : public ActorBase, public ItemBindingSheet {
 public:
  using Sheet = Component::Excel::ExcelSheetInterface;
  using Sheets = Component::Excel::ExcelModuleInterface;

  // Key states of GetKeyState.
  static constexpr std::uint8_t kKeyLoaded = 0;
  static constexpr std::uint8_t kKeyPending = 1;
  static constexpr std::uint8_t kKeyAbsent = 2;

  // With null sheets the control asks the element container's data-sheet
  // module; a test hands its own. Instances take the prototype's.
  explicit SpreadSheet(Sheets* sheets = nullptr) : sheets_(sheets) {}
  // A listener still linked (the item containers) forgets the control.
  ~SpreadSheet() override;

  void RegisterMethods(const Context& context) override;
  Component::Lua::GameEngine::LuaObject* CreateInstance() override { return new SpreadSheet(sheets_); }
  void Update(Engine engine, const IndividualIndex& index) override;
  Component::Lua::GameEngine::LuaControlBase* CreateActor(
      Engine engine, const Text& instanceName, const Text& className,
      Component::Lua::GameEngine::FunctionKickValueList& values, std::uint16_t threadId) override;
  void OnDeleted(Engine engine, const IndividualIndex& index, std::uint16_t threadId) override;

  // The item containers' operations.
  void RequestKey(Engine engine, std::int32_t key, bool checkRange);
  void ReleaseKey(Engine engine, std::int32_t key);
  std::uint8_t GetKeyState(std::int32_t key) const;
  bool IsKeyInSheet(std::int32_t key) const;
  void SetLoadedDataDisappearListener(SpreadSheetLoadedDataDisappearListenerInterface* listener) override {
    listener_ = listener;
  }
  void ClearLoadedDataDisappearListener() { listener_ = nullptr; }
  // The container's face: binding a row requests its key, unbinding releases
  // it. The control keeps keys, not items, so an item is never bound here.
  void BindItemRow(Engine engine, std::int32_t row, bool bind) override;
  void UnbindItem(Engine, RegisteredItem&) override {}
  bool IsItemBound(const RegisteredItem&) const override { return false; }
  // The row is in the sheet's ranges.
  bool AcceptsItemRow(Engine engine, std::int32_t row) override;
  bool IsItemRowLoading(std::int32_t row) const override { return GetKeyState(row) == kKeyPending; }

  // What the load checkers and the function-end callback work on.
  Sheet* FindSheet();
  void AddReference(std::int32_t key) { ++loadedRows_.at(key).referenceCount; }
  void ReleaseReference(std::int32_t key);
  bool IsLoaded(std::int32_t key) const { return loadedRows_.count(key) != 0; }
  // Builds the row from the sheet: false while the sheet has not read it.
  bool BuildRow(std::int32_t key);
  const Text& GetFileName() const { return fileName_; }
  std::size_t GetPendingCount() const { return pendingKeys_.size(); }
  std::int32_t GetReferenceCount(std::int32_t key) const;

  // Glue of the script methods.
  void SetFilename(const Parameters& p);
  void LoadKeyTemporarily(const Parameters& p);
  void GetData(const Parameters& p);
  void IsExistKey(const Parameters& p);
  void GetAllKey(const Parameters& p);
  void LoadKeySemipermanently(const Parameters& p);
  void UnloadKey(const Parameters& p);

  class LoadDataFunctionEndCallback;
  class LoadDataFunctionEndCallbackFinder;
  class LoadDataResumeChecker;

 private:
  void LoadKeys(const Parameters& p, bool temporary);
  void NotifyIfEmpty();
  Sheets* SheetsOf(Engine engine) const;

  Sheets* sheets_;
  Engine engine_;
  Text fileName_;
  Sheet* sheet_ = nullptr;
  std::list<std::int32_t> pendingKeys_;
  std::map<std::int32_t, LoadedRow> loadedRows_;
  SpreadSheetLoadedDataDisappearListenerInterface* listener_ = nullptr;
};

// The keys one script function loaded temporarily; at the function's end
// each releases one reference. It finds its spreadsheet by index, so a
// control deleted meanwhile is simply not there any more.
class SpreadSheet::LoadDataFunctionEndCallback
    : public Component::Lua::GameEngine::FunctionEndCallbackInterface {
 public:
  LoadDataFunctionEndCallback(IndividualIndex sheet, IndividualIndex owner, std::uint16_t threadId)
      : sheet_(sheet), owner_(owner), threadId_(threadId) {}
  void OnFunctionEnd(Engine engine) override;
  std::vector<std::int32_t>& Keys() { return keys_; }
  IndividualIndex GetSheetIndex() const { return sheet_; }

 private:
  IndividualIndex sheet_;
  IndividualIndex owner_;
  std::uint16_t threadId_;
  std::vector<std::int32_t> keys_;
};

// Matches the temporary-load callback of one spreadsheet control.
class SpreadSheet::LoadDataFunctionEndCallbackFinder
    : public Component::Lua::GameEngine::FunctionEndCallbackFinderInterface {
 public:
  explicit LoadDataFunctionEndCallbackFinder(IndividualIndex sheet) : sheet_(sheet) {}
  bool Matches(Component::Lua::GameEngine::FunctionEndCallbackInterface* callback) const override;

 private:
  IndividualIndex sheet_;
};

// Waits until every key of the range that the sheet holds is loaded.
class SpreadSheet::LoadDataResumeChecker : public Component::Lua::GameEngine::ResumeCheckerInterface {
 public:
  LoadDataResumeChecker(IndividualIndex sheet, std::int32_t first, std::int32_t last,
                        LoadDataFunctionEndCallback* callback)
      : sheet_(sheet), first_(first), last_(last), callback_(callback) {}
  void Check(std::int32_t& status, Engine engine, Component::Lua::GameEngine::LuaThreadRef thread) override;

 private:
  IndividualIndex sheet_;
  std::int32_t first_;
  std::int32_t last_;
  // Lives as long as the waiting function, which outlives the wait.
  LoadDataFunctionEndCallback* callback_;
  bool collected_ = false;
  std::vector<std::int32_t> keys_;
};

}  // namespace Application::Lua::Script::Client::Control
