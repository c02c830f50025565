#pragma once

#include <cstddef>

// On x86-64 ELF builds without the sanitizers' fiber announcements the
// fibers switch with two routines of their own (Fiber.cpp), and Resume is
// compiled into its callers: a resume is then one native frame less to
// return through after each switch.
#if defined(__x86_64__) && defined(__ELF__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#if defined(__has_feature)
#if !__has_feature(address_sanitizer) && !__has_feature(thread_sanitizer)
#define YORB_FIBER_INLINE_RESUME 1
#endif
#else
#define YORB_FIBER_INLINE_RESUME 1
#endif
#endif

#ifdef YORB_FIBER_INLINE_RESUME
extern "C" {
void yorb_fiber_start(void** callerStack, void* top, void* argument, void (*run)(void*));
void yorb_fiber_switch(void** save, void* stack);
}
#endif

namespace Yorb::Thread {

// A native stack of its own on which a routine runs until it suspends; the
// thread that resumes it continues where it left off when it does. Used on
// one thread: a fiber is resumed by the thread that made it. A switch saves
// and restores registers only (no system call).
class Fiber {
 public:
  using Routine = void (*)(void* argument);

  // The stack (rounded up to whole pages, with a guard page below) is made
  // at once; the routine first runs at the first Resume.
  Fiber(std::size_t stackBytes, Routine entry, void* argument);
  Fiber(const Fiber&) = delete;
  Fiber& operator=(const Fiber&) = delete;
  // A fiber suspended in the middle of its routine is dropped without
  // unwinding: its routine must hold nothing that needs destroying there.
  ~Fiber();

  // Runs the routine (from its start when it has finished or never ran)
  // until it suspends or returns.
  void Resume();
  // On the fiber: back to the code that resumed it.
  void Suspend();

  bool IsFinished() const { return finished_; }
  bool IsSuspended() const { return started_ && !finished_ && !running_; }
  bool IsRunning() const { return running_; }
  bool IsValid() const { return stack_ != nullptr; }

 private:
  struct Entry;
  // The first frame of a fiber's own stack (own switch only).
  static void RunEntry(void* fiber) noexcept;
  void Start(void* caller);
  void SwitchIn();
  void SwitchOut(bool dying);

  Routine entry_;
  void* argument_;
  void* mapping_ = nullptr;
  std::size_t mappingBytes_ = 0;
  char* stack_ = nullptr;
  std::size_t stackBytes_ = 0;
  // The fiber's saved context while it is switched out, and the context of
  // its resumer while it runs.
  void* context_ = nullptr;
  void* caller_ = nullptr;
  // Where the first frame starts below the top of the stack: one of a few
  // cache-line offsets, chosen by the fiber's address when it is made.
  std::size_t startOffset_ = 0;
  bool started_ = false;
  bool running_ = false;
  bool finished_ = true;
  // The sanitizers' view of the stack switches (used in their builds only).
  [[maybe_unused]] void* fakeStack_ = nullptr;
  [[maybe_unused]] const void* callerBottom_ = nullptr;
  [[maybe_unused]] std::size_t callerSize_ = 0;
  [[maybe_unused]] void* tsanFiber_ = nullptr;
  [[maybe_unused]] void* tsanCaller_ = nullptr;
};

#ifdef YORB_FIBER_INLINE_RESUME
[[gnu::always_inline]] inline void Fiber::Resume() {
  if (!stack_ || running_) return;
  if (finished_) {
    context_ = nullptr;
    finished_ = false;
    started_ = true;
  }
  running_ = true;
  if (context_ == nullptr) {
    // A fresh start: the colour's offset below the top of the mapping. The
    // routine is the fiber's first frame, with no entry frame of ours below
    // it to return through when it ends.
    yorb_fiber_start(&caller_, stack_ + stackBytes_ - startOffset_, argument_, entry_);
  } else {
    yorb_fiber_switch(&caller_, context_);
  }
  // Back here from a suspension, which marked the fiber as not running, or
  // from the routine's end, which returned into its latest resumer.
  if (running_) {
    running_ = false;
    finished_ = true;
  }
  // A run that returned left no context to switch back into.
  if (finished_) context_ = nullptr;
}
#endif

}  // namespace Yorb::Thread
