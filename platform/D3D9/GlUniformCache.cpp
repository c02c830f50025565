#include "platform/D3D9/GlUniformCache.h"

#include <cstring>

#include "platform/D3D9/GlApi.h"

namespace Platform::D3D9 {

bool GlUniformCache::Remember(int location, const void* values, std::size_t bytes) {
  const std::size_t words = (bytes + 3) / 4;
  for (Entry& e : entries_) {
    if (e.location != location) continue;
    e.bits.assign(words, 0u);
    std::memcpy(e.bits.data(), values, bytes);
    return true;
  }
  Entry& e = entries_.emplace_back(Entry{location, std::vector<std::uint32_t>(words)});
  std::memcpy(e.bits.data(), values, bytes);
  return true;
}

void GlUniformCache::GiveFloats4(int location, int vectors, const float* values) {
  glUniform4fv(location, vectors, values);
}

void GlUniformCache::Ints4(int location, int vectors, const std::int32_t* values) {
  if (location < 0 || vectors <= 0) return;
  if (Changed(location, values, sizeof(std::int32_t) * 4 * static_cast<std::size_t>(vectors)))
    glUniform4iv(location, vectors, values);
}

void GlUniformCache::Ints1(int location, int count, const std::int32_t* values) {
  if (location < 0 || count <= 0) return;
  if (Changed(location, values, sizeof(std::int32_t) * static_cast<std::size_t>(count)))
    glUniform1iv(location, count, values);
}

void GlUniformCache::Matrix4(int location, const float* values) {
  if (location < 0) return;
  if (Changed(location, values, sizeof(float) * 16)) glUniformMatrix4fv(location, 1, GL_FALSE, values);
}

void GlUniformCache::Vector4(int location, float x, float y, float z, float w) {
  if (location < 0) return;
  const float v[4] = {x, y, z, w};
  if (Changed(location, v, sizeof v)) glUniform4f(location, x, y, z, w);
}

void GlUniformCache::Vector2(int location, float x, float y) {
  if (location < 0) return;
  const float v[2] = {x, y};
  if (Changed(location, v, sizeof v)) glUniform2f(location, x, y);
}

void GlUniformCache::Scalar(int location, float x) {
  if (location < 0) return;
  if (Changed(location, &x, sizeof x)) glUniform1f(location, x);
}

}  // namespace Platform::D3D9
