#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// Builds IK entry records in memory for the tests: self-relative offsets are
// patched once the pointed-at part exists.

namespace YORB::Ulka::Engine::Dramo::Testing {

class IKRecordBuilder {
 public:
  std::size_t Reserve(std::size_t n) {
    const std::size_t at = (bytes_.size() + 3) & ~std::size_t{3};
    bytes_.resize(at + n, 0);
    return at;
  }
  void PutInt(std::size_t at, std::int32_t v) { std::memcpy(&bytes_[at], &v, 4); }
  void PutFloat(std::size_t at, float v) { std::memcpy(&bytes_[at], &v, 4); }
  void PutFloats(std::size_t at, std::initializer_list<float> v) {
    for (float f : v) PutFloat(at, f), at += 4;
  }
  void PutByte(std::size_t at, std::uint8_t v) { bytes_[at] = v; }
  // The field at 'at' points to 'target' (counted from the field).
  void Link(std::size_t at, std::size_t target) {
    PutInt(at,
           static_cast<std::int32_t>(static_cast<std::ptrdiff_t>(target) - static_cast<std::ptrdiff_t>(at)));
  }
  void Name(std::size_t at, const std::string& name) {
    const std::size_t s = Reserve(name.size() + 1);
    std::memcpy(&bytes_[s], name.c_str(), name.size() + 1);
    Link(at, s);
  }
  // A table of n slots linked from the field at 'at'; returns the first slot.
  std::size_t Table(std::size_t at, std::size_t n) {
    const std::size_t t = Reserve(4 * n);
    Link(at, t);
    return t;
  }
  // The final image, copied to 16-aligned storage.
  const std::uint8_t* Data() {
    storage_.assign((bytes_.size() + 15) / 16 + 1, Block{});
    std::memcpy(storage_.data(), bytes_.data(), bytes_.size());
    return reinterpret_cast<const std::uint8_t*>(storage_.data());
  }

 private:
  struct alignas(16) Block {
    std::uint8_t b[16];
  };
  std::vector<std::uint8_t> bytes_;
  std::vector<Block> storage_;
};

}  // namespace YORB::Ulka::Engine::Dramo::Testing
