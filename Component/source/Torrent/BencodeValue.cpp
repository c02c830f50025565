#include "Component/source/Torrent/BencodeValue.h"

#include <algorithm>
#include <utility>

#include "Component/source/Torrent/BencodeReader.h"
#include "Component/source/Torrent/BencodeWriter.h"

namespace Component::Torrent {

namespace {

struct EntryKeyLess {
  bool operator()(const BencodeDictionary::Entry& entry, std::string_view key) const {
    return entry.key < key;
  }
};

template <typename T, BencodeType kType>
const T* Typed(const BencodeValue* value) {
  return value != nullptr && value->GetType() == kType ? static_cast<const T*>(value) : nullptr;
}

}  // namespace

bool BencodeValue::Encode(ByteStream& stream) const {
  BencodeWriter writer(stream);
  EncodeTo(writer);
  return writer.Finish();
}

bool BencodeValue::Decode(ByteStream& stream) {
  BencodeReader reader(stream);
  return DecodeFrom(reader, 0);
}

bool ParseBencodeValue(ByteStream& stream, std::unique_ptr<BencodeValue>& value) {
  BencodeReader reader(stream);
  return reader.ParseValue(0, value);
}

void BencodeString::EncodeTo(BencodeWriter& writer) const {
  writer.PutUnsigned(bytes_.size());
  writer.PutByte(':');
  writer.Put(bytes_.data(), bytes_.size());
}

bool BencodeString::DecodeFrom(BencodeReader& reader, int /*depth*/) {
  bytes_.clear();
  return reader.ReadString(bytes_);
}

void BencodeInteger::EncodeTo(BencodeWriter& writer) const {
  writer.PutByte('i');
  writer.PutSigned(value_);
  writer.PutByte('e');
}

bool BencodeInteger::DecodeFrom(BencodeReader& reader, int /*depth*/) {
  value_ = 0;
  std::int64_t value = 0;
  if (!reader.ReadInteger(value)) return false;
  value_ = value;
  return true;
}

void BencodeList::EncodeTo(BencodeWriter& writer) const {
  writer.PutByte('l');
  for (const auto& element : elements_) {
    if (writer.Failed()) return;
    writer.PutValue(*element);
  }
  writer.PutByte('e');
}

bool BencodeList::DecodeFrom(BencodeReader& reader, int depth) {
  elements_.clear();
  return reader.ReadList(elements_, depth);
}

void BencodeDictionary::EncodeTo(BencodeWriter& writer) const {
  writer.PutByte('d');
  for (const auto& entry : entries_) {
    if (writer.Failed()) return;
    writer.PutUnsigned(entry.key.size());
    writer.PutByte(':');
    writer.Put(entry.key.data(), entry.key.size());
    writer.PutValue(*entry.value);
  }
  writer.PutByte('e');
}

bool BencodeDictionary::DecodeFrom(BencodeReader& reader, int depth) {
  entries_.clear();
  return reader.ReadDictionary(entries_, depth);
}

bool BencodeDictionary::Insert(std::string_view key, std::unique_ptr<BencodeValue> value) {
  if (value == nullptr) return false;
  auto at = std::lower_bound(entries_.begin(), entries_.end(), key, EntryKeyLess{});
  if (at != entries_.end() && at->key == key) return false;
  entries_.insert(at, Entry{std::string(key), std::move(value)});
  return true;
}

const BencodeValue* BencodeDictionary::Find(std::string_view key) const {
  auto at = std::lower_bound(entries_.begin(), entries_.end(), key, EntryKeyLess{});
  return at != entries_.end() && at->key == key ? at->value.get() : nullptr;
}

const BencodeString* BencodeDictionary::GetString(std::string_view key) const {
  return Typed<BencodeString, BencodeType::String>(Find(key));
}

const BencodeInteger* BencodeDictionary::GetInteger(std::string_view key) const {
  return Typed<BencodeInteger, BencodeType::Integer>(Find(key));
}

const BencodeList* BencodeDictionary::GetList(std::string_view key) const {
  return Typed<BencodeList, BencodeType::List>(Find(key));
}

const BencodeDictionary* BencodeDictionary::GetDictionary(std::string_view key) const {
  return Typed<BencodeDictionary, BencodeType::Dictionary>(Find(key));
}

}  // namespace Component::Torrent
