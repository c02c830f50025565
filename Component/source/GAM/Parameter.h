#pragma once

// The root of the typed attribute records: one abstract parameter with
// identity, value access, copying, the little-endian byte form and the text
// form. Records are trees of these whose shape is fixed at compile time.

#include <cstdint>
#include <vector>

#include "yorb/Misc/Utf8String.h"

namespace Component::GAM {

// Type codes: what GetType answers, what a chunk signature carries in four
// bits and what names the type in the text form.
enum TypeCode : int {
  kTypeByte = 1,
  kTypeInt8 = 2,
  kTypeInt16 = 3,
  kTypeInt32 = 4,
  kTypeInt64 = 5,
  kTypeId32 = 6,
  kTypeId64 = 7,
  kTypeReal = 8,
  kTypeBool = 9,
  kTypeString = 10,
  kTypeVector3 = 11,
  kTypeVector4 = 12,
  kTypeBlob = 13,
  kTypeArray = 14,
  kTypeClass = 15,
};

// The text name of a type code; any code outside 1-14 is "Class".
Yorb::Misc::Utf8String GetTypeName(int typeCode);

class Base {
 public:
  virtual ~Base() = default;
  virtual bool IsChainEnd() const = 0;
  virtual bool IsForwarding() const = 0;
};

class ParameterBase : public Base {
 public:
  virtual int GetId() const = 0;
  virtual int GetType() const = 0;
  // 4 for an array of 32-bit integers, -1 for other single values, 0 for collections.
  virtual int GetElementType() const = 0;
  virtual Yorb::Misc::Utf8String GetName() const = 0;
  virtual void* GetValuePointer() = 0;
  // Copies the value (or every parameter of a record) at source.
  virtual ParameterBase& Assign(const void* source) = 0;
  virtual std::uint32_t GetSize() const = 0;
  virtual std::uint32_t GetCount() const = 0;
  virtual ParameterBase* Clone() const = 0;
  virtual ParameterBase* Create() const = 0;
  virtual void Clear() = 0;
  virtual Yorb::Misc::Utf8String ToString() const { return ToText(); }
  virtual Yorb::Misc::Utf8String ToText() const = 0;
  // Null when the id or index is not declared here.
  virtual ParameterBase* FindById(int id) = 0;
  virtual ParameterBase* GetByIndex(std::uint32_t index) = 0;
  virtual std::uint32_t GetSerializedSize() const = 0;
  // Writes the byte form; null when it does not fit the capacity.
  virtual std::uint8_t* Serialize(std::uint8_t* out, std::uint32_t capacity, bool returnStart) const = 0;
  // Reads the byte form; null when the bytes do not hold a whole, well-typed
  // value inside the capacity (the value may then be partly read: records
  // read into a copy first).
  virtual const std::uint8_t* Deserialize(const std::uint8_t* in, std::uint32_t capacity,
                                          bool returnStart) = 0;

  const ParameterBase* FindById(int id) const { return const_cast<ParameterBase*>(this)->FindById(id); }
  const ParameterBase* GetByIndex(std::uint32_t index) const {
    return const_cast<ParameterBase*>(this)->GetByIndex(index);
  }
  // The setter that the typed record setters use.
  ParameterBase& SetFrom(const void* value);
};

// Lookups of a record class's parameter names; the base knows no names.
class InterfaceMetadataProvider {
 public:
  virtual ~InterfaceMetadataProvider() = default;
  virtual void Initialize() {}
  virtual Yorb::Misc::Utf8String GetNameById(int /*id*/) const { return {}; }
  virtual int GetIdByName(const Yorb::Misc::Utf8String& /*name*/) const { return 0; }
  virtual Yorb::Misc::Utf8String GetNameByIndex(int /*index*/) const { return {}; }
  virtual int GetIndexByName(const Yorb::Misc::Utf8String& /*name*/) const { return 0; }
};

// An array value whose Create and Clear give it N zero elements.
template <class T, std::uint32_t N>
class Array : public std::vector<T> {
 public:
  Array() : std::vector<T>(N, T{}) {}
  virtual ~Array() = default;
  Array(const Array&) = default;
  Array& operator=(const Array&) = default;
  static constexpr std::uint32_t kDefaultLength = N;
};

}  // namespace Component::GAM
