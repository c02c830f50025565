#pragma once

// The texts of behaviour log lines that arrived before their turn to be
// written. Texts arrive in any order; each is copied to the end of the
// current chunk, so a line's arrival touches that chunk and a small piece
// record, not the line's large entry. A chunk is made again (or freed)
// once every text in it is dropped; a text longer than a chunk gets a
// chunk of its own.

#include <cstddef>
#include <cstdint>

namespace Application::Lua::Script::Client::BehaviorLog {

class LogTextArena {
 public:
  static constexpr std::size_t kChunkBytes = 16384;

  struct Chunk;
  // A text in the arena; the empty piece holds no chunk.
  struct Piece {
    Chunk* chunk = nullptr;
    const char* bytes = nullptr;
    std::uint32_t length = 0;
  };

  LogTextArena() = default;
  LogTextArena(const LogTextArena&) = delete;
  LogTextArena& operator=(const LogTextArena&) = delete;
  ~LogTextArena();

  // A copy of `length` bytes (none for 0).
  Piece Add(const char* bytes, std::uint32_t length);
  // The piece's text is not needed any more; the piece becomes empty.
  void Drop(Piece& piece);

  // Chunks holding texts or kept for reuse (for tests).
  std::size_t GetChunkCount() const { return chunkCount_ + (spare_ != nullptr ? 1 : 0); }

 private:
  Chunk* MakeChunk(std::size_t capacity);
  // A chunk no text needs any more, unless it is the current one.
  void Retire(Chunk* chunk);

  // The chunk texts are added to.
  Chunk* current_ = nullptr;
  // Every chunk but the spare, linked.
  Chunk* chunks_ = nullptr;
  std::size_t chunkCount_ = 0;
  // One emptied chunk of the usual size, kept for the next one needed.
  Chunk* spare_ = nullptr;
};

}  // namespace Application::Lua::Script::Client::BehaviorLog
