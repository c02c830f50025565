#include "Component/source/Lua/CallRecord.h"

#include "Component/source/Lua/LuaGameEngineImpl.h"
#include "Component/source/Lua/LuaState.h"

namespace Component::Lua::GameEngine {

void CallNamesRef::Delete(CallNames* names) {
  delete names;
}

using Yorb::Misc::Utf8String;

namespace {
Utf8String DecimalText(int value) {
  Utf8String text;
  text.AssignFormat("%d", value);
  return text;
}
}  // namespace

CallRecordStack::CallRecordStack(LuaGameEngineImpl* engine) : engine_(engine) {
  records_.reserve(kRecordsReserved);
}

CallRecordStack::~CallRecordStack() {
  CloseAll();
}

void CallRecordStack::Push(ControlInstance* control, const InternedString& className,
                           const InternedString& methodName, const InternedString& qualifiedName,
                           std::int32_t line) {
  Push(control, CallNamesRef::Make(className, methodName, qualifiedName), line);
}

void CallRecordStack::PushNew(ControlInstance* control, const CallNamesRef& names, std::int32_t line) {
  records_.emplace_back(control, names, line);
  made_ = records_.size();
  ++depth_;
}

void CallRecordStack::ReleaseHolds(CallRecord& record) {
  if (record.holds.empty()) return;
  // Taken out first: a release may reach back into this stack.
  std::vector<CallRecord::Hold> holds;
  holds.swap(record.holds);
  for (const CallRecord::Hold& hold : holds) {
    for (std::uint32_t i = 0; i < hold.count; ++i) {
      if (engine_) engine_->ReleaseTentative(hold.control);
    }
  }
}

void CallRecordStack::CloseAll() {
  for (std::size_t i = 0; i < depth_; ++i) ReleaseHolds(records_[i]);
  records_.clear();
  depth_ = 0;
  made_ = 0;
}

void CallRecordStack::ReleaseAllHolds() {
  for (std::size_t i = 0; i < depth_; ++i) ReleaseHolds(records_[i]);
}

InternedString CallRecordStack::GetTopQualifiedName() const {
  return depth_ == 0 ? InternedString() : Top().GetQualifiedName();
}

const CallNamesRef& CallRecordStack::NoNames() {
  static const CallNamesRef none;
  return none;
}

InternedString CallRecordStack::GetTopClassName() const {
  return depth_ == 0 ? InternedString() : Top().GetClassName();
}

bool CallRecordStack::IsTopBoundary() const {
  if (depth_ == 0) return false;
  return Top().boundary != 0 || Top().GetClassName().IsEmpty();
}

void CallRecordStack::MarkTopBoundary() {
  if (depth_ != 0) Top().boundary = 1;
}

void CallRecordStack::ClearTopBoundary() {
  if (depth_ != 0) Top().boundary = 0;
}

InternedString CallRecordStack::GetOuterClassName() const {
  if (depth_ < 2) return InternedString();
  const std::uint32_t innermost = Top().GetClassName().GetHash();
  for (std::size_t i = depth_ - 1; i-- > 0;) {
    if (records_[i].GetClassName().GetHash() != innermost) return records_[i].GetClassName();
  }
  return InternedString();
}

int CallRecordStack::FindCallerIndex() const {
  if (depth_ == 0) return -1;
  const Utf8String& suffix = engine_ ? engine_->GetWrapperSuffix() : Utf8String();
  const Utf8String& top = Top().GetQualifiedName().GetString();
  int k = static_cast<int>(depth_) - 1;
  if (!suffix.IsEmpty()) --k;
  if (k < 0) return -1;
  while (true) {
    Utf8String name = records_[static_cast<std::size_t>(k)].GetQualifiedName().GetString();
    name += suffix;
    if (!name.Equals(top)) return k;
    if (--k < 0) return -1;
  }
}

InternedString CallRecordStack::GetCallingFunction() const {
  const int k = FindCallerIndex();
  return k < 0 ? InternedString() : records_[static_cast<std::size_t>(k)].GetQualifiedName();
}

void CallRecordStack::HoldForCaller(ControlInstance* control, bool skipOne) {
  int k = FindCallerIndex();
  if (k < 0) return;
  if (skipOne && --k < 0) return;
  CallRecord& record = records_[static_cast<std::size_t>(k)];
  if (record.holds.capacity() == 0) record.holds.reserve(CallRecord::kHoldsReserved);
  for (CallRecord::Hold& hold : record.holds) {
    if (hold.control == control) {
      ++hold.count;
      return;
    }
  }
  record.holds.push_back({control, 1});
}

void CallRecordStack::ReleaseFromCaller(ControlInstance* control) {
  const int k = FindCallerIndex();
  if (k < 0) return;
  for (CallRecord::Hold& hold : records_[static_cast<std::size_t>(k)].holds) {
    if (hold.control != control) continue;
    if (hold.count > 0) --hold.count;
    if (engine_) engine_->ReleaseTentative(control);
    return;
  }
}

Utf8String CallRecordStack::GetTraceback(LuaState& state) const {
  if (depth_ == 0) return Utf8String();
  const CallRecord& top = Top();
  const LuaState::FunctionSource source =
      state.GetFunctionSource(top.GetClassName().GetString(), top.GetMethodName().GetString());
  if (source.line <= 0) return Utf8String();
  const int current = state.GetCurrentLine();
  if (current <= 0) return Utf8String();
  Utf8String text("  ");
  text += source.source;
  text += ":";
  text += DecimalText(current);
  text += "\n";
  return text;
}

Utf8String CallRecordStack::GetProgramListing(LuaState& state) const {
  Utf8String listing;
  for (std::size_t i = depth_; i-- > 0;) {
    const CallRecord& record = records_[i];
    Utf8String prefix("program => ");
    if (i > 0) {
      const CallRecord& lower = records_[i - 1];
      const LuaState::FunctionSource callerSource =
          state.GetFunctionSource(lower.GetClassName().GetString(), lower.GetMethodName().GetString());
      if (callerSource.line > 0) {
        prefix = callerSource.source;
        if (record.line < 1) {
          prefix += ":??? => ";
        } else {
          prefix += ":";
          prefix += DecimalText(record.line);
          prefix += " => ";
        }
      }
    }
    Utf8String text("  ");
    text += prefix;
    text += record.GetClassName().GetString();
    text += ":";
    text += record.GetMethodName().GetString();
    text += "()";
    Utf8String suffix(" [program]");
    const LuaState::FunctionSource own =
        state.GetFunctionSource(record.GetClassName().GetString(), record.GetMethodName().GetString());
    if (own.line > 0) {
      suffix = " [";
      suffix += own.source;
      suffix += ":";
      suffix += DecimalText(own.line);
      suffix += "]";
    }
    listing += text;
    listing += suffix;
    listing += "\n";
  }
  return listing;
}

}  // namespace Component::Lua::GameEngine
