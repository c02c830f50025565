#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "yorb/Misc/Utf8String.h"

struct lua_State;

namespace Component::Lua::GameEngine {

// The Lua strings of the function names the engine calls by name (hooks,
// thread functions), each held by a registry reference: pushing a name it
// holds is one registry read instead of hashing the text and finding it in
// the library's string table. A name is held in the slot its length and
// last bytes pick, in place of the name held there before; the value
// pushed is the same string either way. The references belong to one Lua
// state: `Forget` when it is closed.
class FunctionNameCache {
 public:
  static constexpr std::size_t kSlots = 32;
  // What string a text stands for: all its bytes (a function's name), or
  // its bytes up to the first NUL, as `lua_pushstring` makes of an
  // argument's text.
  enum class Text : std::uint8_t { Whole, UpToNul };

  explicit FunctionNameCache(Text text = Text::Whole) : upToNul_(text == Text::UpToNul) {}
  FunctionNameCache(const FunctionNameCache&) = delete;
  FunctionNameCache& operator=(const FunctionNameCache&) = delete;

  // Pushes the name as a string on L (the state's own thread or any of its
  // coroutines).
  void Push(lua_State* L, const Yorb::Misc::Utf8String& name);
  // The state went: its references went with it.
  void Forget();
  // How many names are held (for tests).
  std::size_t CountHeld() const;

 private:
  struct Slot {
    std::string text;
    int ref = 0;  // 0: none (the registry never hands out 0)
  };
  static std::size_t SlotOf(const char* text, std::uint32_t bytes);
  // The push of a name longer than a few words or not held yet.
  [[gnu::noinline, gnu::cold]] void PushOther(lua_State* L, const Yorb::Misc::Utf8String& name);
  // Pushes the name and holds it in the slot: once per name and slot, so
  // out of the way of the pushes of names held.
  [[gnu::noinline, gnu::cold]] void Hold(lua_State* L, Slot& slot, const char* text, std::uint32_t bytes);

  std::array<Slot, kSlots> slots_;
  bool upToNul_ = false;
};

}  // namespace Component::Lua::GameEngine
