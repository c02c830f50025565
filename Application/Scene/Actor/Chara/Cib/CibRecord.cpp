#include "Application/Scene/Actor/Chara/Cib/CibRecord.h"

#include <emmintrin.h>

#include <cstring>

namespace Application::Scene::Actor::Chara::Cib {

namespace {

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

RecordBytes::RecordBytes(RecordNode* node, std::uint32_t minimumSize) {
  if (node == nullptr) return;
  const YORB::Ulka::Engine::Memory::Alternative::IHandle* handle = node->GetDataHandle();
  if (handle == nullptr || handle->Address() == nullptr) return;
  const std::uint32_t size = node->GetDataSize();
  if (size < kHeaderSize || size < minimumSize) return;
  node_ = node;
  size_ = size;
}

bool RecordBytes::IsPrepared() const {
  return IsPresent() && (U32(0) & kPreparedFlag) != 0;
}

void RecordBytes::SetPrepared() const {
  PutU32(0, U32(0) | kPreparedFlag);
}

std::uint16_t RecordBytes::U16(std::uint32_t offset) const {
  const std::uint8_t* d = Data() + offset;
  return static_cast<std::uint16_t>(d[0] | (d[1] << 8));
}

std::uint32_t RecordBytes::U32(std::uint32_t offset) const {
  const std::uint8_t* d = Data() + offset;
  return static_cast<std::uint32_t>(d[0]) | (static_cast<std::uint32_t>(d[1]) << 8) |
         (static_cast<std::uint32_t>(d[2]) << 16) | (static_cast<std::uint32_t>(d[3]) << 24);
}

void RecordBytes::PutU16(std::uint32_t offset, std::uint16_t value) const {
  std::uint8_t* d = Data() + offset;
  d[0] = static_cast<std::uint8_t>(value);
  d[1] = static_cast<std::uint8_t>(value >> 8);
}

void RecordBytes::PutU32(std::uint32_t offset, std::uint32_t value) const {
  std::uint8_t* d = Data() + offset;
  for (int i = 0; i < 4; ++i) d[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void RecordBytes::ClearSpaces(std::uint32_t offset, std::uint32_t size) const {
  std::uint8_t* field = Data() + offset;
  std::uint32_t i = 0;
  // Sixteen bytes at a time: a lane equal to ' ' becomes 0.
  const __m128i space = _mm_set1_epi8(' ');
  for (; i + 16 <= size; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(field + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(field + i), _mm_andnot_si128(_mm_cmpeq_epi8(v, space), v));
  }
  for (; i < size; ++i) {
    if (field[i] == ' ') field[i] = 0;
  }
}

void RecordBytes::CopyText(std::uint32_t offset, std::uint32_t size, char* out) const {
  const std::uint8_t* field = Data() + offset;
  const void* end = std::memchr(field, 0, size);
  const std::uint32_t length =
      end == nullptr ? size : static_cast<std::uint32_t>(static_cast<const std::uint8_t*>(end) - field);
  std::memcpy(out, field, length);
  out[length] = 0;
}

bool RecordBytes::TextEquals(std::uint32_t offset, std::uint32_t size, const char* text) const {
  const std::uint8_t* field = Data() + offset;
  for (std::uint32_t i = 0; i < size; ++i) {
    const char stored = static_cast<char>(field[i]);
    if (Lower(stored) != Lower(text[i])) return false;
    if (stored == 0) return true;
  }
  // A field filled to its end holds no terminator: the text must end there.
  return text[size] == 0;
}

RecordBytes FlagPrepared(RecordNode* node, std::uint32_t minimumSize) {
  RecordBytes bytes(node, minimumSize);
  if (bytes.IsPresent() && !bytes.IsPrepared()) bytes.SetPrepared();
  return bytes;
}

float Thousandths(std::int32_t value) {
  return static_cast<float>(static_cast<double>(value) / 1000.0);
}

float TenthsOfFloat(std::uint32_t value) {
  return static_cast<float>(static_cast<double>(value) * static_cast<double>(0.1f));
}

float Tenths(std::uint32_t value) {
  return static_cast<float>(static_cast<double>(value) / 10.0);
}

float HundredthsOfDegreeToRadians(std::int32_t value) {
  return static_cast<float>(static_cast<double>(value) / 100.0 * 3.1415927410125732 / 180.0);
}

}  // namespace Application::Scene::Actor::Chara::Cib
