#pragma once

#include <cstdint>
#include <span>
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
  [[gnu::always_inline]] CallNamesRef& operator=(const CallNamesRef& other) {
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
  // The count's steps are on every call's path; the block's deletion,
  // rare, is not.
  [[gnu::always_inline]] static void Drop(CallNames* names) {
    if (names && --names->holders == 0) [[unlikely]]
      Delete(names);
  }
  static void Delete(CallNames* names);
  static const InternedString& Empty() {
    static const InternedString none;
    return none;
  }

  CallNames* names_ = nullptr;
};

// One call in progress on a script thread: a script method or a bound
// native method, with the tentative controls it holds. Records are 64
// bytes, so that a depth finds its record with a shift instead of a
// multiply on every call's entry and exit.
struct alignas(64) CallRecord {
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
  // Records above the depth stay made, holding no control, so that a call
  // at a depth reached before fills one in place; one that keeps the same
  // method's names takes no count on them.
  [[gnu::always_inline]] void Push(ControlInstance* control, const CallNamesRef& names, std::int32_t line) {
    if (depth_ == made_) [[unlikely]]
      return PushNew(control, names, line);
    CallRecord& record = records_[depth_];
    record.control = control;
    record.names = names;
    record.line = line;
    record.boundary = 0;
    ++depth_;
  }
  void Pop() {
    if (depth_ == 0) return;
    if (!Top().holds.empty()) ReleaseHolds(Top());
    --depth_;
  }
  // Pops the innermost call when it holds no tentative control, giving its
  // names to `names`; false (nothing changed) otherwise.
  bool PopPlainInto(CallNamesRef& names) {
    if (depth_ == 0 || !Top().holds.empty()) return false;
    CallRecord& top = Top();
    names = top.names;
    --depth_;
    return true;
  }
  void CloseAll();
  void ReleaseAllHolds();

  bool IsEmpty() const { return depth_ == 0; }
  std::size_t GetDepth() const { return depth_; }
  std::span<const CallRecord> GetRecords() const { return {records_.data(), depth_}; }
  InternedString GetTopQualifiedName() const;
  // The names of the innermost call; an empty handle when there is none.
  const CallNamesRef& GetTopNames() const { return depth_ == 0 ? NoNames() : Top().names; }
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
  // A call one deeper than any before: a new record.
  void PushNew(ControlInstance* control, const CallNamesRef& names, std::int32_t line);
  CallRecord& Top() { return records_[depth_ - 1]; }
  const CallRecord& Top() const { return records_[depth_ - 1]; }
  // Index of the calling script function's record; -1 when there is none.
  int FindCallerIndex() const;
  void ReleaseHolds(CallRecord& record);

  LuaGameEngineImpl* engine_;
  // Made records, of which the first depth_ are calls in progress.
  std::vector<CallRecord> records_;
  std::size_t depth_ = 0;
  // records_.size(), kept apart so that a call needs no division by the
  // record's size to learn whether one is made at its depth.
  std::size_t made_ = 0;
};

}  // namespace Component::Lua::GameEngine
