#include "Component/source/Lua/ChunkStrip.h"

#include <cstring>

namespace Component::Lua::GameEngine {

namespace {
constexpr std::size_t kChunkHeaderBytes = 12;
constexpr std::uint8_t kChunkVersion = 0x51;
constexpr int kMaxNesting = 200;
enum : std::uint8_t { kConstNil = 0, kConstBoolean = 1, kConstNumber = 3, kConstString = 4 };

// Reads the dump of one function and writes its stripped form.
class ChunkStripper {
 public:
  ChunkStripper(const std::vector<std::uint8_t>& in, std::vector<std::uint8_t>& out) : in_(in), out_(out) {}

  bool Run() {
    if (in_.size() < kChunkHeaderBytes || std::memcmp(in_.data(), "\x1bLua", 4) != 0 ||
        in_[4] != kChunkVersion || in_[5] != 0)
      return false;
    littleEndian_ = in_[6] == 1;
    intSize_ = in_[7];
    sizeTSize_ = in_[8];
    instructionSize_ = in_[9];
    numberSize_ = in_[10];
    if ((intSize_ != 4 && intSize_ != 8) || (sizeTSize_ != 4 && sizeTSize_ != 8) || instructionSize_ != 4 ||
        numberSize_ == 0 || numberSize_ > 8)
      return false;
    out_.assign(in_.begin(), in_.begin() + kChunkHeaderBytes);
    at_ = kChunkHeaderBytes;
    return Function(0) && at_ == in_.size();
  }

 private:
  bool Read(std::size_t bytes, std::uint64_t* value) {
    if (in_.size() - at_ < bytes) return false;
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < bytes; ++i) {
      const std::uint64_t b = in_[at_ + (littleEndian_ ? i : bytes - 1 - i)];
      v |= b << (8 * i);
    }
    at_ += bytes;
    *value = v;
    return true;
  }
  bool Copy(std::size_t bytes) {
    if (in_.size() - at_ < bytes) return false;
    out_.insert(out_.end(), in_.begin() + static_cast<std::ptrdiff_t>(at_),
                in_.begin() + static_cast<std::ptrdiff_t>(at_ + bytes));
    at_ += bytes;
    return true;
  }
  void Write(std::size_t bytes, std::uint64_t value) {
    for (std::size_t i = 0; i < bytes; ++i) {
      const std::size_t shift = littleEndian_ ? i : bytes - 1 - i;
      out_.push_back(static_cast<std::uint8_t>(value >> (8 * shift)));
    }
  }
  bool Count(std::uint64_t* n) {
    if (!Read(intSize_, n)) return false;
    // Every element takes a byte at least: a count beyond the rest is false.
    return *n <= in_.size() - at_;
  }
  bool SkipString() {
    std::uint64_t length;
    if (!Read(sizeTSize_, &length) || length > in_.size() - at_) return false;
    at_ += static_cast<std::size_t>(length);
    return true;
  }
  bool CopyString() {
    std::uint64_t length;
    if (!Read(sizeTSize_, &length) || length > in_.size() - at_) return false;
    Write(sizeTSize_, length);
    return Copy(static_cast<std::size_t>(length));
  }

  bool Function(int depth) {
    if (depth > kMaxNesting || !SkipString()) return false;
    Write(sizeTSize_, 0);                       // no source name
    if (!Copy(2 * intSize_ + 4)) return false;  // lines defined, upvalue count, parameters, vararg, stack
    std::uint64_t n;
    if (!Count(&n)) return false;
    Write(intSize_, n);
    if (!Copy(static_cast<std::size_t>(n) * instructionSize_)) return false;
    if (!Count(&n)) return false;
    Write(intSize_, n);
    for (std::uint64_t i = 0; i < n; ++i) {
      if (!Copy(1)) return false;
      switch (out_.back()) {
        case kConstNil:
          break;
        case kConstBoolean:
          if (!Copy(1)) return false;
          break;
        case kConstNumber:
          if (!Copy(numberSize_)) return false;
          break;
        case kConstString:
          if (!CopyString()) return false;
          break;
        default:
          return false;
      }
    }
    if (!Count(&n)) return false;
    Write(intSize_, n);
    for (std::uint64_t i = 0; i < n; ++i) {
      if (!Function(depth + 1)) return false;
    }
    // Debug information: line table, local variables, upvalue names.
    if (!Count(&n) || n * intSize_ > in_.size() - at_) return false;
    at_ += static_cast<std::size_t>(n) * intSize_;
    if (!Count(&n)) return false;
    for (std::uint64_t i = 0; i < n; ++i) {
      if (!SkipString() || in_.size() - at_ < 2u * intSize_) return false;
      at_ += 2u * intSize_;
    }
    if (!Count(&n)) return false;
    for (std::uint64_t i = 0; i < n; ++i) {
      if (!SkipString()) return false;
    }
    Write(intSize_, 0);
    Write(intSize_, 0);
    Write(intSize_, 0);
    return true;
  }

  const std::vector<std::uint8_t>& in_;
  std::vector<std::uint8_t>& out_;
  std::size_t at_ = 0;
  bool littleEndian_ = true;
  std::size_t intSize_ = 4;
  std::size_t sizeTSize_ = 8;
  std::size_t instructionSize_ = 4;
  std::size_t numberSize_ = 8;
};
}  // namespace

bool StripChunk(const std::vector<std::uint8_t>& chunk, std::vector<std::uint8_t>& out) {
  if (ChunkStripper(chunk, out).Run()) return true;
  out.clear();
  return false;
}

}  // namespace Component::Lua::GameEngine
