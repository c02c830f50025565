#include "tools/NetMessage/AttributeRecordWriter.h"

#include <cstring>
#include <stdexcept>

namespace Tools::NetMessage {

namespace {

void Put(RecordBytes& out, const void* value, std::size_t size) {
  const auto* bytes = static_cast<const std::uint8_t*>(value);
  out.insert(out.end(), bytes, bytes + size);
}
template <class T>
void PutValue(RecordBytes& out, T value) {
  Put(out, &value, sizeof(T));
}

AttributeValue Value(int type, const char* name, std::size_t elements = 0) {
  AttributeValue value;
  value.type = type;
  value.name = name;
  value.elements.assign(elements, 0);
  return value;
}

const char* TypeName(int type) {
  switch (type) {
    case 2:
      return "Int8";
    case 3:
      return "Int16";
    case 4:
      return "Int32";
    case 7:
      return "Id64";
    case 10:
      return "String";
    case 14:
      return "Array";
    default:
      return "Class";
  }
}

void WriteValue(RecordBytes& out, const AttributeValue& value) {
  switch (value.type) {
    case 2:
      PutValue(out, static_cast<std::int8_t>(value.number));
      break;
    case 3:
      PutValue(out, static_cast<std::int16_t>(value.number));
      break;
    case 4:
      PutValue(out, static_cast<std::int32_t>(value.number));
      break;
    case 7:
      PutValue(out, value.id64);
      break;
    case 10:
      PutValue(out, static_cast<std::uint32_t>(value.text.size() + 1));
      Put(out, value.text.c_str(), value.text.size() + 1);
      break;
    case 14:
      PutValue(out, static_cast<std::uint32_t>(value.elements.size()));
      PutValue(out, std::uint32_t{4});
      for (std::int32_t element : value.elements) PutValue(out, element);
      break;
    default:
      throw std::invalid_argument("attribute type");
  }
}

}  // namespace

AttributeRecord DefaultPlayer() {
  AttributeRecord record{1043, "Player", {}};
  const std::pair<int, const char*> fields[] = {
      {2, "tribe"},     {2, "size"},        {3, "hair"},        {2, "hairOption1"}, {2, "hairOption2"},
      {2, "face"},      {2, "faceOption1"}, {2, "faceOption2"}, {2, "faceBrow"},    {2, "faceIris"},
      {2, "faceEye"},   {2, "faceNose"},    {2, "faceCheek"},   {2, "faceMouth"},   {2, "faceJaw"},
      {3, "haircolor"}, {3, "skintone"},    {3, "eyes"},        {2, "voice"},       {2, "mainSkill"},
      {2, "equipSet"},  {14, "bonusItem"},  {2, "guardian"},    {2, "birthMonth"},  {2, "birthDay"},
      {2, "startCity"}};
  for (const auto& [type, name] : fields) record.values.push_back(Value(type, name, type == 14 ? 2 : 0));
  return record;
}

AttributeRecord DefaultClientSelectData() {
  AttributeRecord record{1062, "ClientSelectData", {}};
  const std::pair<int, const char*> fields[] = {
      {10, "displayName"},  {14, "graphics"}, {7, "loginFlag"}, {2, "mainSkill"},     {2, "mainSkillLevel"},
      {2, "physicalLevel"}, {2, "tribe"},     {10, "zoneName"}, {10, "territoryName"}};
  for (const auto& [type, name] : fields) record.values.push_back(Value(type, name));
  return record;
}

AttributeRecord DefaultZoneInitData() {
  AttributeRecord record{1063, "ZoneInitData", {}};
  record.values = {Value(4, "zoneId"), Value(10, "zoneName"), Value(2, "startCity")};
  return record;
}

AttributeValue& Field(AttributeRecord& record, const std::string& name) {
  for (auto& value : record.values) {
    if (value.name == name) return value;
  }
  throw std::invalid_argument("no attribute " + name);
}

RecordBytes WriteRecordBytes(const AttributeRecord& record) {
  RecordBytes out;
  PutValue(out, record.classId);
  for (std::size_t start = 0; start < record.values.size(); start += 8) {
    const std::size_t end = std::min(record.values.size(), start + 8);
    std::uint32_t signature = 0;
    for (std::size_t i = start; i < end; ++i) {
      signature |= static_cast<std::uint32_t>(record.values[i].type) << (4 * (i - start));
    }
    PutValue(out, signature);
    for (std::size_t i = start; i < end; ++i) WriteValue(out, record.values[i]);
  }
  return out;
}

RecordBytes WriteRecordBuffer(const AttributeRecord& record) {
  RecordBytes out = WriteRecordBytes(record);
  out.resize(out.size() + 12, 0);
  return out;
}

std::string WriteRecordBase64Url(const AttributeRecord& record) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  const RecordBytes bytes = WriteRecordBuffer(record);
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t left = bytes.size() - i;
    std::uint32_t group = static_cast<std::uint32_t>(bytes[i]) << 16;
    if (left > 1) group |= static_cast<std::uint32_t>(bytes[i + 1]) << 8;
    if (left > 2) group |= bytes[i + 2];
    text += kAlphabet[group >> 18];
    text += kAlphabet[(group >> 12) & 63];
    text += left > 1 ? kAlphabet[(group >> 6) & 63] : '=';
    text += left > 2 ? kAlphabet[group & 63] : '=';
  }
  return text;
}

std::string WriteRecordText(const AttributeRecord& record) {
  std::string text = "{\"classname\":\"" + record.className +
                     "\",\"classid\":" + std::to_string(record.classId) + ",\"content\":[";
  for (std::size_t i = 0; i < record.values.size(); ++i) {
    const AttributeValue& value = record.values[i];
    text += "{\"name\":\"" + value.name + "\",\"index\":" + std::to_string(i) + ",\"type\":\"" +
            TypeName(value.type) + "\",\"data\":";
    switch (value.type) {
      case 7:
        text += std::to_string(value.id64);
        break;
      case 10:
        text += "\"" + value.text + "\"";
        break;
      case 14: {
        text += "[";
        for (std::size_t k = 0; k < value.elements.size(); ++k) {
          if (k != 0) text += ",";
          text += std::to_string(value.elements[k]);
        }
        text += "],\"size\":" + std::to_string(value.elements.size()) + ",\"subtype\":\"Int32\"";
        break;
      }
      default:
        text += std::to_string(value.number);
        break;
    }
    text += "}";
    if (i + 1 != record.values.size()) text += ",";
  }
  return text + "]}";
}

}  // namespace Tools::NetMessage
