#include "yorb/Thread/Fiber.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#include <boost/context/detail/fcontext.hpp>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CORVANE_FIBER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define CORVANE_FIBER_ASAN 1
#endif

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define CORVANE_FIBER_TSAN 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define CORVANE_FIBER_TSAN 1
#endif

#ifdef CORVANE_FIBER_TSAN
extern "C" {
void* __tsan_get_current_fiber();
void* __tsan_create_fiber(unsigned flags);
void __tsan_destroy_fiber(void* fiber);
void __tsan_switch_to_fiber(void* fiber, unsigned flags);
}
#endif

#ifdef CORVANE_FIBER_ASAN
extern "C" {
void __sanitizer_start_switch_fiber(void** fakeStackSave, const void* bottom, std::size_t size);
void __sanitizer_finish_switch_fiber(void* fakeStackSave, const void** bottomOld, std::size_t* sizeOld);
void __asan_unpoison_memory_region(const volatile void* address, std::size_t size);
}
#endif

namespace Yorb::Thread {

namespace {
// Cache lines of the top page a fiber's first frame may start at.
constexpr std::size_t kColourBytes = 64;
constexpr std::size_t kColours = 48;

std::size_t PageBytes() {
  const long page = sysconf(_SC_PAGESIZE);
  return page > 0 ? static_cast<std::size_t>(page) : 4096u;
}
}  // namespace

Fiber::Fiber(std::size_t stackBytes, Routine entry, void* argument) : entry_(entry), argument_(argument) {
  const std::size_t page = PageBytes();
  stackBytes_ = (stackBytes + page - 1) / page * page;
  mappingBytes_ = stackBytes_ + page;
  void* mapping = mmap(nullptr, mappingBytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping == MAP_FAILED) return;
  mapping_ = mapping;
  // The lowest page stays inaccessible: an overflow faults instead of
  // writing over the neighbouring memory.
  mprotect(mapping_, page, PROT_NONE);
  stack_ = static_cast<char*>(mapping_) + page;
#ifdef CORVANE_FIBER_ASAN
  // A mapping at the address of an earlier stack may inherit the guard
  // bytes of frames that stack left behind (a jump out of a frame leaves
  // them): the new stack starts clean.
  __asan_unpoison_memory_region(stack_, stackBytes_);
#endif
#ifdef CORVANE_FIBER_TSAN
  tsanFiber_ = __tsan_create_fiber(0);
#endif
}

Fiber::~Fiber() {
#ifdef CORVANE_FIBER_TSAN
  if (tsanFiber_) __tsan_destroy_fiber(tsanFiber_);
#endif
#ifdef CORVANE_FIBER_ASAN
  if (stack_) __asan_unpoison_memory_region(stack_, stackBytes_);
#endif
  if (mapping_) munmap(mapping_, mappingBytes_);
}

namespace fctx = boost::context::detail;

struct Fiber::Entry {
  static void Run(fctx::transfer_t from) { static_cast<Fiber*>(from.data)->Start(from.fctx); }
};

void Fiber::Start(void* caller) {
  caller_ = caller;
#ifdef CORVANE_FIBER_ASAN
  __sanitizer_finish_switch_fiber(nullptr, &callerBottom_, &callerSize_);
#endif
  entry_(argument_);
  finished_ = true;
  SwitchOut(true);
  std::abort();  // a finished fiber is never switched back into
}

void Fiber::SwitchIn() {
  running_ = true;
#ifdef CORVANE_FIBER_TSAN
  tsanCaller_ = __tsan_get_current_fiber();
  __tsan_switch_to_fiber(tsanFiber_, 0);
#endif
#ifdef CORVANE_FIBER_ASAN
  void* fake = nullptr;
  __sanitizer_start_switch_fiber(&fake, stack_, stackBytes_);
  context_ = fctx::jump_fcontext(context_, this).fctx;
  __sanitizer_finish_switch_fiber(fake, nullptr, nullptr);
#else
  context_ = fctx::jump_fcontext(context_, this).fctx;
#endif
}

void Fiber::SwitchOut(bool dying) {
  running_ = false;
#ifdef CORVANE_FIBER_TSAN
  __tsan_switch_to_fiber(tsanCaller_, 0);
#endif
#ifdef CORVANE_FIBER_ASAN
  __sanitizer_start_switch_fiber(dying ? nullptr : &fakeStack_, callerBottom_, callerSize_);
  caller_ = fctx::jump_fcontext(caller_, nullptr).fctx;
  __sanitizer_finish_switch_fiber(fakeStack_, &callerBottom_, &callerSize_);
#else
  (void)dying;
  caller_ = fctx::jump_fcontext(caller_, nullptr).fctx;
#endif
}

void Fiber::Resume() {
  if (!stack_ || running_) return;
  if (finished_) {
    // The stack grows down from near the top of the mapping. Each fiber
    // starts at its own offset within the top page, so that the hot top
    // frames of many fibers do not all fall into the same cache sets.
    const std::size_t colour = (reinterpret_cast<std::uintptr_t>(this) >> 4) % kColours * kColourBytes;
    context_ = fctx::make_fcontext(stack_ + stackBytes_ - colour, stackBytes_ - colour, &Entry::Run);
    finished_ = false;
    started_ = true;
  }
  SwitchIn();
}

void Fiber::Suspend() {
  if (running_) SwitchOut(false);
}

}  // namespace Yorb::Thread
