#pragma once

#include <cstdint>

namespace YORB::Ulka::Engine::Memory::Alternative {
class IHandle;
}

namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource {
struct ResourceAllocationContext;
}

namespace YORB::Ulka::Engine::Dw::ResourceLoader {

// The table of resources of one loaded file, as the resource tree builder
// reads it: per resource a name, a type code, a 16-byte id (two halves), a
// size and the address of its bytes (or a memory handle over them).
class IResourceData {
 public:
  virtual ~IResourceData() = default;
  virtual std::uint32_t GetResourceCount() const = 0;
  // The n-th resource (0-based, in table order) named `name`; null when none.
  virtual const void* FindData(const char* name, std::uint32_t n) const = 0;
  virtual const void* GetData(std::uint32_t index) const = 0;
  virtual Memory::Alternative::IHandle* GetHandle(std::uint32_t index) const = 0;
  virtual SceneGraph::Resource::ResourceAllocationContext* GetAllocationContext() const = 0;
  virtual std::uint32_t GetSize(std::uint32_t index) const = 0;
  virtual const char* GetName(std::uint32_t index) const = 0;
  virtual std::uint32_t GetType(std::uint32_t index) const = 0;
  // Half 0 or 1 of the id as a 64-bit number whose most significant byte is
  // the id's first byte of that half.
  virtual std::uint64_t GetIdHalf(std::uint32_t index, int half) const = 0;
  virtual std::uint32_t GetRootType() const = 0;
};

}  // namespace YORB::Ulka::Engine::Dw::ResourceLoader
