#pragma once

// The values a linked GL program's uniforms were last given. Uniforms are
// the program's own state and stay across glUseProgram, so a value given
// again (a render state changed and changed back, constants set to what they
// were) need not reach GL. Values compare by their bits: a value that only
// compares equal (0.0 and -0.0) is given again, never skipped wrongly.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace Platform::D3D9 {

class GlUniformCache {
 public:
  // The uniform at 'location' (of the program in use) set to 'count' floats
  // or ints (vectors, arrays and matrices alike): given to GL only when they
  // differ from what it was last given.
  void Floats4(int location, int vectors, const float* values) {
    if (location < 0 || vectors <= 0) return;
    if (Changed(location, values, sizeof(float) * 4 * static_cast<std::size_t>(vectors)))
      GiveFloats4(location, vectors, values);
  }
  void Ints4(int location, int vectors, const std::int32_t* values);
  void Ints1(int location, int count, const std::int32_t* values);
  void Matrix4(int location, const float* values);
  void Vector4(int location, float x, float y, float z, float w);
  void Vector2(int location, float x, float y);
  void Scalar(int location, float x);
  // Forgets every value (the next ones go to GL).
  void Forget() { entries_.clear(); }

 private:
  struct Entry {
    int location;
    std::vector<std::uint32_t> bits;
  };
  static void GiveFloats4(int location, int vectors, const float* values);
  // Whether the bytes differ from the location's last ones; remembers them.
  // The common case (a location given before, as many bytes) is decided here.
  bool Changed(int location, const void* values, std::size_t bytes) {
    for (Entry& e : entries_) {
      if (e.location != location) continue;
      if (e.bits.size() * 4 != bytes) break;
      if (std::memcmp(e.bits.data(), values, bytes) == 0) return false;
      std::memcpy(e.bits.data(), values, bytes);
      return true;
    }
    return Remember(location, values, bytes);
  }
  // Remembers bytes of a new location or of another size; true.
  bool Remember(int location, const void* values, std::size_t bytes);

  std::vector<Entry> entries_;  // a program has a handful: searched in order
};

}  // namespace Platform::D3D9
