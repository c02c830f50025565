#pragma once

#include <cstdint>
#include <string>

#include "Component/source/Lua/Work/WorkAccessContext.h"
#include "yorb/Misc/Utf8String.h"

struct lua_State;

namespace Component::Lua::GameEngine {
class WorkHolder;
}

namespace Component::Lua::GameEngine::Work {
class WorkLayoutReporter;
class WorkValueReader;
class WorkValueSink;
class WorkValueWriter;
}  // namespace Component::Lua::GameEngine::Work

namespace Component::Lua::GameEngine::Work {

// No element index: the variable itself (or element 0 of a scalar).
inline constexpr std::int32_t kNoIndex = -1;

// One declared work variable: its type, where it starts (in bits, inside its
// class level's slot) and how its value travels between Lua and the area.
// Scalars used as array elements are shared by all elements: element i sits
// at the offset plus i times the bit size.
class InitializeInformation {
 public:
  explicit InitializeInformation(std::uint32_t offsetBits) : offsetBits_(offsetBits) {}
  InitializeInformation(const InitializeInformation&) = delete;
  InitializeInformation& operator=(const InitializeInformation&) = delete;
  virtual ~InitializeInformation() = default;

  virtual std::uint32_t GetBitSize() const = 0;
  virtual const char* GetTypeName() const = 0;
  virtual void SetSaveIndex(std::uint16_t index) { saveIndex_ = index; }
  // After its area is declared (arrays and blocks make their script objects).
  virtual void Attach(const WorkAccessContext&, const InternedString&) {}
  // Pushes the value of an element (nil when the handle is empty).
  virtual void PushValue(const WorkAccessContext& context, const WorkHandle& handle, lua_State* L,
                         std::int32_t index, std::int32_t index2) = 0;
  // Stores the value at valueIndex; answers whether the stored bytes changed.
  virtual bool AssignFromLua(const WorkAccessContext& context, const WorkHandle& handle,
                             const InternedString& name, lua_State* L, int valueIndex, std::int32_t index,
                             std::int32_t index2) = 0;
  // Reverses the stored bytes of multi-byte little-endian values in place.
  virtual void SwapByteOrder(const WorkAccessContext&, const WorkHandle&, std::int32_t) {}
  // The whole variable (every element) lets go of the controls it refers to.
  virtual void ReleaseReferences(const WorkAccessContext& context, const WorkHandle& handle,
                                 const InternedString& name) {
    ReleaseElement(context, handle, name, kNoIndex);
  }
  // The whole variable makes sure its controls exist and its running
  // notifying timers are scheduled again.
  virtual void RestoreReferences(const WorkAccessContext& context, const WorkHandle& handle,
                                 const InternedString& name) {
    RestoreElement(context, handle, name, kNoIndex, kNoIndex, kNoIndex);
  }
  // The same for one element (flat), which scripts address by index and
  // index2 (0-based, kNoIndex for none).
  virtual void ReleaseElement(const WorkAccessContext&, const WorkHandle&, const InternedString&,
                              std::int32_t) {}
  virtual void RestoreElement(const WorkAccessContext&, const WorkHandle&, const InternedString&,
                              std::int32_t, std::int32_t, std::int32_t) {}
  // One line of the declaration text: {"N","T"...},
  virtual void WriteDeclarationText(const Yorb::Misc::Utf8String& name, std::string& out) const;
  // What an array's element adds after its type name (a string's length...).
  virtual void WriteExtraArgument(std::string&) const {}
  // Reserve and nesting blocks re-declare their inner layout.
  virtual void WriteInitialisationText(const Yorb::Misc::Utf8String&, const std::string&,
                                       std::string&) const {}
  // The declaration entry as a table (at the top of the stack) from position.
  virtual void DescribeToTable(const Yorb::Misc::Utf8String& name, lua_State* L, int position) const;
  // Reserve (nesting) blocks with a declared inner layout describe it into
  // the table on top of the stack under their name.
  virtual void ListReserves(lua_State*) const {}
  virtual void ListNestings(lua_State*) const {}
  virtual bool IsTimerOfKind(bool) const { return false; }
  // The value streams of one element (index and index2 as scripts address
  // it, 0-based): the writer receives it, the reader supplies it, the sink
  // receives it with the save index. Nothing for a kind without a value.
  virtual void WriteValue(const WorkAccessContext&, const WorkHandle&, WorkValueWriter&, std::int32_t,
                          std::int32_t) {}
  virtual void ReadValue(const WorkAccessContext&, const WorkHandle&, WorkValueReader&, std::int32_t,
                         std::int32_t) {}
  virtual void ReportValue(const WorkAccessContext&, const WorkHandle&, WorkValueSink&, std::int32_t,
                           std::int32_t) {}
  // ReadValue through the reader's own handle and context (none: nothing).
  void ReadValueFromSource(WorkValueReader& reader, std::int32_t index, std::int32_t index2);
  // Reports the variable to a layout reporter: as one variable of its type
  // and byte size by default (inside a block with the block's name).
  virtual void ReportLayout(const WorkAccessContext& context, const Yorb::Misc::Utf8String& caller1,
                            const Yorb::Misc::Utf8String& caller2, const InternedString& name,
                            WorkLayoutReporter& reporter);
  // The type name and byte size a layout report gives.
  virtual const char* ReportTypeName() const { return GetTypeName(); }
  std::uint32_t ReportBytes() const;
  // Nesting blocks and arrays of them (reported last when asked).
  virtual bool HoldsNesting() const { return false; }
  // A group shares the variable whole (-1) or per element (0): arrays pass
  // it to their element, nesting blocks to their sub-areas.
  virtual void SetSharedKind(std::int16_t) {}
  // The byte ranges of a variable shared per element (arrays).
  virtual void RegisterSharedRanges(const WorkAccessContext&, WorkHolder&) {}
  // An array as a whole (scripts assign its elements, never the array).
  virtual bool IsArray() const { return false; }

  std::uint32_t GetOffset() const { return offsetBits_; }
  std::uint32_t GetElementOffset(std::int32_t flat) const {
    return offsetBits_ + (flat < 0 ? 0u : static_cast<std::uint32_t>(flat)) * GetBitSize();
  }
  std::uint16_t GetSaveIndex() const { return saveIndex_; }

  // The common setter of every script assignment: false without memory.
  bool SetFromLua(const WorkAccessContext& context, const WorkHandle& handle, const InternedString& name,
                  lua_State* L, int valueIndex, std::int32_t index, std::int32_t index2);

  // The name hash of the variable's path: W.x, W.blk[1].x, W.arr[0][2].
  static std::uint32_t GetPathHash(const WorkAccessContext& context, const Yorb::Misc::Utf8String& name,
                                   std::int32_t index, std::int32_t index2);
  static std::string PathText(const WorkAccessContext& context, const Yorb::Misc::Utf8String& name,
                              std::int32_t index, std::int32_t index2);

 protected:
  void SetOffset(std::uint32_t offsetBits) { offsetBits_ = offsetBits; }

 private:
  std::uint32_t offsetBits_;
  std::uint16_t saveIndex_ = 0;
};

}  // namespace Component::Lua::GameEngine::Work
