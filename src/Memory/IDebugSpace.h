#pragma once

#include <cstddef>
#include <cstdint>

namespace YORB::Ulka::Engine::Memory::Alternative {

class IBlock;

// A cursor over the blocks of a relocatable space (its debug view).
class IDebugBlock {
 public:
  virtual ~IDebugBlock() = default;
  virtual void* Address() const = 0;
  virtual std::size_t Size() const = 0;
  virtual std::uint32_t Alignment() const = 0;
  virtual const char* Category() const = 0;
  virtual bool IsUsed() const = 0;
  virtual bool IsLocked() const = 0;
  virtual IBlock* Block() const = 0;
  virtual std::size_t ChildCount() const = 0;
  // The block's listeners and those of its children.
  virtual std::size_t ListenerCount() const = 0;
};

// Walk over a relocatable space: First() positions on the first block (null
// when the space is empty), Next() advances (null at the end).
class IDebugSpace {
 public:
  virtual ~IDebugSpace() = default;
  virtual IDebugBlock* First() = 0;
  virtual IDebugBlock* Next() = 0;
};

}  // namespace YORB::Ulka::Engine::Memory::Alternative
