#pragma once

#include <cstdint>
#include <string>

#include "Component/source/Lua/Work/InitializeInformation.h"

namespace Component::Lua::GameEngine::Work {

// A Lua number truncated toward zero; NaN gives 0 and values beyond the
// 64-bit range stop at its ends (a plain cast would be undefined there).
std::int64_t TruncateNumber(double n);

// A scalar of fixed width: every element of an array of it is one of these
// at offset + i * bits.
class ScalarInformation : public InitializeInformation {
 public:
  ScalarInformation(std::uint32_t offsetBits, std::uint32_t bits, const char* typeName);
  std::uint32_t GetBitSize() const final { return bits_; }
  const char* GetTypeName() const override { return typeName_; }
  const char* ReportTypeName() const override {
    return kind_ == Kind::Timer || kind_ == Kind::Member ? "uinteger64" : typeName_;
  }
  // The streams of every scalar type by its stored form; index is the
  // flat element.
  void WriteValue(const WorkAccessContext& context, const WorkHandle& handle, WorkValueWriter& writer,
                  std::int32_t index, std::int32_t index2) override;
  void ReadValue(const WorkAccessContext& context, const WorkHandle& handle, WorkValueReader& reader,
                 std::int32_t index, std::int32_t index2) override;
  void ReportValue(const WorkAccessContext& context, const WorkHandle& handle, WorkValueSink& sink,
                   std::int32_t index, std::int32_t index2) override;

 protected:
  WorkPlace PlaceOf(const WorkAccessContext& context, std::int32_t flat) const {
    return context.PlaceOf(GetElementOffset(flat), bits_);
  }

 private:
  enum class Kind : std::uint8_t {
    Boolean,
    Integer8,
    Integer16,
    Integer24,
    Integer32,
    Float,
    Text,
    Actor,
    Timer,
    Member
  };
  static Kind KindOf(const char* typeName);

  std::uint32_t bits_;
  const char* typeName_;
  Kind kind_;
};

class BooleanInformation : public ScalarInformation {
 public:
  explicit BooleanInformation(std::uint32_t offsetBits) : ScalarInformation(offsetBits, 1, "boolean") {}
  void PushValue(const WorkAccessContext& context, const WorkHandle& handle, lua_State* L, std::int32_t index,
                 std::int32_t index2) override;
  bool AssignFromLua(const WorkAccessContext& context, const WorkHandle& handle, const InternedString& name,
                     lua_State* L, int valueIndex, std::int32_t index, std::int32_t index2) override;
};

// integer8, integer16, integer24 and integer32: the low bits of the number;
// 8, 16 and 32 read back signed, 24 unsigned (and stored big-endian).
class IntegerInformation : public ScalarInformation {
 public:
  IntegerInformation(std::uint32_t offsetBits, std::uint32_t bits);
  void PushValue(const WorkAccessContext& context, const WorkHandle& handle, lua_State* L, std::int32_t index,
                 std::int32_t index2) override;
  bool AssignFromLua(const WorkAccessContext& context, const WorkHandle& handle, const InternedString& name,
                     lua_State* L, int valueIndex, std::int32_t index, std::int32_t index2) override;
  void SwapByteOrder(const WorkAccessContext& context, const WorkHandle& handle, std::int32_t flat) override;
  // The value as a script reads it.
  std::int64_t Read(const WorkAccessContext& context, const WorkHandle& handle, std::int32_t flat) const;
  bool Write(const WorkAccessContext& context, const WorkHandle& handle, std::int32_t flat,
             std::int64_t value) const;
};

class FloatInformation : public ScalarInformation {
 public:
  explicit FloatInformation(std::uint32_t offsetBits)
      : ScalarInformation(AlignToByte(offsetBits), 32, "float") {}
  void PushValue(const WorkAccessContext& context, const WorkHandle& handle, lua_State* L, std::int32_t index,
                 std::int32_t index2) override;
  bool AssignFromLua(const WorkAccessContext& context, const WorkHandle& handle, const InternedString& name,
                     lua_State* L, int valueIndex, std::int32_t index, std::int32_t index2) override;
  void SwapByteOrder(const WorkAccessContext& context, const WorkHandle& handle, std::int32_t flat) override;
};

// A zero-padded text of a fixed length; a longer text is cut at the length.
class StringInformation : public ScalarInformation {
 public:
  StringInformation(std::uint32_t offsetBits, std::uint32_t length)
      : ScalarInformation(AlignToByte(offsetBits), length * 8u, "string"), length_(length) {}
  void PushValue(const WorkAccessContext& context, const WorkHandle& handle, lua_State* L, std::int32_t index,
                 std::int32_t index2) override;
  bool AssignFromLua(const WorkAccessContext& context, const WorkHandle& handle, const InternedString& name,
                     lua_State* L, int valueIndex, std::int32_t index, std::int32_t index2) override;
  void WriteExtraArgument(std::string& out) const override { out += "," + std::to_string(length_); }
  void DescribeToTable(const Yorb::Misc::Utf8String& name, lua_State* L, int position) const override;
  std::uint32_t GetLength() const { return length_; }

