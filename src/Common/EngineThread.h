#pragma once

#include <cstdint>

#include "platform/Kernel/Handle.h"

namespace YORB::Ulka::Engine::Common {

// How an engine thread is started. The priority defaults to the priority of
// the thread that fills the record.
struct ThreadParameters {
  static constexpr const char* kDefaultName = "UlkaThread";
  static constexpr std::uint32_t kDefaultStackSize = 65536;

  ThreadParameters();

  const char* name = kDefaultName;  // null: no name and no start handshake
  std::uint32_t stackSize = kDefaultStackSize;
  std::int32_t priority;
  std::int32_t idealProcessor = -1;  // negative: no preference
};

// The call an engine thread runs.
struct BoundCall {
  enum Kind : std::int32_t {
    kMember = 3,          // function as a member of (target + this-adjustment)
    kNoArgument = 4,      // function without argument
    kTargetArgument = 5,  // function with the target as its only argument
  };

  // Called with the (adjusted) target; kNoArgument functions are stored as
  // this type and called without one.
  void (*function)(void*) = nullptr;
  std::intptr_t thisAdjustment = 0;
  void* target = nullptr;
  std::int32_t kind = kMember;

  void Invoke() const;

  static BoundCall Plain(void (*function)());
  static BoundCall WithTarget(void (*function)(void*), void* target);
  // A member function of the owner without arguments.
  template <auto Method, class Owner>
  static BoundCall Member(Owner* owner) {
    BoundCall call;
    call.function = [](void* self) { (static_cast<Owner*>(self)->*Method)(); };
    call.target = owner;
    call.kind = kMember;
    return call;
  }
};

// A record that starts one thread running its bound call and joins it.
class EngineThread {
 public:
  EngineThread() = default;
  // Joins a thread that still exists.
  ~EngineThread();

  EngineThread(const EngineThread&) = delete;
  EngineThread& operator=(const EngineThread&) = delete;

  void Bind(const BoundCall& call) { call_ = call; }
  const BoundCall& GetBoundCall() const { return call_; }

  // Starts the thread, first waiting for a previous one to end. A named
  // thread is named once it has signalled that it runs. True when a thread
  // exists afterwards.
  bool Start(const ThreadParameters& parameters);
  // Waits for the thread without time-out and closes it; -1 when there was
  // no thread, else the result of closing it.
  std::int32_t Join();
  bool HasThread() const { return handle_ != Platform::INVALID_HANDLE_VALUE; }
  Platform::HANDLE GetHandle() const { return handle_; }
  std::uint32_t GetThreadId() const { return threadId_; }

  static std::uint32_t GetCurrentId();
  // The priority of the calling thread; other threads of the process cannot
  // be opened by id here and answer normal priority.
  static std::int32_t GetPriority(std::uint32_t threadId);
  static void Sleep(std::uint32_t milliseconds);
  static void Yield();

  // The processor number for an index among the processors of an affinity
  // mask: the bit at which the count of set bits reaches index + 1; 32 when
  // the mask has fewer processors.
  static std::uint32_t MapIdealProcessor(std::uint32_t affinityMask, std::int32_t idealProcessor);

 private:
  static std::uint32_t Entry(void* argument);

  Platform::HANDLE handle_ = Platform::INVALID_HANDLE_VALUE;
  std::uint32_t threadId_ = 0;
  BoundCall call_;
  // Created only for named threads: the new thread releases it once it runs.
  Platform::HANDLE startSemaphore_ = nullptr;
};

}  // namespace YORB::Ulka::Engine::Common
