#include "Component/source/Torrent/BencodeValue.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "Component/source/Torrent/BencodeArena.h"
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

void* BencodeValue::operator new(std::size_t size) {
  return ::operator new(size);
}

void BencodeValue::operator delete(void* /*memory*/, BencodeArena& /*arena*/) noexcept {}

void BencodeValue::operator delete(BencodeValue* value, std::destroying_delete_t) {
  BencodeArena* held = value->heldArena_;
  // A decoded document whose every value lives in the arena it holds: the
  // values own nothing else, so letting the arena go frees them all.
  if (held != nullptr && held == value->home_ && value->arenaOnly_) {
    held->Release();
    return;
  }
  void* memory = dynamic_cast<void*>(value);
  const bool onHeap = value->home_ == nullptr;
  // The arena this value holds may hold the value itself: it is let go only
  // once the value is gone.
  value->heldArena_ = nullptr;
  value->~BencodeValue();
  if (onHeap) ::operator delete(memory);
  if (held != nullptr) held->Release();
}

BencodeValue::~BencodeValue() {
  if (heldArena_ != nullptr) heldArena_->Release();
}

void BencodeValue::HoldArena(BencodeArena* arena) {
  if (arena == heldArena_) return;
  if (arena != nullptr) arena->AddReference();
  if (heldArena_ != nullptr) heldArena_->Release();
  heldArena_ = arena;
}

bool BencodeValue::Encode(ByteStream& stream) const {
  BencodeWriter writer(stream);
  EncodeTo(writer);
  return writer.Finish();
}

bool BencodeValue::Decode(ByteStream& stream) {
  // A value inside an arena reads into that arena; one on the heap or the
  // stack gets a new one and holds it.
  BencodeReader reader(stream, home_);
  const bool ok = DecodeFrom(reader, 0);
  if (home_ == nullptr) {
    MarkMixed();
    reader.GiveArena(*this);
  }
  return ok;
}

bool ParseBencodeValue(ByteStream& stream, std::unique_ptr<BencodeValue>& value) {
  BencodeReader reader(stream);
  std::unique_ptr<BencodeValue> read;
  if (!reader.ParseValue(0, read)) return false;
  reader.GiveArena(*read);
  value = std::move(read);
  return true;
}

void BencodeString::EncodeTo(BencodeWriter& writer) const {
  writer.PutUnsigned(bytes_.size());
  writer.PutByte(':');
  writer.Put(bytes_.data(), bytes_.size());
}

bool BencodeString::DecodeFrom(BencodeReader& reader, int /*depth*/) {
  if (reader.ReadString(bytes_)) return true;
  bytes_.clear();
  return false;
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
  if (reader.ReadList(elements_, depth)) return true;
  elements_.clear();
  return false;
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
  ClearEntries();
  rawLength_ = 0;
  if (reader.ReadDictionary(entries_, depth)) return true;
  ClearEntries();
  return false;
}

BencodeDictionary::~BencodeDictionary() {
  ClearEntries();
}

void BencodeDictionary::ClearEntries() {
  std::pmr::memory_resource* resource = entries_.get_allocator().resource();
  for (auto& entry : entries_) {
    entry.value.reset();
    if (!entry.key.empty()) resource->deallocate(const_cast<char*>(entry.key.data()), entry.key.size(), 1);
  }
  entries_.clear();
}

bool BencodeDictionary::Insert(std::string_view key, std::unique_ptr<BencodeValue> value) {
  if (value == nullptr) return false;
  auto at = std::lower_bound(entries_.begin(), entries_.end(), key, EntryKeyLess{});
  if (at != entries_.end() && at->key == key) return false;
  MarkMixed();
  rawLength_ = 0;
  std::pmr::memory_resource* resource = entries_.get_allocator().resource();
  char* bytes = key.empty() ? nullptr : static_cast<char*>(resource->allocate(key.size(), 1));
  if (bytes != nullptr) std::memcpy(bytes, key.data(), key.size());
  entries_.insert(at, Entry{std::string_view(bytes, key.size()), std::move(value)});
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
