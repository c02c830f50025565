#include "Application/Lua/Script/Client/BehaviorLog/LogTextArena.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <new>

namespace Application::Lua::Script::Client::BehaviorLog {

// The head of a chunk; its text room follows it.
struct LogTextArena::Chunk {
  Chunk* previous = nullptr;
  Chunk* next = nullptr;
  std::size_t room = 0;
  // Texts in the chunk not yet dropped.
  std::size_t live = 0;

  char* Bytes() { return reinterpret_cast<char*>(this) + sizeof(Chunk); }
};

namespace {

constexpr std::size_t kUsualRoom = LogTextArena::kChunkBytes - 32;

}  // namespace

LogTextArena::~LogTextArena() {
  while (chunks_ != nullptr) {
    Chunk* next = chunks_->next;
    FreeChunk(chunks_);
    chunks_ = next;
  }
  if (spare_ != nullptr) FreeChunk(spare_);
}

void LogTextArena::FreeChunk(Chunk* chunk) {
  chunk->~Chunk();
  ::operator delete (chunk, std::align_val_t{kChunkBytes});
}

LogTextArena::Chunk* LogTextArena::MakeChunk(std::size_t room) {
  static_assert(sizeof(Chunk) == kChunkBytes - kUsualRoom);
  Chunk* chunk = nullptr;
  if (room == kUsualRoom && spare_ != nullptr) {
    chunk = spare_;
    spare_ = nullptr;
  } else {
    void* memory = ::operator new (sizeof(Chunk) + room, std::align_val_t{kChunkBytes});
    chunk = new (memory) Chunk;
    chunk->room = room;
  }
  chunk->previous = nullptr;
  chunk->next = chunks_;
  if (chunks_ != nullptr) chunks_->previous = chunk;
  chunks_ = chunk;
  ++chunkCount_;
  return chunk;
}

void LogTextArena::StartChunk(std::uint32_t length) {
  Chunk* full = current_;
  current_ = MakeChunk(std::max<std::size_t>(kUsualRoom, length));
  currentAt_ = current_->Bytes();
  currentEnd_ = currentAt_ + current_->room;
  currentLive_ = &current_->live;
  if (full != nullptr && full->live == 0) Retire(full);
}

void LogTextArena::DropFrom(Chunk* chunk) {
  assert(chunk->live > 0);
  if (--chunk->live != 0) return;
  // The current chunk starts again from its beginning once it is empty.
  if (chunk == current_)
    currentAt_ = chunk->Bytes();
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
  if (chunk->room == kUsualRoom && spare_ == nullptr)
    spare_ = chunk;
  else
    FreeChunk(chunk);
}

}  // namespace Application::Lua::Script::Client::BehaviorLog
