#include "yorb/File/ReadLog.h"

#include <atomic>
#include <mutex>
#include <unordered_map>

namespace Yorb::File {

namespace {

// The readers' shared state: the switch is read without the lock on every
// read, the entries only under it.
struct ReadLogState {
  std::atomic<bool> recording{false};
  std::mutex lock;
  std::vector<ReadLog::Entry> entries;
  std::unordered_map<std::string, std::size_t> indexOfPath;
  std::unordered_map<const void*, std::string> pathOfHandle;
};

void AddLocked(ReadLogState& state, const std::string& path, std::uint64_t bytes) {
  const auto [at, added] = state.indexOfPath.try_emplace(path, state.entries.size());
  if (added) state.entries.push_back(ReadLog::Entry{path, 0, 0});
  ReadLog::Entry& entry = state.entries[at->second];
  entry.bytes += bytes;
  ++entry.reads;
}

ReadLogState& State() {
  static ReadLogState state;
  return state;
}

}  // namespace

void ReadLog::Start() {
  ReadLogState& state = State();
  const std::lock_guard<std::mutex> guard(state.lock);
  state.entries.clear();
  state.indexOfPath.clear();
  state.pathOfHandle.clear();
  state.recording.store(true, std::memory_order_release);
}

std::vector<ReadLog::Entry> ReadLog::Stop() {
  ReadLogState& state = State();
  const std::lock_guard<std::mutex> guard(state.lock);
  state.recording.store(false, std::memory_order_release);
  std::vector<Entry> entries = std::move(state.entries);
  state.entries.clear();
  state.indexOfPath.clear();
  state.pathOfHandle.clear();
  return entries;
}

bool ReadLog::IsRecording() {
  return State().recording.load(std::memory_order_relaxed);
}

void ReadLog::Add(const std::string& path, std::uint64_t bytes) {
  ReadLogState& state = State();
  if (!state.recording.load(std::memory_order_relaxed)) return;
  const std::lock_guard<std::mutex> guard(state.lock);
  // Checked again under the lock: a read that raced with Stop is not kept.
  if (!state.recording.load(std::memory_order_relaxed)) return;
  AddLocked(state, path, bytes);
}

void ReadLog::Opened(const void* handle, const std::string& path) {
  ReadLogState& state = State();
  if (handle == nullptr || !state.recording.load(std::memory_order_relaxed)) return;
  const std::lock_guard<std::mutex> guard(state.lock);
  if (!state.recording.load(std::memory_order_relaxed)) return;
  state.pathOfHandle[handle] = path;
  // An opened file counts even when nothing of it is read.
  const auto [at, added] = state.indexOfPath.try_emplace(path, state.entries.size());
  if (added) state.entries.push_back(Entry{path, 0, 0});
}

void ReadLog::AddByHandle(const void* handle, std::uint64_t bytes) {
  ReadLogState& state = State();
  if (!state.recording.load(std::memory_order_relaxed)) return;
  const std::lock_guard<std::mutex> guard(state.lock);
  if (!state.recording.load(std::memory_order_relaxed)) return;
  const auto found = state.pathOfHandle.find(handle);
  if (found != state.pathOfHandle.end()) AddLocked(state, found->second, bytes);
}

void ReadLog::Closed(const void* handle) {
  ReadLogState& state = State();
  if (!state.recording.load(std::memory_order_relaxed)) return;
  const std::lock_guard<std::mutex> guard(state.lock);
  // A later file may get the same handle: it must not inherit this path.
  state.pathOfHandle.erase(handle);
}

}  // namespace Yorb::File
