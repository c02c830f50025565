#pragma once

// The texts of behaviour log lines that arrived before their turn to be
// written. Texts arrive in any order; each is copied to the end of the
// current chunk, so a line's arrival touches that chunk and a small piece
// record, not the line's large entry. A chunk is made again (or freed)
// once every text in it is dropped; a text longer than a chunk gets a
// chunk of its own.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Application::Lua::Script::Client::BehaviorLog {

class LogTextArena {
 public:
  // A chunk's bytes, also its alignment: a text's chunk is the address of
  // its first byte rounded down (a long text starts near the beginning of
  // a chunk of its own).
  static constexpr std::size_t kChunkBytes = 16384;

  LogTextArena() = default;
  LogTextArena(const LogTextArena&) = delete;
  LogTextArena& operator=(const LogTextArena&) = delete;
  ~LogTextArena();

  // A copy of `length` bytes; null for none.
  const char* Add(const char* bytes, std::uint32_t length) {
    if (length == 0) return nullptr;
    if (static_cast<std::size_t>(currentEnd_ - currentAt_) < length) StartChunk(length);
    char* at = currentAt_;
    std::memcpy(at, bytes, length);
    currentAt_ += length;
    ++*currentLive_;
    return at;
  }
  // A text `Add` gave is not needed any more (null: nothing).
  void Drop(const char* text) {
    if (text != nullptr) DropFrom(ChunkOf(text));
  }

  // Chunks holding texts or kept for reuse (for tests).
  std::size_t GetChunkCount() const { return chunkCount_ + (spare_ != nullptr ? 1 : 0); }

 private:
  struct Chunk;

  static Chunk* ChunkOf(const char* text) {
    const auto address = reinterpret_cast<std::uintptr_t>(text);
    return reinterpret_cast<Chunk*>(address & ~(std::uintptr_t{kChunkBytes} - 1));
  }
  Chunk* MakeChunk(std::size_t room);
  static void FreeChunk(Chunk* chunk);
  // A new current chunk with room for `length` bytes.
  void StartChunk(std::uint32_t length);
  void DropFrom(Chunk* chunk);
  // A chunk no text needs any more, unless it is the current one.
  void Retire(Chunk* chunk);

  // The chunk texts are added to.
  Chunk* current_ = nullptr;
  // Where the current chunk's next text goes, its end, and its count of
  // texts not yet dropped.
  char* currentAt_ = nullptr;
  char* currentEnd_ = nullptr;
  std::size_t* currentLive_ = nullptr;
  // Every chunk but the spare, linked.
  Chunk* chunks_ = nullptr;
  std::size_t chunkCount_ = 0;
  // One emptied chunk of the usual size, kept for the next one needed.
  Chunk* spare_ = nullptr;
};

}  // namespace Application::Lua::Script::Client::BehaviorLog