 private:
  std::uint32_t length_;
};

// An expiry time on the script clock; reads the seconds left, nil when
// stopped or run out. A notifying timer tells the schedule of each change.
class TimerInformation : public ScalarInformation {
 public:
  TimerInformation(std::uint32_t offsetBits, bool notifyOnExpiry)
      : ScalarInformation(AlignToByte(offsetBits), 40, "timer"), notify_(notifyOnExpiry) {}
  void PushValue(const WorkAccessContext& context, const WorkHandle& handle, lua_State* L, std::int32_t index,
                 std::int32_t index2) override;
  bool AssignFromLua(const WorkAccessContext& context, const WorkHandle& handle, const InternedString& name,
                     lua_State* L, int valueIndex, std::int32_t index, std::int32_t index2) override;
  // Stores at the flat element; the schedule hears the script's indices.
  bool AssignAt(const WorkAccessContext& context, const WorkHandle& handle, const InternedString& name,
                lua_State* L, int valueIndex, std::int32_t flat, std::int32_t index, std::int32_t index2);
  void WriteExtraArgument(std::string& out) const override { out += notify_ ? ",true" : ",false"; }
  bool IsTimerOfKind(bool notify) const override { return notify_ == notify; }
  // A running notifying timer is scheduled again.
  void RestoreElement(const WorkAccessContext& context, const WorkHandle& handle, const InternedString& name,
                      std::int32_t flat, std::int32_t index, std::int32_t index2) override;
  bool Notifies() const { return notify_; }

 private:
  bool notify_;
};

// A control's IndividualIndex, little-endian, 0 for none. The variable
// holds a reference on the control it stores (through the engine's
// WorkReferences); without them it keeps its bytes and reads nil.
class ActorInformation : public ScalarInformation {
 public:
  explicit ActorInformation(std::uint32_t offsetBits)
      : ScalarInformation(AlignToByte(offsetBits), 32, "actor") {}
  void PushValue(const WorkAccessContext& context, const WorkHandle& handle, lua_State* L, std::int32_t index,
                 std::int32_t index2) override;
  bool AssignFromLua(const WorkAccessContext& context, const WorkHandle& handle, const InternedString& name,
                     lua_State* L, int valueIndex, std::int32_t index, std::int32_t index2) override;
  void SwapByteOrder(const WorkAccessContext& context, const WorkHandle& handle, std::int32_t flat) override;
  void ReleaseElement(const WorkAccessContext& context, const WorkHandle& handle, const InternedString& name,
                      std::int32_t flat) override;
  void RestoreElement(const WorkAccessContext& context, const WorkHandle& handle, const InternedString& name,
                      std::int32_t flat, std::int32_t index, std::int32_t index2) override;
};

// "member": the 8-byte id of a thing known through a tentative control
// (low word first), 0 for none; the work's own control turns controls into
// ids and ids back into controls or tentative handles.
class IndividualIndexInformation : public ScalarInformation {
 public:
  explicit IndividualIndexInformation(std::uint32_t offsetBits)
      : ScalarInformation(AlignToByte(offsetBits), 64, "member") {}
  void PushValue(const WorkAccessContext& context, const WorkHandle& handle, lua_State* L, std::int32_t index,
                 std::int32_t index2) override;
  bool AssignFromLua(const WorkAccessContext& context, const WorkHandle& handle, const InternedString& name,
                     lua_State* L, int valueIndex, std::int32_t index, std::int32_t index2) override;
};

}  // namespace Component::Lua::GameEngine::Work
