#include "Component/source/Tovi/Markup/XamlReaderAsync.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "Component/source/Tovi/Markup/XamlReader.h"
#include "Component/source/Tovi/ThreadRegistries.h"
#include "Component/source/Tovi/ToolkitShutdown.h"

namespace Tovi::Markup {

namespace {

constexpr int kLoaderThreadParameter = 0;
constexpr std::uint32_t kLoaderStackSize = 0;
constexpr auto kIdlePoll = std::chrono::milliseconds(1);

std::atomic<XamlReaderAsync*>& ProcessLoader() {
  static std::atomic<XamlReaderAsync*> loader{nullptr};
  return loader;
}

}  // namespace

XamlReaderAsync::XamlReaderAsync() : call_(this, &XamlReaderAsync::Run), thread_(&call_, kLoaderStackSize) {
  thread_.Start(kLoaderThreadParameter);
}

XamlReaderAsync::~XamlReaderAsync() {
  WaitIdle();
  thread_.Stop();
  // Readers of the batch were run; readers still queued were not.
  const std::vector<XamlReader*> ran(batch_.begin(), batch_.end());
  const std::vector<XamlReader*> waiting(queued_.begin(), queued_.end());
  const std::vector<XamlReader*> finished(completing_.begin(), completing_.end());
  batch_.clear();
  queued_.clear();
  completing_.clear();
  for (XamlReader* reader : finished) {
    reader->OnLoaderGone(true);
  }
  for (XamlReader* reader : ran) {
    reader->OnLoaderGone(true);
  }
  for (XamlReader* reader : waiting) {
    reader->OnLoaderGone(false);
  }
}

void XamlReaderAsync::Run(int parameter) {
  // The worker's file data, style and skin caches live for one batch.
  InitializeThreadRegistries();
  for (XamlReader* reader : batch_) {
    reader->Run(parameter);
  }
  FinalizeThreadRegistries();
}

void XamlReaderAsync::Update() {
  if (IsShuttingDown() || thread_.GetState() != Threading::Thread::kStopped) {
    return;
  }
  // Joins the ended batch, so its readers' results are ours to read.
  thread_.Stop();
  std::vector<XamlReader*> finished;
  finished.swap(batch_);
  batch_.swap(queued_);
  completing_.assign(finished.begin(), finished.end());
  // Each reader leaves the list before its handlers run: a handler that
  // destroys a later reader takes it out of the list (Remove), one that
  // destroys its own reader leaves nothing behind to be touched.
  while (!completing_.empty()) {
    XamlReader* reader = completing_.front();
    completing_.pop_front();
    reader->OnLoadTimer(0);
  }
  if (!batch_.empty()) {
    thread_.Start(kLoaderThreadParameter);
  }
}

void XamlReaderAsync::Remove(XamlReader* reader) {
  if (std::find(batch_.begin(), batch_.end(), reader) != batch_.end()) {
    // The running batch may be at this reader: let it end first.
    WaitIdle();
    thread_.Stop();
    std::erase(batch_, reader);
  }
  std::erase(queued_, reader);
  std::erase(completing_, reader);
}

void XamlReaderAsync::WaitIdle() {
  // A thread just started may not report running yet: only "stopped" says
  // that the call has returned.
  while (thread_.GetState() != Threading::Thread::kStopped) {
    std::this_thread::sleep_for(kIdlePoll);
  }
}

XamlReaderAsync* XamlReaderAsync::Create() {
  std::atomic<XamlReaderAsync*>& loader = ProcessLoader();
  if (XamlReaderAsync* existing = loader.load(std::memory_order_acquire)) {
    return existing;
  }
  auto* created = new XamlReaderAsync();
  loader.store(created, std::memory_order_release);
  return created;
}

void XamlReaderAsync::Delete() {
  delete ProcessLoader().exchange(nullptr, std::memory_order_acq_rel);
}

XamlReaderAsync* XamlReaderAsync::Get() {
  return ProcessLoader().load(std::memory_order_acquire);
}

void XamlReaderAsync::WaitIdleLoader() {
  if (XamlReaderAsync* loader = Get()) {
    loader->WaitIdle();
  }
}

void XamlReaderAsync::UpdateLoader() {
  if (XamlReaderAsync* loader = Get()) {
    loader->Update();
  }
}

}  // namespace Tovi::Markup
