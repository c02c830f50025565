#include "platform/D3D9/D3D9Resources.h"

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

}  // namespace Platform::D3D9
