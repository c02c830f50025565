#include <string>
#include <vector>

extern "C" {
#include <lua.h>
}

#include "Component/source/Lua/Exception.h"
#include "Component/source/Lua/LuaGameEngineImpl.h"
#include "Component/source/Lua/LuaThreadManager.h"
#include "Component/source/Lua/WorkDeclarationSource.h"

namespace Component::Lua::GameEngine {

using Yorb::Misc::Utf8String;

namespace {
constexpr const char kDefineWorkName[] = "__lge_defineWork";
constexpr const char kWorkScriptName[] = "work.lua";
constexpr const char kActorName[] = "actor";
constexpr std::uint16_t kLoopIntervalBits = 0x7FFF;
}  // namespace

void LuaGameEngineImpl::DropWork(IndividualIndex index) {
  if (workDeclarations_) workDeclarations_->DropWork(index);
}

ControlInstance* LuaGameEngineImpl::FindByIndex(IndividualIndex index) const {
  if (index == kInvalidIndividualIndex) return nullptr;
  ControlInstance* record = registry_.FindGlobalByIndex(index);
  if (!record) record = registry_.FindNamedByIndex(index);
  if (!record) record = registry_.FindTentativeByIndex(index);
  return record;
}

std::vector<InternedString> LuaGameEngineImpl::CollectClassChain(const ControlInstance& record) const {
  std::vector<InternedString> chain;
  InternedString name = record.GetClassName();
  // Bounded by the number of records: a loop of class names cannot hang it.
  const std::size_t limit = registry_.GetAll().size() + 1;
  while (!name.IsEmpty() && chain.size() < limit) {
    chain.push_back(name);
    ControlInstance* classRecord = FindControl(registry_, aliases_, name);
    if (!classRecord || !classRecord->GetParent()) break;
    name = classRecord->GetClassName();
  }
  return chain;
}

std::string LuaGameEngineImpl::ComposeWorkScript(const ControlInstance& record) {
  const std::vector<InternedString> chain = CollectClassChain(record);
  if (chain.empty()) return std::string();
  std::string text = "function ";
  text += kDefineWorkName;
  text += "(";
  text += kActorName;
  text += ",firstLoad)\n";
  const std::vector<std::uint16_t>& intervals = record.GetLoopIntervals();
  if (!intervals.empty()) {
    text += "if firstLoad then\n__lge_setLoopInterval(";
    text += kActorName;
    for (std::uint16_t interval : intervals) text += "," + std::to_string(interval & kLoopIntervalBits);
    text += ")\nend\n";
  }
  for (auto level = chain.rbegin(); level != chain.rend(); ++level) {
    std::string declarations;
    std::string following;
    if (!workDeclarations_ ||
        !workDeclarations_->AppendClassWork(record.GetIndex(), *level, kActorName, declarations, following)) {
      continue;
    }
    text += "if firstLoad then\n" + declarations + "end\n" + following;
  }
  text += "end\n";
  return text;
}

void LuaGameEngineImpl::BuildWorkScript(IndividualIndex index, std::vector<std::uint8_t>& out) {
  out.clear();
  ControlInstance* record = FindByIndex(index);
  if (!record || !workerThread_.Get()) return;
  const std::string text = ComposeWorkScript(*record);
  if (text.empty()) return;
  const int top = workerThread_.GetTop();
  try {
    workerThread_.LoadBuffer(text.data(), text.size(), Utf8String(kWorkScriptName));
  } catch (...) {
    workerThread_.SetTop(top);
    throw;
  }
  workerThread_.DumpFunction(out);
  workerThread_.SetTop(top);
  ownWorkDumps_.insert(std::string(out.begin(), out.end()));
}

LuaThread* LuaGameEngineImpl::DefineWork(IndividualIndex index, const std::vector<std::uint8_t>& bytes) {
  LuaThread* previous = threadManager_ ? threadManager_->GetCurrentThread() : nullptr;
  if (!workerThread_.Get() || bytes.empty()) return previous;
  lua_State* L = workerThread_.Get();
  const int top = lua_gettop(L);
  // Byte code runs unchecked by the library: only dumps this engine made.
  if (ownWorkDumps_.count(std::string(bytes.begin(), bytes.end())) == 0) {
    errorHandler_->ReportSyntaxError(Utf8String("work definition: not a dump of this engine"));
    return previous;
  }
  try {
    workerThread_.LoadOwnDump(bytes, Utf8String("work.lua.lua"));
    workerThread_.PCall(0, 0);
  } catch (const Exception& failure) {
    errorHandler_->ReportSyntaxError(failure.GetMessage());
  }
  lua_settop(L, top);
  ControlInstance* record = FindByIndex(index);
  if (!record) return previous;
  const bool firstLoad = !workDeclarations_ || workDeclarations_->IsFirstLoad(index);
  const bool dormant = record->IsDormant();
  if (dormant) record->SetDormant(false);
  threadManager_->SetCurrentThread(nullptr);
  lua_pushstring(L, kDefineWorkName);
  lua_rawget(L, LUA_GLOBALSINDEX);
  if (lua_isfunction(L, -1) && PushInstanceTable(workerThread_, record)) {
    lua_pushboolean(L, firstLoad ? 1 : 0);
    // Protected: a fault in the script is reported and the clean-up below
    // still runs, wherever the engine was called from.
    try {
      workerThread_.PCall(2, 0);
    } catch (const RuntimeErrorException& failure) {
      errorHandler_->ReportRuntimeError(failure.GetMessage());
    } catch (const MemoryErrorException& failure) {
      errorHandler_->ReportMemoryError(failure.GetMessage());
    } catch (const Exception& failure) {
      errorHandler_->ReportErrorHandlingError(failure.GetMessage());
    }
  }
  lua_settop(L, top);
  lua_pushstring(L, kDefineWorkName);
  lua_pushnil(L);
  lua_rawset(L, LUA_GLOBALSINDEX);
  threadManager_->SetCurrentThread(previous);
  record->SetDormant(dormant);
  return previous;
}

void LuaGameEngineImpl::WriteWork(ControlInstance& record, WorkWriter& writer) {
  const std::vector<InternedString> chain = CollectClassChain(record);
  for (auto level = chain.rbegin(); level != chain.rend(); ++level) {
    const ClassSizes* sizes = FindClassSizes(level->GetString());
    writer.WriteClass(record.GetName(), *level, sizes ? sizes->save : 0);
  }
}

}  // namespace Component::Lua::GameEngine
