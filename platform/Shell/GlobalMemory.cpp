#include "platform/Shell/GlobalMemory.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <unordered_map>

#include "platform/Shell/ShellInternal.h"

namespace Platform {

namespace {

// The largest block the program could have had in its 32-bit address space;
// a larger size is a corrupt count, refused before it reaches the heap.
constexpr std::size_t kMaxGlobalBytes = std::size_t{1} << 31;

struct GlobalBlock {
  std::unique_ptr<std::byte[]> data;  // null for a discarded block
  std::size_t size = 0;
  bool moveable = false;
  int locks = 0;
  bool clipboard = false;
};

// Fixed blocks are keyed by their address, moveable ones by a token with bit
// 2 set: heap addresses are 16-byte aligned, so the two never meet.
class GlobalHeap {
 public:
  static GlobalHeap& Get() {
    static GlobalHeap heap;
    return heap;
  }

  HGLOBAL Allocate(UINT flags, std::size_t bytes, bool forClipboard) {
    if (bytes > kMaxGlobalBytes) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    GlobalBlock block;
    block.size = bytes;
    block.moveable = (flags & GMEM_MOVEABLE) != 0;
    block.clipboard = forClipboard;
    if (bytes > 0 || !block.moveable) {
      // A fixed block of no bytes still needs an address of its own.
      block.data.reset(new (std::nothrow) std::byte[bytes > 0 ? bytes : 1]());
      if (!block.data) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
      }
    }
    std::lock_guard guard(mutex_);
    std::uintptr_t key = 0;
    if (block.moveable) {
      key = (nextToken_++ << 4) | 0x4;
    } else {
      key = reinterpret_cast<std::uintptr_t>(block.data.get());
    }
    blocks_.emplace(key, std::move(block));
    return reinterpret_cast<HGLOBAL>(key);
  }

  // Runs `step` on the live block of `handle` under the lock; `missing` when
  // there is none.
  template <class Step, class Missing>
  auto With(HGLOBAL handle, Step step, Missing missing) {
    std::lock_guard guard(mutex_);
    auto found = blocks_.find(reinterpret_cast<std::uintptr_t>(handle));
    if (found == blocks_.end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return missing();
    }
    return step(found->second);
  }

  // Frees the block when it is live and belongs to the clipboard or not as
  // `clipboard` says.
  bool Remove(HGLOBAL handle, bool clipboard) {
    std::unique_ptr<std::byte[]> data;  // freed after the lock is let go
    {
      std::lock_guard guard(mutex_);
      auto found = blocks_.find(reinterpret_cast<std::uintptr_t>(handle));
      if (found == blocks_.end() || found->second.clipboard != clipboard) {
        return false;
      }
      data = std::move(found->second.data);
      blocks_.erase(found);
    }
    return true;
  }

 private:
  std::mutex mutex_;
  std::unordered_map<std::uintptr_t, GlobalBlock> blocks_;
  std::uintptr_t nextToken_ = 1;
};

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes) {
  return GlobalHeap::Get().Allocate(flags, bytes, false);
}

void* GlobalLock(HGLOBAL block) {
  return GlobalHeap::Get().With(
      block,
      [](GlobalBlock& found) -> void* {
        if (!found.data) {
          SetLastError(ERROR_DISCARDED);
          return nullptr;
        }
        if (found.moveable && found.locks < static_cast<int>(GMEM_LOCKCOUNT)) ++found.locks;
        return found.data.get();
      },
      []() -> void* { return nullptr; });
}

BOOL GlobalUnlock(HGLOBAL block) {
  return GlobalHeap::Get().With(
      block,
      [](GlobalBlock& found) -> BOOL {
        if (!found.moveable) return TRUE;
        if (found.locks == 0) {
          SetLastError(ERROR_NOT_LOCKED);
          return FALSE;
        }
        if (--found.locks > 0) return TRUE;
        SetLastError(ERROR_SUCCESS);
        return FALSE;
      },
      []() -> BOOL { return FALSE; });
}

HGLOBAL GlobalFree(HGLOBAL block) {
  if (block == nullptr) return nullptr;
  if (!GlobalHeap::Get().Remove(block, false)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return block;
  }
  return nullptr;
}

std::size_t GlobalSize(HGLOBAL block) {
  return GlobalHeap::Get().With(
      block, [](GlobalBlock& found) -> std::size_t { return found.data ? found.size : 0; },
      []() -> std::size_t { return 0; });
}

UINT GlobalFlags(HGLOBAL block) {
  return GlobalHeap::Get().With(
      block,
      [](GlobalBlock& found) -> UINT {
        return static_cast<UINT>(found.locks) | (found.data ? 0 : GMEM_DISCARDED);
      },
      []() -> UINT { return GMEM_INVALID_HANDLE; });
}

namespace ShellDetail {

bool GiveGlobalToClipboard(HGLOBAL block) {
  return GlobalHeap::Get().With(
      block,
      [](GlobalBlock& found) {
        if (found.clipboard) return false;
        found.clipboard = true;
        return true;
      },
      [] { return false; });
}

void FreeClipboardGlobal(HGLOBAL block) {
  GlobalHeap::Get().Remove(block, true);
}

HGLOBAL MakeClipboardText(std::u16string_view text) {
  const std::size_t bytes = (text.size() + 1) * sizeof(char16_t);
  HGLOBAL block = GlobalHeap::Get().Allocate(GMEM_MOVEABLE, bytes, true);
  if (block == nullptr) return nullptr;
  GlobalHeap::Get().With(
      block,
      [&](GlobalBlock& found) { std::memcpy(found.data.get(), text.data(), text.size() * sizeof(char16_t)); },
      [] {});
  return block;
}

bool ReadGlobalText(HGLOBAL block, std::u16string& text) {
  return GlobalHeap::Get().With(
      block,
      [&](GlobalBlock& found) {
        text.clear();
        const std::size_t units = found.data ? found.size / sizeof(char16_t) : 0;
        for (std::size_t i = 0; i < units; ++i) {
          char16_t unit;
          std::memcpy(&unit, found.data.get() + i * sizeof(char16_t), sizeof(unit));
          if (unit == u'\0') break;
          text.push_back(unit);
        }
        return true;
      },
      [] { return false; });
}

}  // namespace ShellDetail

}  // namespace Platform
