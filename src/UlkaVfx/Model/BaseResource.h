#pragma once

// The base of the effects engine's own resources (models and textures): the
// resource id, the external resource that holds the object, the bytes it
// allocated besides itself, the placeholder flag and the effects allocator
// category of its allocations.

#include <cstddef>
#include <cstdint>

#include "src/Vfx/Common/ResourceId.h"

namespace YORB::Ulka::Engine::UlkaVfx::Model {

class BaseResource {
 public:
  static constexpr std::uint8_t kPlaceholder = 0x01;

  explicit BaseResource(std::uint8_t category = 0) : category_(category) {}
  virtual ~BaseResource() = default;
  BaseResource(const BaseResource&) = delete;
  BaseResource& operator=(const BaseResource&) = delete;

  // The object's own size plus what it allocated besides itself.
  virtual std::size_t GetMemorySize() const { return OwnSize() + extraMemory_; }
  virtual void Prepare(std::int32_t /*value*/, bool /*flag*/) {}
  virtual void Finish() {}

  const Vfx::Common::ResourceId& GetResourceId() const { return id_; }
  void SetResourceId(const Vfx::Common::ResourceId& id) { id_ = id; }
  void* GetOwner() const { return owner_; }
  void SetOwner(void* owner) { owner_ = owner; }
  std::uint32_t GetExtraMemory() const { return extraMemory_; }
  std::uint8_t GetFlags() const { return flags_; }
  std::uint8_t GetMemoryCategory() const { return category_; }

 protected:
  virtual std::size_t OwnSize() const = 0;
  void SetExtraMemory(std::uint32_t bytes) { extraMemory_ = bytes; }
  void AddExtraMemory(std::uint32_t bytes) { extraMemory_ += bytes; }
  void SetFlags(std::uint8_t flags) { flags_ = flags; }

 private:
  Vfx::Common::ResourceId id_{};
  void* owner_ = nullptr;
  std::uint32_t extraMemory_ = 0;
  std::uint8_t flags_ = 0;
  std::uint8_t category_;
};

}  // namespace YORB::Ulka::Engine::UlkaVfx::Model
