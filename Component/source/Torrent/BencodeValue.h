#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Component/source/Torrent/BencodeArena.h"
#include "Component/source/Torrent/ByteStream.h"

namespace Component::Torrent {

enum class BencodeType : int { String = 0, Integer = 1, List = 2, Dictionary = 3 };

class BencodeWriter;
class BencodeReader;

// Where a value's strings and element arrays are kept (the decoder passes its
// arena's).
struct BencodeMemory {
  std::pmr::memory_resource* resource;
};

// One bencoded value. Lists and dictionaries own what they hold. Decode
// replaces the value with what the stream gives; on failure the value is left
// empty and the stream's position is where the fault was found.
//
// Values made by the decoder live in the decode's arena (one block of memory
// for the whole document); the outermost of them holds the arena, so that
// deleting it frees the document at once. Values made with new live on the
// heap as usual.
class BencodeValue {
 public:
  static void* operator new(std::size_t size);
  static void* operator new(std::size_t size, BencodeArena& arena) {
    return arena.Allocate(size, alignof(std::max_align_t));
  }
  static void operator delete(BencodeValue* value, std::destroying_delete_t);
  static void operator delete(void* memory, BencodeArena& arena) noexcept;

  // Lists and dictionaries deeper than this are refused: every level costs
  // the reader a stack frame and the data decides how many there are.
  static constexpr int kMaxNesting = 64;

  BencodeValue() = default;
  BencodeValue(const BencodeValue&) = delete;
  BencodeValue& operator=(const BencodeValue&) = delete;
  virtual ~BencodeValue();

  // Writes the value; every byte must be taken, else 20036.
  bool Encode(ByteStream& stream) const;
  bool Decode(ByteStream& stream);
  virtual BencodeType GetType() const = 0;

 protected:
  friend class BencodeWriter;
  friend class BencodeReader;
  virtual void EncodeTo(BencodeWriter& writer) const = 0;
  virtual bool DecodeFrom(BencodeReader& reader, int depth) = 0;
  // Takes a share of the arena the value's content now lives in.
  void HoldArena(BencodeArena* arena);
  // A value that gains content from outside the decoder's arena.
  void MarkMixed() { arenaOnly_ = false; }

 private:
  // The arena the value lives in (null: the heap), the arena it holds a
  // share of, and whether everything below it lives in its arena too, so that
  // letting the arena go is all its deletion has to do.
  BencodeArena* home_ = nullptr;
  BencodeArena* heldArena_ = nullptr;
  bool arenaOnly_ = false;
};

class BencodeString final : public BencodeValue {
 public:
  BencodeString() = default;
  explicit BencodeString(BencodeMemory memory) : bytes_(memory.resource) {}
  BencodeString(BencodeMemory memory, const char* bytes, std::size_t length)
      : bytes_(bytes, length, memory.resource) {}
  BencodeString(const void* bytes, std::size_t length) : bytes_(static_cast<const char*>(bytes), length) {}
  explicit BencodeString(std::string_view bytes) : bytes_(bytes) {}

  BencodeType GetType() const override { return BencodeType::String; }
  // Any bytes, NUL included.
  std::string_view GetBytes() const { return bytes_; }
  // The bytes with a NUL after them (a text ends at an earlier NUL).
  const char* GetCString() const { return bytes_.c_str(); }
  std::size_t GetLength() const { return bytes_.size(); }

 protected:
  void EncodeTo(BencodeWriter& writer) const override;
  bool DecodeFrom(BencodeReader& reader, int depth) override;

 private:
  friend class BencodeReader;
  std::pmr::string bytes_;
};

class BencodeInteger final : public BencodeValue {
 public:
  BencodeInteger() = default;
  explicit BencodeInteger(std::int64_t value) : value_(value) {}
  explicit BencodeInteger(BencodeMemory /*memory*/) {}

  BencodeType GetType() const override { return BencodeType::Integer; }
  std::int64_t GetValue() const { return value_; }

 protected:
  void EncodeTo(BencodeWriter& writer) const override;
  bool DecodeFrom(BencodeReader& reader, int depth) override;

 private:
  friend class BencodeReader;
  std::int64_t value_ = 0;
};

class BencodeList final : public BencodeValue {
 public:
  using Elements = std::pmr::vector<std::unique_ptr<const BencodeValue>>;

  BencodeList() = default;
  explicit BencodeList(BencodeMemory memory) : elements_(memory.resource) {}
  BencodeType GetType() const override { return BencodeType::List; }
  void Append(std::unique_ptr<BencodeValue> value) {
    MarkMixed();
    elements_.push_back(std::move(value));
  }
  std::size_t GetCount() const { return elements_.size(); }
  const BencodeValue* GetAt(std::size_t index) const {
    return index < elements_.size() ? elements_[index].get() : nullptr;
  }
  const Elements& GetElements() const { return elements_; }

  // A cursor over the elements: Next gives the current one and moves on,
  // null at the end.
  class Cursor {
   public:
    explicit Cursor(const BencodeList& list) : list_(&list) {}
    const BencodeValue* Next() { return list_->GetAt(index_) != nullptr ? list_->GetAt(index_++) : nullptr; }

   private:
    const BencodeList* list_;
    std::size_t index_ = 0;
  };
  Cursor Begin() const { return Cursor(*this); }

 protected:
  void EncodeTo(BencodeWriter& writer) const override;
  bool DecodeFrom(BencodeReader& reader, int depth) override;

 private:
  friend class BencodeReader;
  Elements elements_;
};

class BencodeDictionary final : public BencodeValue {
 public:
  // The key's bytes belong to the dictionary (kept where its entries are).
  struct Entry {
    std::string_view key;
    std::unique_ptr<const BencodeValue> value;
  };
  using Entries = std::pmr::vector<Entry>;

  BencodeDictionary() = default;
  explicit BencodeDictionary(BencodeMemory memory) : entries_(memory.resource) {}
  ~BencodeDictionary() override;
  BencodeType GetType() const override { return BencodeType::Dictionary; }
  // Keeps the entry already there when the key exists; answers whether the
  // value was stored.
  bool Insert(std::string_view key, std::unique_ptr<BencodeValue> value);
  const BencodeValue* Find(std::string_view key) const;
  const BencodeString* GetString(std::string_view key) const;
  const BencodeInteger* GetInteger(std::string_view key) const;
  const BencodeList* GetList(std::string_view key) const;
  const BencodeDictionary* GetDictionary(std::string_view key) const;
  // Where the dictionary stood, counted from where its decode began, when
  // those bytes were exactly its encoding (keys in order, plain numbers);
  // false otherwise, or once entries were inserted.
  bool GetCanonicalSpan(std::size_t& offset, std::size_t& length) const {
    offset = rawOffset_;
    length = rawLength_;
    return rawLength_ != 0;
  }
  // Sorted by key, bytes compared unsigned, a prefix before its extensions.
  const Entries& GetEntries() const { return entries_; }
  std::size_t GetCount() const { return entries_.size(); }

 protected:
  void EncodeTo(BencodeWriter& writer) const override;
  bool DecodeFrom(BencodeReader& reader, int depth) override;

 private:
  friend class BencodeReader;
  // Frees the values and the keys (kept in the entries' memory).
  void ClearEntries();
  Entries entries_;
  std::size_t rawOffset_ = 0;
  std::size_t rawLength_ = 0;
};

// Reads one complete value and hands it over; nothing on failure (the code
// is on the error stack).
bool ParseBencodeValue(ByteStream& stream, std::unique_ptr<BencodeValue>& value);

}  // namespace Component::Torrent
