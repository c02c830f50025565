#include "yorb/Thread/Fiber.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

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

// On x86-64 the fibers switch with two routines of their own, so that the
// return predictor stays paired with the stacks: starting a fiber is a call
// that the finished routine returns from, where an fcontext switch jumps both
// ways and leaves every return of the resumer's frames after it mispredicted.
// Boost.Context switches elsewhere and under ThreadSanitizer (which follows
// the stacks through its own announcements at each jump).
#if defined(__x86_64__) && defined(__ELF__) && !defined(CORVANE_FIBER_TSAN)
#define CORVANE_FIBER_OWN_SWITCH 1
#endif

#ifndef CORVANE_FIBER_OWN_SWITCH
#include <boost/context/detail/fcontext.hpp>
#else
// yorb_fiber_start(callerStack, top, argument, run) saves the caller's
// registers and stack pointer in *callerStack, runs run(argument) on the stack
// below top and, when it returns, goes back to the stack pointer then in
// *callerStack (a later resumer's) as a return. yorb_fiber_switch(save,
// stack) saves the registers and stack pointer in *save, and returns on the
// stack that stack points at (saved by either routine).
#ifndef YORB_FIBER_INLINE_RESUME
extern "C" {
void yorb_fiber_start(void** callerStack, void* top, void* argument, void (*run)(void*));
void yorb_fiber_switch(void** save, void* stack);
}
#endif

// Both routines keep the callee-saved registers, the MXCSR control bits and the
// x87 control word in one layout below the return address. A fiber's first
// frame has no frame pointer above it, so stack walkers stop at its base.
asm(R"(
    .pushsection .text
    .p2align 4
    .globl yorb_fiber_start
    .type yorb_fiber_start,@function
yorb_fiber_start:
    pushq %rbp
    pushq %rbx
    pushq %r12
    pushq %r13
    pushq %r14
    pushq %r15
    subq $8, %rsp
    stmxcsr (%rsp)
    fnstcw 4(%rsp)
    movq %rsp, (%rdi)
    movq %rdi, %rbx
    movq %rsi, %rsp
    andq $-16, %rsp
    xorl %ebp, %ebp
    movq %rdx, %rdi
    callq *%rcx
    movq (%rbx), %rsp
    ldmxcsr (%rsp)
    fldcw 4(%rsp)
    addq $8, %rsp
    popq %r15
    popq %r14
    popq %r13
    popq %r12
    popq %rbx
    popq %rbp
    retq
    .size yorb_fiber_start, .-yorb_fiber_start

    .p2align 4
    .globl yorb_fiber_switch
    .type yorb_fiber_switch,@function
yorb_fiber_switch:
    pushq %rbp
    pushq %rbx
    pushq %r12
    pushq %r13
    pushq %r14
    pushq %r15
    subq $8, %rsp
    stmxcsr (%rsp)
    fnstcw 4(%rsp)
    movq %rsp, (%rdi)
    movq %rsi, %rsp
    ldmxcsr (%rsp)
    fldcw 4(%rsp)
    addq $8, %rsp
    popq %r15
    popq %r14
    popq %r13
    popq %r12
    popq %rbx
    popq %rbp
    retq
    .size yorb_fiber_switch, .-yorb_fiber_switch
    .popsection
)");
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
  // The stack grows down from near the top of the mapping. Each fiber
  // starts at its own offset within the top page, so that the hot top
  // frames of many fibers do not all fall into the same cache sets.
  startOffset_ = (reinterpret_cast<std::uintptr_t>(this) >> 4) % kColours * kColourBytes;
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

#ifdef CORVANE_FIBER_OWN_SWITCH

// Returns into the start routine, which goes back to the resumer; no
// instrumented frame may outlive the fake stack the end announces gone, and
// no exception may leave (nothing below it unwinds).
#ifdef CORVANE_FIBER_ASAN
__attribute__((no_sanitize("address")))
#endif
void Fiber::RunEntry(void* fiber) noexcept {
  static_cast<Fiber*>(fiber)->Start(nullptr);
}

#ifdef CORVANE_FIBER_ASAN
__attribute__((no_sanitize("address")))
#endif
void Fiber::Start(void*) {
#ifdef CORVANE_FIBER_ASAN
  __sanitizer_finish_switch_fiber(nullptr, &callerBottom_, &callerSize_);
#endif
  entry_(argument_);
  finished_ = true;
  running_ = false;
#ifdef CORVANE_FIBER_ASAN
  __sanitizer_start_switch_fiber(nullptr, callerBottom_, callerSize_);
#endif
}

void Fiber::SwitchIn() {
  running_ = true;
#ifdef CORVANE_FIBER_ASAN
  void* fake = nullptr;
  __sanitizer_start_switch_fiber(&fake, stack_, stackBytes_);
#endif
  if (context_ == nullptr) {
    // A fresh start: the colour's offset below the top of the mapping.
    yorb_fiber_start(&caller_, stack_ + stackBytes_ - startOffset_, this, &RunEntry);
  } else {
    yorb_fiber_switch(&caller_, context_);
  }
#ifdef CORVANE_FIBER_ASAN
  __sanitizer_finish_switch_fiber(fake, nullptr, nullptr);
#endif
}

void Fiber::SwitchOut(bool) {
  running_ = false;
#ifdef CORVANE_FIBER_ASAN
  __sanitizer_start_switch_fiber(&fakeStack_, callerBottom_, callerSize_);
#endif
  yorb_fiber_switch(&context_, caller_);
#ifdef CORVANE_FIBER_ASAN
  __sanitizer_finish_switch_fiber(fakeStack_, &callerBottom_, &callerSize_);
#endif
}

#ifndef YORB_FIBER_INLINE_RESUME
void Fiber::Resume() {
  if (!stack_ || running_) return;
  if (finished_) {
    context_ = nullptr;
    finished_ = false;
    started_ = true;
  }
  SwitchIn();
  // A run that returned left no context to switch back into.
  if (finished_) context_ = nullptr;
}
#endif

#else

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
    context_ =
        fctx::make_fcontext(stack_ + stackBytes_ - startOffset_, stackBytes_ - startOffset_, &Entry::Run);
    finished_ = false;
    started_ = true;
  }
  SwitchIn();
}

#endif

void Fiber::Suspend() {
  if (running_) SwitchOut(false);
}

}  // namespace Yorb::Thread
