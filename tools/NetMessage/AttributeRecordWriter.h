#pragma once

// Writes the lobby's attribute records without the client's code: the byte
// form (class id, then per chunk of eight values a 4-bit type signature word
// and the little-endian values), its base64url text (the serialized-size
// buffer, 12 trailing zero bytes included) and the one-line text form.

#include <cstdint>
#include <string>
#include <vector>

namespace Tools::NetMessage {

using RecordBytes = std::vector<std::uint8_t>;

// One value of a record: its type code (2 Int8, 3 Int16, 4 Int32, 7 Id64,
// 10 String, 14 Array of Int32), name and value.
struct AttributeValue {
  int type = 2;
  std::string name;
  std::int64_t number = 0;
  std::uint64_t id64 = 0;
  std::string text;
  std::vector<std::int32_t> elements;
};

struct AttributeRecord {
  std::int32_t classId = 0;
  std::string className;
  std::vector<AttributeValue> values;
};

// The three records at their defaults, to be changed by the caller.
AttributeRecord DefaultPlayer();
AttributeRecord DefaultClientSelectData();
AttributeRecord DefaultZoneInitData();
// The value of that name (the record must hold it).
AttributeValue& Field(AttributeRecord& record, const std::string& name);

RecordBytes WriteRecordBytes(const AttributeRecord& record);
// The byte form followed by the 12 zero bytes the serialized size counts.
RecordBytes WriteRecordBuffer(const AttributeRecord& record);
std::string WriteRecordBase64Url(const AttributeRecord& record);
std::string WriteRecordText(const AttributeRecord& record);

}  // namespace Tools::NetMessage
