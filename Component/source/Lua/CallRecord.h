#pragma once

#include <cstdint>
#include <vector>

#include "Component/source/Lua/StringPool.h"

namespace Component::Lua::GameEngine {

class ControlInstance;
class LuaGameEngineImpl;
class LuaState;

// One call in progress on a script thread: a script method or a bound
// native method, with the tentative controls it holds.
struct CallRecord {
  struct Hold {
    ControlInstance* control;
    std::uint32_t count;
  };
  static constexpr std::size_t kHoldsReserved = 32;

  ControlInstance* control = nullptr;
  InternedString className;
  InternedString methodName;
  InternedString qualifiedName;
  // Line in the caller's source; only values of 1 and above are shown.
  std::int32_t line = 0;
  std::vector<Hold> holds;
  std::uint8_t boundary = 0;
};

// The calls in progress on one script thread, innermost last; names the
// running function, marks protected-call boundaries, keeps tentative
// controls alive as long as the call that was handed them, and writes the
// two call-stack texts of error reports.
class CallRecordStack {
 public:
  static constexpr std::size_t kRecordsReserved = 32;

  explicit CallRecordStack(LuaGameEngineImpl* engine);
  CallRecordStack(const CallRecordStack&) = delete;
  CallRecordStack& operator=(const CallRecordStack&) = delete;
  ~CallRecordStack();

  void Push(ControlInstance* control, const InternedString& className, const InternedString& methodName,
            const InternedString& qualifiedName, std::int32_t line);
  void Pop();
  void CloseAll();
  void ReleaseAllHolds();

  bool IsEmpty() const { return records_.empty(); }
  std::size_t GetDepth() const { return records_.size(); }
  const std::vector<CallRecord>& GetRecords() const { return records_; }
  InternedString GetTopQualifiedName() const;
  InternedString GetTopClassName() const;
  bool IsTopBoundary() const;
  void MarkTopBoundary();
  void ClearTopBoundary();
  InternedString GetOuterClassName() const;
  InternedString GetCallingFunction() const;
  void HoldForCaller(ControlInstance* control, bool skipOne);
  void ReleaseFromCaller(ControlInstance* control);

  Yorb::Misc::Utf8String GetTraceback(LuaState& state) const;
  Yorb::Misc::Utf8String GetProgramListing(LuaState& state) const;

 private:
  // Index of the calling script function's record; -1 when there is none.
  int FindCallerIndex() const;
  void ReleaseHolds(CallRecord& record);

  LuaGameEngineImpl* engine_;
  std::vector<CallRecord> records_;
};

}  // namespace Component::Lua::GameEngine
