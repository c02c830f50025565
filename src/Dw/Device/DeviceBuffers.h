#pragma once

// Vertex and index buffers. Each keeps a system-memory shadow copy of its
// whole contents: locks hand out the shadow copy, unlocks upload the locked
// range, and a device reset re-uploads everything from it. The Direct3D
// buffer always lives in the default pool with the write-only usage.

#include <cstdint>
#include <vector>

#include "src/Dw/Device/ManagedResource.h"

namespace Platform::D3D9 {
class IDirect3DVertexBuffer9;
class IDirect3DIndexBuffer9;
}  // namespace Platform::D3D9

namespace YORB::Ulka::Engine::Dw::RenderInterface {

// Engine lock flags: bit 0 discard, 1 do-not-wait, 2 no-overwrite, 3 read-only.
std::uint32_t LockFlagsToD3D(std::uint32_t flags);

class VertexBuffer : public D3d9::ManagedResource {
 public:
  // Null when the Direct3D buffer could not be created.
  static VertexBuffer* Create(std::uint32_t size, std::uint32_t usage, int pool, const void* data);
  ~VertexBuffer() override;

  void Restore() override;
  void Invalidate() override;

  // A pointer into the shadow copy at offset (null outside the buffer).
  void* Lock(std::uint32_t offset, std::uint32_t size, std::uint32_t lockFlags);
  // Uploads the locked range (the cache's UnlockVertexBuffer with the shadow copy).
  void Unlock();
  // size 0: from offset to the end.
  bool Fill(std::uint32_t offset, std::uint32_t size, std::uint32_t lockFlags, const void* data);

  std::uint32_t GetUsage() const { return usage_; }
  int GetPool() const { return pool_; }
  std::uint32_t GetSize() const { return size_; }
  Platform::D3D9::IDirect3DVertexBuffer9* GetBuffer() const { return buffer_; }
  const std::vector<std::uint8_t>& GetShadow() const { return shadow_; }
  bool IsFirstLock() const { return firstLock_; }

 private:
  // data: initial contents of size bytes, or null for a zeroed buffer.
  VertexBuffer(std::uint32_t size, std::uint32_t usage, const void* data);

  std::uint32_t usage_;
  int pool_ = 0;
  std::uint32_t size_;
  Platform::D3D9::IDirect3DVertexBuffer9* buffer_ = nullptr;
  std::vector<std::uint8_t> shadow_;
  bool firstLock_ = false;
};

class IndexBuffer : public D3d9::ManagedResource {
 public:
  // indexFormat: 0 16-bit, 1 32-bit.
  static IndexBuffer* Create(std::uint32_t size, std::uint32_t usage, int pool, int indexFormat,
                             const void* data);
  ~IndexBuffer() override;

  void Restore() override;
  void Invalidate() override;

  void* Lock(std::uint32_t offset, std::uint32_t size, std::uint32_t lockFlags);
  void Unlock();
  bool Fill(std::uint32_t offset, std::uint32_t size, std::uint32_t lockFlags, const void* data);

  std::uint32_t GetUsage() const { return usage_; }
  int GetPool() const { return pool_; }
  std::uint32_t GetSize() const { return size_; }
  int GetIndexFormat() const { return indexFormat_; }
  // The buffer's byte size over the index size (2 for format 0, 4 for
  // format 1); 0 for null.
  static std::uint32_t GetIndexCount(const IndexBuffer* buffer);
  Platform::D3D9::IDirect3DIndexBuffer9* GetBuffer() const { return buffer_; }
  const std::vector<std::uint8_t>& GetShadow() const { return shadow_; }

 private:
  IndexBuffer(std::uint32_t size, std::uint32_t usage, int indexFormat, const void* data);

  std::uint32_t usage_;
  int pool_ = 0;
  std::uint32_t size_;
  int indexFormat_;
  Platform::D3D9::IDirect3DIndexBuffer9* buffer_ = nullptr;
  std::vector<std::uint8_t> shadow_;
  bool firstLock_ = false;
};

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
