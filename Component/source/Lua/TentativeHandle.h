#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

struct lua_State;

namespace Component::Lua::GameEngine {

// The 8-byte id of a thing a tentative control stands for, low word first.
struct TentativeId {
  std::uint32_t low = 0;
  std::uint32_t high = 0;
};

// Answers for the ids of its handles: the tentative control's record.
class TentativeHandleOwner {
 public:
  virtual ~TentativeHandleOwner() = default;
  virtual bool IsHandleAlive(const TentativeId& id) = 0;
};

// The userdata of a handle: the id block and its owner, two pointers.
struct TentativeHandle {
  TentativeId* id;
  TentativeHandleOwner* owner;
};

// Handles that scripts hold for things known only by an id. The id blocks
// are pooled so that making and collecting a handle seldom allocates. A
// handle compares by id, answers "_isAlive" through its owner and yields
// nil for every other use. One pool per engine; it must outlive the Lua
// state whose handles it made.
class TentativeHandlePool {
 public:
  static constexpr std::size_t kKeptBlocks = 512;
  // Registry key of the handles' shared metatable (light userdata).
  static constexpr std::uintptr_t kMetatableKey = 0x10006;

  TentativeHandlePool();
  TentativeHandlePool(const TentativeHandlePool&) = delete;
  TentativeHandlePool& operator=(const TentativeHandlePool&) = delete;
  ~TentativeHandlePool();

  // Leaves a new handle on the stack.
  void PushHandle(lua_State* L, TentativeHandleOwner* owner, const TentativeId& id);
  bool IsHandleBlock(const void* block) const {
    return block && liveBlocks_.count(static_cast<const TentativeId*>(block)) != 0;
  }
  // Whether the value at the index is a handle of this pool.
  bool IsHandle(lua_State* L, int index) const;

  std::size_t GetFreeBlockCount() const { return freeBlocks_.size(); }
  std::size_t GetLiveBlockCount() const { return liveBlocks_.size(); }
  const TentativeId* GetLastFreeBlock() const { return freeBlocks_.empty() ? nullptr : freeBlocks_.back(); }

 private:
  static int CollectHandle(lua_State* L);
  static int HandlesEqual(lua_State* L);
  static int HandleIndex(lua_State* L);
  static int HandleIsAlive(lua_State* L);
  static int NilResult(lua_State* L);
  void PushMetatable(lua_State* L);
  void Collect(TentativeHandle* handle);

  std::vector<TentativeId*> freeBlocks_;
  std::set<const TentativeId*> liveBlocks_;
};

}  // namespace Component::Lua::GameEngine
