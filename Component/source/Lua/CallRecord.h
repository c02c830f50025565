#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "Component/source/Lua/StringPool.h"

namespace Component::Lua::GameEngine {

class ControlInstance;
class LuaGameEngineImpl;
class LuaState;

// The three names a method's calls are recorded under, made once per method
// and shared by every record of its calls: entering a call takes one count
// on this block instead of copying three interned names.
struct CallNames {
  CallNames(InternedString classNameIn, InternedString methodNameIn, InternedString qualifiedNameIn)
      : className(std::move(classNameIn)),
        methodName(std::move(methodNameIn)),
        qualifiedName(std::move(qualifiedNameIn)) {}

  InternedString className;
  InternedString methodName;
  InternedString qualifiedName;
  // Handles holding the block; one engine thread uses it, so no atomics.
  std::uint32_t holders = 0;
};

// A counted handle of a CallNames block; the last handle deletes it.
class CallNamesRef {
 public:
  CallNamesRef() = default;
  explicit CallNamesRef(CallNames* names) : names_(names) {
    if (names_) ++names_->holders;
  }
  CallNamesRef(const CallNamesRef& other) : names_(other.names_) {
    if (names_) ++names_->holders;
  }
  CallNamesRef(CallNamesRef&& other) noexcept : names_(std::exchange(other.names_, nullptr)) {}
  CallNamesRef& operator=(const CallNamesRef& other) {
    // A thread that calls one method again and again keeps being given the
    // block it holds: nothing to count then.
    if (names_ == other.names_) return *this;
    CallNames* const previous = names_;
    names_ = other.names_;
    if (names_) ++names_->holders;
    Drop(previous);
    return *this;
  }
  CallNamesRef& operator=(CallNamesRef&& other) noexcept {
    if (this != &other) {
      Drop(names_);
      names_ = std::exchange(other.names_, nullptr);
    }
    return *this;
  }
  ~CallNamesRef() { Drop(names_); }

  // A new block holding the three names.
  static CallNamesRef Make(const InternedString& className, const InternedString& methodName,
                           const InternedString& qualifiedName) {
    return CallNamesRef(new CallNames(className, methodName, qualifiedName));
  }

  void Reset() {
    Drop(names_);
    names_ = nullptr;
  }
  const CallNames* Get() const { return names_; }
  explicit operator bool() const { return names_ != nullptr; }
  // The names, or empty names for an empty handle.
  const InternedString& ClassName() const { return names_ ? names_->className : Empty(); }
  const InternedString& MethodName() const { return names_ ? names_->methodName : Empty(); }
  const InternedString& QualifiedName() const { return names_ ? names_->qualifiedName : Empty(); }

 private:
  static void Drop(CallNames* names) {
    if (names && --names->holders == 0) delete names;
  }
  static const InternedString& Empty() {
    static const InternedString none;
    return none;
  }

  CallNames* names_ = nullptr;
};

// One call in progress on a script thread: a script method or a bound
// native method, with the tentative controls it holds.
struct CallRecord {
  struct Hold {
    ControlInstance* control;
    std::uint32_t count;
  };
  static constexpr std::size_t kHoldsReserved = 32;

  CallRecord() = default;
  CallRecord(ControlInstance* controlIn, const CallNamesRef& namesIn, std::int32_t lineIn)
      : control(controlIn), names(namesIn), line(lineIn) {}

  const InternedString& GetClassName() const { return names.ClassName(); }
  const InternedString& GetMethodName() const { return names.MethodName(); }
  const InternedString& GetQualifiedName() const { return names.QualifiedName(); }

  ControlInstance* control = nullptr;
  // Shared with the method the call runs (see CallNames).
  CallNamesRef names;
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
  // The same with names shared by every call of one method (no copies).
  void Push(ControlInstance* control, const CallNamesRef& names, std::int32_t line) {
    records_.emplace_back(control, names, line);
  }
  void Pop() {
    if (records_.empty()) return;
    if (!records_.back().holds.empty()) ReleaseHolds(records_.back());
    records_.pop_back();
  }
  // Pops the innermost call when it holds no tentative control, moving its
  // names into `names`; false (nothing changed) otherwise.
  bool PopPlainInto(CallNamesRef& names) {
    if (records_.empty() || !records_.back().holds.empty()) return false;
    names = std::move(records_.back().names);
    records_.pop_back();
    return true;
  }
  void CloseAll();
  void ReleaseAllHolds();

  bool IsEmpty() const { return records_.empty(); }
  std::size_t GetDepth() const { return records_.size(); }
  const std::vector<CallRecord>& GetRecords() const { return records_; }
  InternedString GetTopQualifiedName() const;
  // The names of the innermost call; an empty handle when there is none.
  const CallNamesRef& GetTopNames() const { return records_.empty() ? NoNames() : records_.back().names; }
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
  static const CallNamesRef& NoNames();
  // Index of the calling script function's record; -1 when there is none.
  int FindCallerIndex() const;
  void ReleaseHolds(CallRecord& record);

  LuaGameEngineImpl* engine_;
  std::vector<CallRecord> records_;
};

}  // namespace Component::Lua::GameEngine
