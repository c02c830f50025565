#pragma once

// The ordered call records of the device stand-in: one record per call, the
// method's id and its arguments in a typed form that compares across devices
// (objects appear as their creation index on their device, never as
// addresses; data handed over by pointer as its values). Each record also
// renders as text ("SetRenderState(7, 1)") for failure messages.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "platform/D3D9/D3D9Types.h"

namespace Platform::D3D9 {

class IDirect3DResource9;

// Every recorded call: the device's methods, in the order of the method list,
// then the calls on the device's objects that the device records with its own.
enum class DeviceMethod : std::uint8_t {
#define D3D9_DEVICE_METHOD(Result, Name, Parameters, Qualifiers) Name,
#include "platform/D3D9/D3D9DeviceMethods.inc"
  SwapChainPresent,    // "SwapChain::Present"
  VertexBufferLock,    // "VertexBuffer::Lock"
  VertexBufferUnlock,  // "VertexBuffer::Unlock"
  IndexBufferLock,     // "IndexBuffer::Lock"
  IndexBufferUnlock,   // "IndexBuffer::Unlock"
  QueryIssue,          // "Query::Issue"
  QueryGetData,        // "Query::GetData"
  NoCall,              // not a method: what a query for a missing record answers
};

inline constexpr std::size_t kDeviceMethodCount = static_cast<std::size_t>(DeviceMethod::NoCall);

// "SetRenderState", "Query::Issue", ...; "none" for NoCall.
std::string_view MethodName(DeviceMethod method);

// One argument of a recorded call.
class CallArgument {
 public:
  enum class Kind : std::uint8_t {
    None,      // no such argument (asked past the end)
    Null,      // a null pointer: object, rectangle or data
    Int,       // counts, indices, enumerations
    Hex,       // flags and colours (an integer, written in hex)
    Float,     //
    Object,    // a device object, by creation index (-1: another implementation's)
    Rects,     // Ints() holds left, top, right, bottom of each
    Viewport,  // Ints() holds X, Y, Width, Height; Floats() MinZ, MaxZ
    Floats,    //
    Ints,      //
    Bytes,     //
    Text,      // a word standing for data not recorded ("out-of-range", "invalid", "data")
  };

  CallArgument() = default;
  static CallArgument Integer(Kind kind, std::int64_t value);  // Int, Hex or Object
  static CallArgument Number(float value);
  static CallArgument Null();
  static CallArgument List(Kind kind, std::vector<std::int64_t> ints, std::vector<float> floats = {});
  static CallArgument Data(std::vector<std::uint8_t> bytes);
  static CallArgument Word(std::string text);

  Kind GetKind() const { return kind_; }
  bool IsNull() const { return kind_ == Kind::Null; }
  // Int, Hex, and an object's creation index; 0 for other kinds.
  std::int64_t Int() const { return value_; }
  float Float() const { return number_; }
  const std::vector<std::int64_t>& Ints() const { return ints_; }
  const std::vector<float>& Floats() const { return floats_; }
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
  const std::string& Text() const { return text_; }

  bool operator==(const CallArgument&) const = default;

 private:
  Kind kind_ = Kind::None;
  std::int64_t value_ = 0;
  float number_ = 0;
  std::vector<std::int64_t> ints_;
  std::vector<float> floats_;
  std::vector<std::uint8_t> bytes_;
  std::string text_;
};

struct CallRecord {
  DeviceMethod method = DeviceMethod::NoCall;
  std::vector<CallArgument> arguments;

  // The argument at index; a None argument past the end.
  const CallArgument& Arg(std::size_t index) const;
  std::int64_t Int(std::size_t index) const { return Arg(index).Int(); }

  bool operator==(const CallRecord&) const = default;
};

// "7, 1" and "SetRenderState(7, 1)": the text form of the arguments (objects
// "#5", floats in their shortest exact form, flags in hex, rectangles
// "[l t r b]", bytes "<01ab>").
std::string ToString(const CallArgument& argument);
std::ostream& operator<<(std::ostream& out, const CallArgument& argument);
std::string ArgumentText(const CallRecord& record);
std::string ToString(const CallRecord& record);
std::ostream& operator<<(std::ostream& out, const CallRecord& record);

// The records in call order, with the queries tests ask.
class CallRecords {
 public:
  using const_iterator = std::vector<CallRecord>::const_iterator;

  CallRecords() = default;
  explicit CallRecords(std::vector<CallRecord> records) : records_(std::move(records)) {}

  std::size_t size() const { return records_.size(); }
  bool empty() const { return records_.empty(); }
  const_iterator begin() const { return records_.begin(); }
  const_iterator end() const { return records_.end(); }
  const CallRecord& operator[](std::size_t index) const { return records_[index]; }
  const std::vector<CallRecord>& Records() const { return records_; }

  int Count(DeviceMethod method) const;
  // The records of these methods, in call order.
  CallRecords Of(DeviceMethod method) const;
  CallRecords Of(std::initializer_list<DeviceMethod> methods) const;
  // The first / last record of the method; a NoCall record without
  // arguments when there is none.
  const CallRecord& First(DeviceMethod method) const;
  const CallRecord& Last(DeviceMethod method) const;
  // The method of each record, in call order.
  std::vector<DeviceMethod> Methods() const;
  // ToString of each record.
  std::vector<std::string> Texts() const;

  bool operator==(const CallRecords&) const = default;

 private:
  std::vector<CallRecord> records_;
};

std::ostream& operator<<(std::ostream& out, DeviceMethod method);
std::ostream& operator<<(std::ostream& out, const CallRecords& records);

// Builds the arguments of one call, in order.
class CallArguments {
 public:
  CallArguments& Int(std::int64_t value);
  CallArguments& Hex(std::uint32_t value);  // flags and colours
  CallArguments& Float(float value);
  CallArguments& Object(const IDirect3DResource9* object);  // creation index or null
  CallArguments& Rect(const RECT* rect);
  CallArguments& Rects(const RECT* rects, std::size_t count);
  CallArguments& Viewport(const D3DVIEWPORT9* viewport);
  CallArguments& Floats(const float* values, std::size_t count);
  CallArguments& Ints(const std::int32_t* values, std::size_t count);
  CallArguments& Bytes(const void* data, std::size_t size);  // null for no data
  CallArguments& Null();
  CallArguments& Text(const char* text);
  // The text when the pointer the call was given is set, else null.
  CallArguments& TextOrNull(const void* given, const char* text) { return given ? Text(text) : Null(); }

  std::vector<CallArgument> Take() { return std::move(arguments_); }

 private:
  std::vector<CallArgument> arguments_;
};

}  // namespace Platform::D3D9
