#include "Application/Lua/Script/Client/Control/SpreadSheet/SpreadSheet.h"

#include <algorithm>

#include "Application/Lua/Script/Client/Control/CreateScriptActor.h"
#include "Application/Lua/Script/Client/Core/CoreWork.h"
#include "Application/Main/Element/ElementFactory.h"
#include "Application/Main/Element/TalmereElementContainer.h"
#include "Component/source/Excel/ExcelColumnType.h"
#include "Component/source/Excel/ExcelEntry.h"
#include "Component/source/Excel/ExcelModule.h"
#include "Component/source/Excel/ExcelSheet.h"
#include "Component/source/Lua/ParameterType.h"
#include "Component/source/Lua/ThreadAccess.h"

namespace Application::Lua::Script::Client::Control {

namespace GE = Component::Lua::GameEngine;
namespace EX = Component::Excel;
using Yorb::Misc::Utf8String;

namespace {

const GE::ParameterType* Type(GE::ParameterIndex index) {
  return &GE::Parameter::Get(index);
}

SpreadSheet* SheetControl(GE::LuaGameEngine engine, GE::IndividualIndex index) {
  return dynamic_cast<SpreadSheet*>(engine.FindControl(index));
}

// The keys of a (first key, count) range that lie in [first, last], walked
// without overflow and without visiting keys outside the request.
template <class Visit>
void ForKeysInRange(std::uint32_t rangeFirst, std::uint32_t count, std::int32_t first, std::int32_t last,
                    Visit visit) {
  if (count == 0) return;
  const std::int64_t low = std::max<std::int64_t>(static_cast<std::int32_t>(rangeFirst), first);
  const std::int64_t high = std::min<std::int64_t>(
      static_cast<std::int64_t>(static_cast<std::int32_t>(rangeFirst)) + count - 1, last);
  for (std::int64_t key = low; key <= high; ++key) visit(static_cast<std::int32_t>(key));
}

}  // namespace

SheetValue SheetValue::FromCell(std::uint8_t columnType, std::uint32_t bits, const Utf8String* cellText) {
  SheetValue value;
  switch (columnType) {
    case EX::kColumnBool:
      value.kind = Kind::kBoolean;
      value.boolean = (bits & 0xFFu) != 0;
      break;
    case EX::kColumnS8:
      value.kind = Kind::kInteger;
      value.integer = static_cast<std::int8_t>(bits & 0xFFu);
      break;
    case EX::kColumnU8:
      value.kind = Kind::kInteger;
      value.integer = static_cast<std::int32_t>(bits & 0xFFu);
      break;
    case EX::kColumnS16:
      value.kind = Kind::kInteger;
      value.integer = static_cast<std::int16_t>(bits & 0xFFFFu);
      break;
    case EX::kColumnU16:
      value.kind = Kind::kInteger;
      value.integer = static_cast<std::int32_t>(bits & 0xFFFFu);
      break;
    case EX::kColumnS32:
      value.kind = Kind::kInteger;
      value.integer = static_cast<std::int32_t>(bits);
      break;
    case EX::kColumnFloat: {
      value.kind = Kind::kFloat;
      EX::ExcelValue cell{};
      cell.bits = bits;
      value.real = cell.real;
      break;
    }
    case EX::kColumnString:
      value.kind = Kind::kText;
      value.text = std::make_shared<const Utf8String>(cellText != nullptr ? *cellText : Utf8String());
      break;
    default:
      break;
  }
  return value;
}

void SpreadSheet::RegisterMethods(const Context& context) {
  const GE::ParameterType* text = Type(GE::ParameterIndex::String);
  const GE::ParameterType* integer = Type(GE::ParameterIndex::Integer);
  GE::AddMethod<SpreadSheet>(context, "_setFilename", &SpreadSheet::SetFilename, {text}, {});
  GE::AddMethod<SpreadSheet>(context, "_loadKeyTemporarily", &SpreadSheet::LoadKeyTemporarily,
                             {integer, integer}, {});
  GE::AddMethod<SpreadSheet>(context, "_getData", &SpreadSheet::GetData, {integer, integer},
                             {Type(GE::ParameterIndex::Variable)});
  GE::AddMethod<SpreadSheet>(context, "_isExistKey", &SpreadSheet::IsExistKey, {integer},
                             {Type(GE::ParameterIndex::Boolean)});
  GE::AddMethod<SpreadSheet>(context, "_getAllKey", &SpreadSheet::GetAllKey, {},
                             {Type(GE::ParameterIndex::IntegerArray)});
  GE::AddMethod<SpreadSheet>(context, "_loadKeySemipermanently", &SpreadSheet::LoadKeySemipermanently,
                             {integer, integer}, {});
  GE::AddMethod<SpreadSheet>(context, "_unloadKey", &SpreadSheet::UnloadKey, {integer, integer}, {});
}

SpreadSheet::Sheets* SpreadSheet::SheetsOf(Engine engine) const {
  if (sheets_ != nullptr) return sheets_;
  CoreWork* core = CoreOf(engine);
  return core != nullptr ? core->GetElementAccess().GetContainer().GetExcelModule() : nullptr;
}

SpreadSheet::Sheet* SpreadSheet::FindSheet() {
  if (sheet_ == nullptr && !fileName_.IsEmpty()) {
    if (Sheets* sheets = SheetsOf(engine_); sheets != nullptr) sheet_ = sheets->GetSheet(fileName_);
  }
  return sheet_;
}

std::int32_t SpreadSheet::GetReferenceCount(std::int32_t key) const {
  const auto row = loadedRows_.find(key);
  return row != loadedRows_.end() ? row->second.referenceCount : 0;
}

bool SpreadSheet::BuildRow(std::int32_t key) {
  Sheet* sheet = FindSheet();
  if (sheet == nullptr) return false;
  EX::ExcelHandle* handle = sheet->GetEntry(static_cast<std::uint32_t>(key));
  if (handle == nullptr) return false;
  const EX::ExcelEntry* entry = handle->GetValue();
  if (entry == nullptr || !entry->IsLoaded()) {
    handle->Release();
    return false;
  }
  LoadedRow row;
  for (std::uint32_t column = 0; column < sheet->GetColumnMax(); ++column) {
    if (!sheet->HasColumn(column)) continue;
    const EX::ExcelValue* cell = entry->GetColumn(column);
    if (cell == nullptr) continue;
    const std::uint8_t type = sheet->GetColumnType(column);
    row.columns[column] = SheetValue::FromCell(type, type == EX::kColumnString ? 0u : cell->bits,
                                               type == EX::kColumnString ? cell->text : nullptr);
  }
  handle->Release();
  loadedRows_.insert_or_assign(key, std::move(row));
  return true;
}

void SpreadSheet::NotifyIfEmpty() {
  if (loadedRows_.empty() && pendingKeys_.empty() && listener_ != nullptr)
    listener_->OnLoadedDataDisappear(*this);
}

void SpreadSheet::ReleaseReference(std::int32_t key) {
  const auto row = loadedRows_.find(key);
  if (row == loadedRows_.end()) return;
  if (--row->second.referenceCount <= 0) loadedRows_.erase(row);
  NotifyIfEmpty();
}

void SpreadSheet::Update(Engine engine, const IndividualIndex&) {
  engine_ = engine;
  for (auto key = pendingKeys_.begin(); key != pendingKeys_.end();) {
    if (IsLoaded(*key)) {
      AddReference(*key);
      key = pendingKeys_.erase(key);
    } else if (BuildRow(*key)) {
      key = pendingKeys_.erase(key);
    } else {
      ++key;
    }
  }
  if (pendingKeys_.empty()) engine.SetUpdateEnabled(this, false);
}

GE::LuaControlBase* SpreadSheet::CreateActor(Engine engine, const Text& instanceName, const Text& className,
                                             GE::FunctionKickValueList& values, std::uint16_t) {
  CoreWork* core = CoreOf(engine);
  // Every spreadsheet lives on a daemon element of its own.
  if (core == nullptr) return nullptr;
  ElementAccess& access = core->GetElementAccess();
  const std::uint32_t id = access.CreateElement(Main::Element::ElementKind::kDaemon);
  GE::LuaControlBase* control = CreateScriptActor(engine, instanceName, className, id, values, nullptr);
  if (control == nullptr) {
    access.DeleteElement(id);
    return nullptr;
  }
  access.BindControl(id, control);
  return control;
}

void SpreadSheet::OnDeleted(Engine engine, const IndividualIndex& index, std::uint16_t) {
  if (CoreWork* core = CoreOf(engine); core != nullptr) core->GetElementAccess().DeleteElement(index);
}

bool SpreadSheet::IsKeyInSheet(std::int32_t key) const {
  if (sheet_ == nullptr) return false;
  const std::vector<std::uint32_t>& ranges = sheet_->GetEnabledRanges();
  for (std::size_t i = 0; i + 1 < ranges.size(); i += 2) {
    const std::int64_t first = static_cast<std::int32_t>(ranges[i]);
    if (ranges[i + 1] != 0 && first <= key && key <= first + ranges[i + 1] - 1) return true;
  }
  return false;
}

void SpreadSheet::RequestKey(Engine engine, std::int32_t key, bool checkRange) {
  engine_ = engine;
  FindSheet();
  if (checkRange && !IsKeyInSheet(key)) {
    NotifyIfEmpty();
    return;
  }
  if (IsLoaded(key)) {
    AddReference(key);
    return;
  }
  pendingKeys_.push_back(key);
  engine.SetUpdateEnabled(this, true);
}

void SpreadSheet::ReleaseKey(Engine, std::int32_t key) {
  if (const auto pending = std::find(pendingKeys_.begin(), pendingKeys_.end(), key);
      pending != pendingKeys_.end())
    pendingKeys_.erase(pending);
  if (IsLoaded(key))
    ReleaseReference(key);
  else
    NotifyIfEmpty();
}

std::uint8_t SpreadSheet::GetKeyState(std::int32_t key) const {
  if (IsLoaded(key)) return kKeyLoaded;
  if (std::find(pendingKeys_.begin(), pendingKeys_.end(), key) != pendingKeys_.end()) return kKeyPending;
  return kKeyAbsent;
}

SpreadSheet::~SpreadSheet() {
  if (listener_ != nullptr) listener_->OnLoadedDataDisappear(*this);
}

bool SpreadSheet::AcceptsItemRow(Engine engine, std::int32_t row) {
  engine_ = engine;
  FindSheet();
  return IsKeyInSheet(row);
}

void SpreadSheet::BindItemRow(Engine engine, std::int32_t row, bool bind) {
  if (bind)
    RequestKey(engine, row, true);
  else
    ReleaseKey(engine, row);
}

void SpreadSheet::SetFilename(const Parameters& p) {
  engine_ = p.engine;
  fileName_ = p.arguments.GetString(0);
  Sheets* sheets = SheetsOf(p.engine);
  sheet_ = sheets != nullptr ? sheets->GetSheet(fileName_) : nullptr;
}

void SpreadSheet::LoadKeys(const Parameters& p, bool temporary) {
  engine_ = p.engine;
  const auto first = static_cast<std::int32_t>(p.arguments.GetInteger(0));
  const auto last = static_cast<std::int32_t>(p.arguments.GetInteger(1));
  GE::CurrentThread thread = p.thread;
  LoadDataFunctionEndCallback* callback = nullptr;
  if (temporary) {
    callback = static_cast<LoadDataFunctionEndCallback*>(
        thread.FindEndCallback(LoadDataFunctionEndCallbackFinder(p.index)));
    if (callback == nullptr) {
      callback = new LoadDataFunctionEndCallback(p.index, thread.GetControlIndex(), thread.GetThreadId());
      thread.AddEndCallback(callback);
    }
  }
  thread.Wait(new LoadDataResumeChecker(p.index, first, last, callback));
}

void SpreadSheet::LoadKeyTemporarily(const Parameters& p) {
  LoadKeys(p, true);
}

void SpreadSheet::LoadKeySemipermanently(const Parameters& p) {
  LoadKeys(p, false);
}

void SpreadSheet::GetData(const Parameters& p) {
  const auto row = loadedRows_.find(static_cast<std::int32_t>(p.arguments.GetInteger(0)));
  const SheetValue* value = nullptr;
  if (row != loadedRows_.end()) {
    const auto column = row->second.columns.find(static_cast<std::uint32_t>(p.arguments.GetInteger(1)));
    if (column != row->second.columns.end()) value = &column->second;
  }
  // A key not loaded or a column the row does not hold reads as nil.
  if (value == nullptr) {
    GE::ValueAppender::AppendNil(p.results);
    return;
  }
  switch (value->kind) {
    case SheetValue::Kind::kInteger:
      GE::ValueAppender::AppendInteger(p.results, value->integer);
      break;
    case SheetValue::Kind::kFloat:
      GE::ValueAppender::AppendFloat(p.results, value->real);
      break;
    case SheetValue::Kind::kBoolean:
      GE::ValueAppender::AppendBoolean(p.results, value->boolean);
      break;
    case SheetValue::Kind::kText:
      GE::ValueAppender::AppendString(p.results, value->text != nullptr ? *value->text : Utf8String());
      break;
    case SheetValue::Kind::kNil:
      GE::ValueAppender::AppendNil(p.results);
      break;
  }
}

void SpreadSheet::IsExistKey(const Parameters& p) {
  GE::ValueAppender::AppendBoolean(p.results, IsLoaded(static_cast<std::int32_t>(p.arguments.GetInteger(0))));
}

void SpreadSheet::GetAllKey(const Parameters& p) {
  engine_ = p.engine;
  // Without a sheet there are no ranges: an empty array.
  Sheet* sheet = FindSheet();
  const std::vector<std::uint32_t> none;
  const std::vector<std::uint32_t>& ranges = sheet != nullptr ? sheet->GetEnabledRanges() : none;
  GE::ValueAppender::AppendInteger(p.results, static_cast<std::int64_t>(ranges.size()));
  for (const std::uint32_t value : ranges)
    GE::ValueAppender::AppendInteger(p.results, static_cast<std::int32_t>(value));
}

void SpreadSheet::UnloadKey(const Parameters& p) {
  const auto first = static_cast<std::int32_t>(p.arguments.GetInteger(0));
  const auto last = static_cast<std::int32_t>(p.arguments.GetInteger(1));
  if (last < first) return;
  auto* callback = static_cast<LoadDataFunctionEndCallback*>(
      p.thread.FindEndCallback(LoadDataFunctionEndCallbackFinder(p.index)));
  // Walk the loaded keys of the range, not every number in it.
  std::vector<std::int32_t> keys;
  for (auto row = loadedRows_.lower_bound(first); row != loadedRows_.end() && row->first <= last; ++row)
    keys.push_back(row->first);
  for (const std::int32_t key : keys) {
    ReleaseReference(key);
    if (callback != nullptr) {
      std::vector<std::int32_t>& listed = callback->Keys();
      if (const auto at = std::find(listed.begin(), listed.end(), key); at != listed.end()) listed.erase(at);
    }
  }
}

void SpreadSheet::LoadDataFunctionEndCallback::OnFunctionEnd(Engine engine) {
  SpreadSheet* sheet = SheetControl(engine, sheet_);
  if (sheet == nullptr) return;
  // A key that is gone already (its load was cancelled) has nothing to release.
  for (const std::int32_t key : keys_)
    if (sheet->IsLoaded(key)) sheet->ReleaseReference(key);
}

bool SpreadSheet::LoadDataFunctionEndCallbackFinder::Matches(
    GE::FunctionEndCallbackInterface* callback) const {
  const auto* load = dynamic_cast<LoadDataFunctionEndCallback*>(callback);
  return load != nullptr && load->GetSheetIndex() == sheet_;
}

void SpreadSheet::LoadDataResumeChecker::Check(std::int32_t& status, Engine engine, GE::LuaThreadRef) {
  constexpr auto kResume = static_cast<std::int32_t>(GE::ResumeStatus::Resume);
  constexpr auto kKeepWaiting = static_cast<std::int32_t>(GE::ResumeStatus::KeepWaiting);
  SpreadSheet* control = SheetControl(engine, sheet_);
  // The control was deleted while the script waited: nothing to load into.
  if (control == nullptr) {
    status = kResume;
    return;
  }
  control->engine_ = engine;
  Sheet* sheet = control->FindSheet();
  if (sheet == nullptr || sheet->IsLoading()) {
    status = kKeepWaiting;
    return;
  }
  if (!collected_) {
    collected_ = true;
    const std::vector<std::uint32_t>& ranges = sheet->GetEnabledRanges();
    for (std::size_t i = 0; i + 1 < ranges.size(); i += 2) {
      ForKeysInRange(ranges[i], ranges[i + 1], first_, last_, [&](std::int32_t key) {
        keys_.push_back(key);
        if (callback_ != nullptr) callback_->Keys().push_back(key);
      });
    }
  }
  for (auto key = keys_.begin(); key != keys_.end();) {
    if (control->IsLoaded(*key)) {
      control->AddReference(*key);
      key = keys_.erase(key);
    } else if (control->BuildRow(*key)) {
      key = keys_.erase(key);
    } else {
      ++key;
    }
  }
  status = keys_.empty() ? kResume : kKeepWaiting;
}

}  // namespace Application::Lua::Script::Client::Control
