#include "Component/source/Lua/Work/Memory/ByteOrder.h"

#include <atomic>
#include <bit>

namespace Component::Lua::GameEngine::Work::Memory {

namespace {

constexpr int kUndecided = 0;
constexpr int kLittleEndianHost = -1;
constexpr int kBigEndianHost = 1;

std::atomic<int> g_hostByteOrder{kUndecided};

}  // namespace

bool HostNeedsByteSwap() {
  int order = g_hostByteOrder.load(std::memory_order_relaxed);
  if (order == kUndecided) {
    order = std::endian::native == std::endian::big ? kBigEndianHost : kLittleEndianHost;
    g_hostByteOrder.store(order, std::memory_order_relaxed);
  }
  return order > 0;
}

}  // namespace Component::Lua::GameEngine::Work::Memory
