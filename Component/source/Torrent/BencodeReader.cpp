#include "Component/source/Torrent/BencodeReader.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

#include "Component/source/Torrent/TorrentErrors.h"
#include "yorb/Misc/ErrorStack.h"

namespace Component::Torrent {

namespace {

using Yorb::Misc::ErrorStack;

// Sign and digits of an integer, or digits of a string length.
constexpr int kMaxNumberCharacters = 29;
// A string of unknown size is read in steps of this many bytes, so that a
// length the stream cannot back is never allocated at once.
constexpr std::size_t kUnknownSizeStep = 65536;
constexpr std::size_t kSmallestArenaBlock = 1024;
// Room a list or dictionary starts with; larger ones double it.
constexpr std::size_t kFirstCapacity = 4;
constexpr std::size_t kLargestFirstArenaBlock = std::size_t{1} << 20;

bool IsDigit(std::uint8_t byte) {
  return byte >= '0' && byte <= '9';
}

bool Fail(std::int32_t code) {
  ErrorStack::Set(code);
  return false;
}

// Adds a digit to a magnitude that stops at the 64-bit maximum.
std::uint64_t AddDigit(std::uint64_t value, std::uint8_t digit) {
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  const std::uint64_t d = digit - '0';
  if (value > (kMax - d) / 10) return kMax;
  return value * 10 + d;
}

bool KeyLess(const BencodeDictionary::Entry& a, const BencodeDictionary::Entry& b) {
  return a.key < b.key;
}

}  // namespace

BencodeReader::BencodeReader(ByteStream& stream, BencodeArena* arena) : stream_(stream) {
  std::size_t size = 0;
  const std::uint8_t* window = stream.Window(size);
  if (window != nullptr) {
    inPlace_ = true;
    origin_ = start_ = cursor_ = window;
    end_ = window + size;
  }
  // The values of a document take a few times its size: start with a block
  // that holds a small one whole, and let a large one grow by doubling.
  if (arena != nullptr) {
    arena->AddReference();
    arena_ = arena;
  } else {
    arena_ =
        new BencodeArena(std::clamp<std::size_t>(size * 2, kSmallestArenaBlock, kLargestFirstArenaBlock));
  }
}

BencodeReader::~BencodeReader() {
  Sync();
  arena_->Release();
}

template <typename T>
T* BencodeReader::Make() {
  T* value = new (*arena_) T(BencodeMemory{arena_->GetResource()});
  value->home_ = arena_;
  value->arenaOnly_ = true;
  return value;
}

void BencodeReader::Sync() {
  if (cursor_ != start_) stream_.Advance(static_cast<std::size_t>(cursor_ - start_));
  start_ = cursor_;
}

bool BencodeReader::PeekSlow(std::uint8_t& byte) {
  // At the end of the window the stream itself answers (and sets its code).
  Sync();
  return stream_.Peek(byte);
}

bool BencodeReader::NextSlow(std::uint8_t& byte) {
  if (inPlace_) return false;
  return stream_.Read(&byte, 1) == 1;
}

std::size_t BencodeReader::ReadBytes(std::uint8_t* destination, std::size_t count) {
  const std::size_t inWindow = std::min(count, static_cast<std::size_t>(end_ - cursor_));
  if (inWindow != 0) {
    std::memcpy(destination, cursor_, inWindow);
    cursor_ += inWindow;
  }
  if (inWindow == count || inPlace_) return inWindow;
  return inWindow + stream_.Read(destination + inWindow, count - inWindow);
}

std::uint64_t BencodeReader::Remaining() const {
  if (inPlace_) return static_cast<std::uint64_t>(end_ - cursor_);
  return stream_.Remaining();
}

bool BencodeReader::ParseValue(int depth, std::unique_ptr<BencodeValue>& value) {
  std::uint8_t first = 0;
  if (!Peek(first)) return false;
  if (IsDigit(first)) {
    if (inPlace_) {
      // The bytes go straight into the new value.
      std::uint64_t count = 0;
      if (!ReadLengthInPlace(count)) return false;
      const auto* bytes = reinterpret_cast<const char*>(cursor_);
      cursor_ += count;
      auto* string =
          new (*arena_) BencodeString(BencodeMemory{arena_}, bytes, static_cast<std::size_t>(count));
      string->home_ = arena_;
      string->arenaOnly_ = true;
      value.reset(string);
      return true;
    }
    std::unique_ptr<BencodeString> string(Make<BencodeString>());
    if (!ReadString(string->bytes_)) return false;
    value = std::move(string);
  } else if (first == 'i') {
    std::int64_t number = 0;
    if (!ReadInteger(number)) return false;
    std::unique_ptr<BencodeInteger> integer(Make<BencodeInteger>());
    integer->value_ = number;
    value = std::move(integer);
  } else if (first == 'l') {
    std::unique_ptr<BencodeList> list(Make<BencodeList>());
    if (!ReadList(list->elements_, depth + 1)) return false;
    value = std::move(list);
  } else if (first == 'd') {
    std::unique_ptr<BencodeDictionary> dictionary(Make<BencodeDictionary>());
    const std::uint8_t* begin = cursor_;
    bool canonical = false;
    if (!ReadDictionary(dictionary->entries_, depth + 1, &canonical)) return false;
    // Where the dictionary stood in memory that outlives this read is its
    // owner's business: the offset is counted from where the read began.
    if (inPlace_ && canonical) {
      dictionary->rawOffset_ = static_cast<std::size_t>(begin - origin_);
      dictionary->rawLength_ = static_cast<std::size_t>(cursor_ - begin);
    }
    value = std::move(dictionary);
  } else {
    return Fail(TorrentErrors::kUnexpectedByte);
  }
  return true;
}

bool BencodeReader::ReadLength(std::uint64_t& count) {
  // The first non-digit ends the length whatever byte it is.
  if (inPlace_) return ReadLengthInPlace(count);
  count = 0;
  int digits = 0;
  std::uint8_t first = 0;
  std::uint8_t byte = 0;
  for (;;) {
    if (!Next(byte)) return Fail(TorrentErrors::kStreamShort);
    if (!IsDigit(byte)) break;
    if (++digits > kMaxNumberCharacters) return Fail(TorrentErrors::kNumberTooLong);
    if (digits == 1) first = byte;
    count = AddDigit(count, byte);
  }
  if (byte != ':' || digits == 0 || (first == '0' && digits > 1)) canonical_ = false;
  // The count comes from the data: it must be backed by bytes before
  // anything is allocated for it.
  const std::uint64_t remaining = Remaining();
  if (count != 0 && remaining != ByteStream::kUnknownRemaining && count > remaining)
    return Fail(TorrentErrors::kStreamShort);
  return true;
}

bool BencodeReader::ReadLengthInPlace(std::uint64_t& count) {
  // Up to 19 digits cannot pass the 64-bit range: they are taken without
  // further checks, longer runs digit by digit.
  constexpr std::ptrdiff_t kDigitsThatFit = 19;
  const std::uint8_t* at = cursor_;
  const std::uint8_t* const first = at;
  const std::uint8_t* const fastEnd = end_ - at > kDigitsThatFit ? at + kDigitsThatFit : end_;
  std::uint64_t value = 0;
  while (at != fastEnd && IsDigit(*at)) value = value * 10 + static_cast<std::uint64_t>(*at++ - '0');
  int digits = static_cast<int>(at - first);
  while (at != end_ && IsDigit(*at)) {
    if (++digits > kMaxNumberCharacters) {
      cursor_ = at + 1;
      return Fail(TorrentErrors::kNumberTooLong);
    }
    value = AddDigit(value, *at++);
  }
  if (at == end_) {
    cursor_ = at;
    return Fail(TorrentErrors::kStreamShort);
  }
  const std::uint8_t terminator = *at++;
  cursor_ = at;
  if (terminator != ':' || digits == 0 || (*first == '0' && digits > 1)) canonical_ = false;
  if (value > static_cast<std::uint64_t>(end_ - cursor_)) return Fail(TorrentErrors::kStreamShort);
  count = value;
  return true;
}

bool BencodeReader::ReadKey(std::string_view& key) {
  std::uint64_t count = 0;
  if (!ReadLength(count)) return false;
  if (count == 0) {
    key = {};
    return true;
  }
  if (inPlace_) {
    auto* bytes = static_cast<char*>(arena_->Allocate(static_cast<std::size_t>(count), 1));
    std::memcpy(bytes, cursor_, static_cast<std::size_t>(count));
    cursor_ += count;
    key = std::string_view(bytes, static_cast<std::size_t>(count));
    return true;
  }
  std::pmr::string read(arena_->GetResource());
  if (!ReadBody(count, read)) return false;
  auto* bytes = static_cast<char*>(arena_->Allocate(read.size(), 1));
  std::memcpy(bytes, read.data(), read.size());
  key = std::string_view(bytes, read.size());
  return true;
}

bool BencodeReader::ReadString(std::pmr::string& bytes) {
  std::uint64_t count = 0;
  if (!ReadLength(count)) return false;
  return ReadBody(count, bytes);
}

bool BencodeReader::ReadBody(std::uint64_t count, std::pmr::string& bytes) {
  if (count == 0) {
    bytes.clear();
    return true;
  }
  const std::uint64_t remaining = Remaining();
  if (inPlace_) {
    bytes.assign(reinterpret_cast<const char*>(cursor_), static_cast<std::size_t>(count));
    cursor_ += count;
    return true;
  }
  // Read straight into the value; on failure its owner discards it.
  bytes.clear();
  if (remaining != ByteStream::kUnknownRemaining) {
    bytes.resize(static_cast<std::size_t>(count));
    if (ReadBytes(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()) != bytes.size())
      return Fail(TorrentErrors::kStreamShort);
    return true;
  }
  // A stream that cannot tell its size gives a long string step by step.
  while (bytes.size() < count) {
    const auto step =
        static_cast<std::size_t>(std::min<std::uint64_t>(count - bytes.size(), kUnknownSizeStep));
    const std::size_t at = bytes.size();
    bytes.resize(at + step);
    if (ReadBytes(reinterpret_cast<std::uint8_t*>(bytes.data()) + at, step) != step)
      return Fail(TorrentErrors::kStreamShort);
  }
  return true;
}

bool BencodeReader::ReadInteger(std::int64_t& value) {
  if (inPlace_) return ReadIntegerInPlace(value);
  std::uint8_t byte = 0;
  if (!Next(byte)) return Fail(TorrentErrors::kStreamShort);
  if (byte != 'i') return Fail(TorrentErrors::kUnexpectedByte);
  if (!Next(byte)) return Fail(TorrentErrors::kStreamShort);
  const bool negative = byte == '-';
  if (!negative && !IsDigit(byte)) return Fail(TorrentErrors::kUnexpectedByte);
  std::uint64_t magnitude = negative ? 0 : byte - '0';
  int characters = 1;
  int digits = negative ? 0 : 1;
  std::uint8_t leading = negative ? 0 : byte;
  for (;;) {
    if (!Next(byte)) return Fail(TorrentErrors::kStreamShort);
    if (!IsDigit(byte)) {
      if (byte != 'e') return Fail(TorrentErrors::kUnexpectedByte);
      break;
    }
    if (++characters > kMaxNumberCharacters) return Fail(TorrentErrors::kNumberTooLong);
    if (digits++ == 0) leading = byte;
    magnitude = AddDigit(magnitude, byte);
  }
  constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  if (digits == 0 || (leading == '0' && (digits > 1 || negative)) || magnitude > kMax + (negative ? 1 : 0))
    canonical_ = false;
  if (negative)
    value =
        magnitude > kMax ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t>(magnitude);
  else
    value =
        magnitude > kMax ? std::numeric_limits<std::int64_t>::max() : static_cast<std::int64_t>(magnitude);
  return true;
}

bool BencodeReader::ReadIntegerInPlace(std::int64_t& value) {
  constexpr int kDigitsThatFit = 19;
  constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  const std::uint8_t* at = cursor_;
  if (at == end_) return Fail(TorrentErrors::kStreamShort);
  if (*at++ != 'i') {
    cursor_ = at;
    return Fail(TorrentErrors::kUnexpectedByte);
  }
  if (at == end_) {
    cursor_ = at;
    return Fail(TorrentErrors::kStreamShort);
  }
  const bool negative = *at == '-';
  if (!negative && !IsDigit(*at)) {
    cursor_ = at + 1;
    return Fail(TorrentErrors::kUnexpectedByte);
  }
  if (negative) ++at;
  const std::uint8_t* digitsStart = at;
  std::uint64_t magnitude = 0;
  int digits = 0;
  while (at != end_ && IsDigit(*at)) {
    // The sign counts towards the limit of characters.
    if (++digits + (negative ? 1 : 0) > kMaxNumberCharacters) {
      cursor_ = at + 1;
      return Fail(TorrentErrors::kNumberTooLong);
    }
    magnitude = digits <= kDigitsThatFit ? magnitude * 10 + (*at - '0') : AddDigit(magnitude, *at);
    ++at;
  }
  if (at == end_) {
    cursor_ = at;
    return Fail(TorrentErrors::kStreamShort);
  }
  const std::uint8_t end = *at++;
  cursor_ = at;
  if (end != 'e') return Fail(TorrentErrors::kUnexpectedByte);
  if (digits == 0 || (*digitsStart == '0' && (digits > 1 || negative)) ||
      magnitude > kMax + (negative ? 1 : 0))
    canonical_ = false;
  if (negative)
    value =
        magnitude > kMax ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t>(magnitude);
  else
    value =
        magnitude > kMax ? std::numeric_limits<std::int64_t>::max() : static_cast<std::int64_t>(magnitude);
  return true;
}

bool BencodeReader::ReadList(BencodeList::Elements& elements, int depth) {
  std::uint8_t byte = 0;
  if (!Next(byte)) return Fail(TorrentErrors::kStreamShort);
  if (byte != 'l') return Fail(TorrentErrors::kUnexpectedByte);
  if (depth > BencodeValue::kMaxNesting) return Fail(TorrentErrors::kUnexpectedByte);
  elements.reserve(kFirstCapacity);
  for (;;) {
    if (!Peek(byte)) return false;
    if (byte == 'e') break;
    std::unique_ptr<BencodeValue> element;
    if (!ParseValue(depth, element)) return false;
    elements.push_back(std::move(element));
  }
  if (!Next(byte) || byte != 'e') return Fail(TorrentErrors::kStreamShort);
  return true;
}

bool BencodeReader::ReadDictionary(BencodeDictionary::Entries& entries, int depth, bool* canonical) {
  std::uint8_t byte = 0;
  if (!Next(byte) || byte != 'd') return Fail(TorrentErrors::kStreamShort);
  if (depth > BencodeValue::kMaxNesting) return Fail(TorrentErrors::kUnexpectedByte);
  const bool outerCanonical = canonical_;
  canonical_ = true;
  bool sorted = true;
  // A dictionary outside the arena (one a caller made and decodes into) owns
  // its keys in its own memory.
  std::pmr::memory_resource* keys = entries.get_allocator().resource();
  const bool ownKeys = keys != arena_;
  entries.reserve(kFirstCapacity);
  for (;;) {
    if (!Peek(byte)) return false;
    if (byte == 'e') break;
    if (!IsDigit(byte)) return Fail(TorrentErrors::kUnexpectedByte);
    BencodeDictionary::Entry entry;
    if (!ReadKey(entry.key)) return false;
    if (ownKeys && !entry.key.empty()) {
      auto* bytes = static_cast<char*>(keys->allocate(entry.key.size(), 1));
      std::memcpy(bytes, entry.key.data(), entry.key.size());
      entry.key = std::string_view(bytes, entry.key.size());
    }
    if (sorted && !entries.empty() && !(entries.back().key < entry.key)) sorted = false;
    entries.push_back(std::move(entry));
    std::unique_ptr<BencodeValue> value;
    if (!ParseValue(depth, value)) return false;
    entries.back().value = std::move(value);
  }
  if (!Next(byte)) return Fail(TorrentErrors::kStreamShort);
  if (byte != 'e') return Fail(TorrentErrors::kUnexpectedByte);
  if (canonical != nullptr) *canonical = canonical_ && sorted;
  canonical_ = outerCanonical && canonical_ && sorted;
  if (!sorted) {
    // Keys out of order or repeated: order them, the first of equal keys
    // (the first to arrive) stays.
    std::stable_sort(entries.begin(), entries.end(), KeyLess);
    auto last = entries.begin();
    for (auto at = entries.begin(); at != entries.end(); ++at) {
      if (last != entries.begin() && (last - 1)->key == at->key) {
        if (ownKeys && !at->key.empty())
          keys->deallocate(const_cast<char*>(at->key.data()), at->key.size(), 1);
        at->value.reset();
        continue;
      }
      if (last != at) *last = std::move(*at);
      ++last;
    }
    entries.erase(last, entries.end());
  }
  return true;
}

}  // namespace Component::Torrent
