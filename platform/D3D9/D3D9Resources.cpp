#include "platform/D3D9/D3D9Resources.h"

#include <cstring>

namespace Platform::D3D9 {

ULONG RefCounted::AddRef() {
  return ++refs_;
}

ULONG RefCounted::Release() {
  const ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

ULONG RecordedRefCount(const IUnknown* object) {
  const auto* counted = dynamic_cast<const RefCounted*>(object);
  return counted ? counted->GetRefCount() : 0;
}

std::size_t GetShaderByteCodeSize(const DWORD* function) {
  if (!function) return 0;
  std::size_t i = 1;  // version token
  constexpr std::size_t kLimit = 1u << 22;
  while (i < kLimit) {
    const DWORD token = function[i];
    if (token == 0x0000FFFFu) return (i + 1) * sizeof(DWORD);
    if ((token & 0xFFFFu) == 0xFFFEu) {
      i += 1 + (token >> 16);  // comment: its length in tokens follows in the high word
      continue;
    }
    ++i;
  }
  return 0;
}

std::size_t GetShaderByteCodeSize(const void* blob, std::size_t blobBytes) {
  if (!blob) return 0;
  const auto* bytes = static_cast<const std::uint8_t*>(blob);
  const std::size_t tokens = blobBytes / sizeof(DWORD);
  auto token = [&](std::size_t i) {
    DWORD t;
    std::memcpy(&t, bytes + i * sizeof(DWORD), sizeof t);
    return t;
  };
  std::size_t i = 1;  // version token
  while (i < tokens) {
    const DWORD t = token(i);
    if (t == 0x0000FFFFu) return (i + 1) * sizeof(DWORD);
    i += (t & 0xFFFFu) == 0xFFFEu ? 1 + (t >> 16) : 1;
  }
  return 0;
}

}  // namespace Platform::D3D9
