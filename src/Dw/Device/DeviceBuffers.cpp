#include "src/Dw/Device/DeviceBuffers.h"

#include <cstring>
#include <type_traits>

#include "platform/D3D9/D3D9Device.h"
#include "src/Dw/Device/DeviceObjectReleaser.h"
#include "src/Dw/Device/PixelFormat.h"
#include "src/Dw/Device/RenderDevice.h"
#include "src/Dw/Device/RenderStateCache.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {

using namespace Platform::D3D9;

std::uint32_t LockFlagsToD3D(std::uint32_t flags) {
  std::uint32_t d3d = 0;
  if (flags & 1) d3d |= D3DLOCK_DISCARD;
  if (flags & 2) d3d |= D3DLOCK_DONOTWAIT;
  if (flags & 4) d3d |= D3DLOCK_NOOVERWRITE;
  if (flags & 8) d3d |= D3DLOCK_READONLY;
  return d3d;
}

namespace {

// Shared lock/unlock/fill of both buffer kinds.
template <typename Buffer, typename DeviceBuffer>
void* LockShadow(std::vector<std::uint8_t>& shadow, DeviceBuffer* buffer, bool& firstLock,
                 std::uint32_t offset, std::uint32_t size, std::uint32_t flags) {
  if (shadow.empty() || offset >= shadow.size()) return nullptr;
  if (RenderStateCache* cache = RenderStateCache::GetInstance(); cache && buffer) {
    if constexpr (std::is_same_v<DeviceBuffer, IDirect3DVertexBuffer9>)
      cache->LockVertexBuffer(buffer, offset, size, LockFlagsToD3D(flags), firstLock);
    else
      cache->LockIndexBuffer(buffer, offset, size, LockFlagsToD3D(flags), firstLock);
  }
  firstLock = false;
  return shadow.data() + offset;
}

template <typename DeviceBuffer>
void UnlockShadow(const std::vector<std::uint8_t>& shadow, DeviceBuffer* buffer) {
  RenderStateCache* cache = RenderStateCache::GetInstance();
  if (!cache || !buffer) return;
  if constexpr (std::is_same_v<DeviceBuffer, IDirect3DVertexBuffer9>)
    cache->UnlockVertexBuffer(buffer, shadow.data());
  else
    cache->UnlockIndexBuffer(buffer, shadow.data());
}

// A buffer created with initial contents takes them as its shadow copy at
// once, instead of zeroing the shadow and copying the contents over it: the
// first Restore then finds a shadow copy and uploads all of it with one
// whole-buffer lock and unlock, the calls a fill of the whole buffer makes.
void AdoptInitialContents(std::vector<std::uint8_t>& shadow, std::uint32_t size, const void* data) {
  if (data == nullptr) return;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  shadow.assign(bytes, bytes + size);
}

template <typename Self>
bool FillShadow(Self& self, std::uint32_t offset, std::uint32_t size, std::uint32_t flags, const void* data) {
  const std::uint32_t total = self.GetSize();
  if (offset >= total) return false;
  if (size == 0 || size > total - offset) size = total - offset;
  void* target = self.Lock(offset, size, flags);
  if (!target) return false;
  if (data) std::memcpy(target, data, size);
  self.Unlock();
  return true;
}

}  // namespace

// ---- VertexBuffer ----

VertexBuffer::VertexBuffer(std::uint32_t size, std::uint32_t usage, const void* data)
    : usage_(usage | Usage::kWriteOnly), size_(size) {
  AdoptInitialContents(shadow_, size, data);
  Restore();
  RegisterSelf();
}

VertexBuffer* VertexBuffer::Create(std::uint32_t size, std::uint32_t usage, int, const void* data) {
  auto* buffer = new (kCategoryVertex) VertexBuffer(size, usage, data);
  if (!buffer->buffer_) {
    delete buffer;
    return nullptr;
  }
  return buffer;
}

VertexBuffer::~VertexBuffer() {
  UnregisterSelf();
  Invalidate();
}

void VertexBuffer::Restore() {
  if (buffer_) return;
  if (IDirect3DDevice9* device = GRC::GetDevice())
    device->CreateVertexBuffer(size_, Usage::ToD3D(usage_), 0, Pool::ToD3D(pool_), &buffer_, nullptr);
  firstLock_ = true;
  if (shadow_.empty()) {
    shadow_.assign(size_, 0);
  } else if (buffer_) {
    Lock(0, static_cast<std::uint32_t>(shadow_.size()), 0);
    Unlock();
  }
}

void VertexBuffer::Invalidate() {
  if (!buffer_) return;
  DeviceObjectReleaser::Get().ReleaseVertexBuffer(buffer_);
  buffer_ = nullptr;
}

void* VertexBuffer::Lock(std::uint32_t offset, std::uint32_t size, std::uint32_t lockFlags) {
  return LockShadow<VertexBuffer>(shadow_, buffer_, firstLock_, offset, size, lockFlags);
}

void VertexBuffer::Unlock() {
  UnlockShadow(shadow_, buffer_);
}

bool VertexBuffer::Fill(std::uint32_t offset, std::uint32_t size, std::uint32_t lockFlags, const void* data) {
  return FillShadow(*this, offset, size, lockFlags, data);
}

// ---- IndexBuffer ----

IndexBuffer::IndexBuffer(std::uint32_t size, std::uint32_t usage, int indexFormat, const void* data)
    : usage_(usage | Usage::kWriteOnly), size_(size), indexFormat_(indexFormat) {
  AdoptInitialContents(shadow_, size, data);
  Restore();
  RegisterSelf();
}

IndexBuffer* IndexBuffer::Create(std::uint32_t size, std::uint32_t usage, int, int indexFormat,
                                 const void* data) {
  auto* buffer = new (kCategoryIndex) IndexBuffer(size, usage, indexFormat, data);
  if (!buffer->buffer_) {
    delete buffer;
    return nullptr;
  }
  return buffer;
}

IndexBuffer::~IndexBuffer() {
  UnregisterSelf();
  Invalidate();
}

void IndexBuffer::Restore() {
  if (buffer_) return;
  if (IDirect3DDevice9* device = GRC::GetDevice())
    device->CreateIndexBuffer(size_, Usage::ToD3D(usage_),
                              indexFormat_ == 1 ? D3DFMT_INDEX32 : D3DFMT_INDEX16, Pool::ToD3D(pool_),
                              &buffer_, nullptr);
  firstLock_ = true;
  if (shadow_.empty()) {
    shadow_.assign(size_, 0);
  } else if (buffer_) {
    Lock(0, static_cast<std::uint32_t>(shadow_.size()), 0);
    Unlock();
  }
}

void IndexBuffer::Invalidate() {
  if (!buffer_) return;
  DeviceObjectReleaser::Get().ReleaseIndexBuffer(buffer_);
  buffer_ = nullptr;
}

void* IndexBuffer::Lock(std::uint32_t offset, std::uint32_t size, std::uint32_t lockFlags) {
  return LockShadow<IndexBuffer>(shadow_, buffer_, firstLock_, offset, size, lockFlags);
}

void IndexBuffer::Unlock() {
  UnlockShadow(shadow_, buffer_);
}

bool IndexBuffer::Fill(std::uint32_t offset, std::uint32_t size, std::uint32_t lockFlags, const void* data) {
  return FillShadow(*this, offset, size, lockFlags, data);
}

std::uint32_t IndexBuffer::GetIndexCount(const IndexBuffer* buffer) {
  if (!buffer) return 0;
  return buffer->GetSize() / (buffer->GetIndexFormat() == 0 ? 2 : 4);
}

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
