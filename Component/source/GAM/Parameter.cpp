#include "Component/source/GAM/Parameter.h"

namespace Component::GAM {

Yorb::Misc::Utf8String GetTypeName(int typeCode) {
  static constexpr const char* kNames[] = {"Class",  "Byte",    "Int8",    "Int16", "Int32",
                                           "Int64",  "Id32",    "Id64",    "Real",  "Bool",
                                           "String", "Vector3", "Vector4", "Blob",  "Array"};
  if (typeCode < kTypeByte || typeCode > kTypeArray) return Yorb::Misc::Utf8String("Class");
  return Yorb::Misc::Utf8String(kNames[typeCode]);
}

ParameterBase& ParameterBase::SetFrom(const void* value) {
  // No parameter of these records forwards, so this is always a plain assign.
  return Assign(value);
}

}  // namespace Component::GAM
