#include "Application/Lua/Script/Client/BehaviorLog/LogTextArena.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <memory>

namespace Application::Lua::Script::Client::BehaviorLog {

struct LogTextArena::Chunk {
  Chunk* previous = nullptr;
  Chunk* next = nullptr;
  std::size_t capacity = 0;
  std::size_t used = 0;
  // Texts in the chunk not yet dropped.
  std::size_t live = 0;
  std::unique_ptr<char[]> bytes;
};

LogTextArena::~LogTextArena() {
  while (chunks_ != nullptr) {
    Chunk* next = chunks_->next;
    delete chunks_;
    chunks_ = next;
  }
  delete spare_;
}

LogTextArena::Chunk* LogTextArena::MakeChunk(std::size_t capacity) {
  Chunk* chunk = nullptr;
  if (capacity == kChunkBytes && spare_ != nullptr) {
    chunk = spare_;
    spare_ = nullptr;
    chunk->used = 0;
  } else {
    chunk = new Chunk;
    chunk->capacity = capacity;
    chunk->bytes = std::make_unique_for_overwrite<char[]>(capacity);
  }
  chunk->previous = nullptr;
  chunk->next = chunks_;
  if (chunks_ != nullptr) chunks_->previous = chunk;
  chunks_ = chunk;
  ++chunkCount_;
  return chunk;
}

LogTextArena::Piece LogTextArena::Add(const char* bytes, std::uint32_t length) {
  if (length == 0) return Piece{};
  if (current_ == nullptr || current_->capacity - current_->used < length) {
    Chunk* full = current_;
    current_ = MakeChunk(std::max<std::size_t>(kChunkBytes, length));
    if (full != nullptr && full->live == 0) Retire(full);
  }
  char* at = current_->bytes.get() + current_->used;
  std::memcpy(at, bytes, length);
  current_->used += length;
  ++current_->live;
  return Piece{current_, at, length};
}

void LogTextArena::Drop(Piece& piece) {
  Chunk* chunk = piece.chunk;
  piece = Piece{};
  if (chunk == nullptr) return;
  assert(chunk->live > 0);
  if (--chunk->live != 0) return;
  // The current chunk starts again from its beginning once it is empty.
  if (chunk == current_)
    chunk->used = 0;
  else
    Retire(chunk);
}

void LogTextArena::Retire(Chunk* chunk) {
  if (chunk->previous != nullptr)
    chunk->previous->next = chunk->next;
  else
    chunks_ = chunk->next;
  if (chunk->next != nullptr) chunk->next->previous = chunk->previous;
  --chunkCount_;
  if (chunk->capacity == kChunkBytes && spare_ == nullptr)
    spare_ = chunk;
  else
    delete chunk;
}

}  // namespace Application::Lua::Script::Client::BehaviorLog
