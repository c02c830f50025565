#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace YORB::Ulka::Engine::Dw::Animation {

// A bounded little-endian cursor over outside bytes. Every read checks the
// end first; a failed read leaves the cursor where it was and answers false.
class ByteReader {
 public:
  ByteReader() = default;
  ByteReader(const std::uint8_t* begin, const std::uint8_t* end) : begin_(begin), cur_(begin), end_(end) {}

  const std::uint8_t* Position() const { return cur_; }
  const std::uint8_t* End() const { return end_; }
  std::size_t Remaining() const { return static_cast<std::size_t>(end_ - cur_); }
  bool Has(std::size_t n) const { return Remaining() >= n; }
  bool Skip(std::size_t n) {
    if (!Has(n)) return false;
    cur_ += n;
    return true;
  }
  // Skips to the next multiple of 4 counted from `origin`.
  bool AlignFrom(const std::uint8_t* origin) {
    const std::size_t used = static_cast<std::size_t>(cur_ - origin);
    return Skip((4 - used % 4) % 4);
  }
  template <class T>
  bool Read(T* out) {
    if (!Has(sizeof(T))) return false;
    std::memcpy(out, cur_, sizeof(T));
    cur_ += sizeof(T);
    return true;
  }

 private:
  [[maybe_unused]] const std::uint8_t* begin_ = nullptr;
  const std::uint8_t* cur_ = nullptr;
  const std::uint8_t* end_ = nullptr;
};

template <class T>
inline T LoadUnaligned(const void* p) {
  T v;
  std::memcpy(&v, p, sizeof(T));
  return v;
}

}  // namespace YORB::Ulka::Engine::Dw::Animation
