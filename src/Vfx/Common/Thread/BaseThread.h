#pragma once

#include <cstdint>

#include "platform/Kernel/Handle.h"
#include "platform/Kernel/KernelThread.h"
#include "src/Vfx/Common/EffectObject.h"

namespace YORB::Ulka::Engine::Vfx::Common::Thread {

// A thread object with a start handshake: Start returns only after the new
// thread has entered its entry, and names it for debuggers. Created stopped;
// the body's return ends the thread; Join returns it to stopped and it may be
// started again. Derived classes join in their own destructor (the body is
// theirs), the base destructor joins as a last resort.
class BaseThread : public Object, private NonCopyable {
 public:
  static constexpr std::size_t kNameCapacity = 32;  // 31 characters and the zero
  static constexpr const char* kDefaultName = "Vfx-Thread.?";

  // A name longer than 31 characters is cut; an empty or null name becomes
  // "Vfx-Thread.?". Nothing starts.
  BaseThread(const char* name, std::int32_t priority, std::uint32_t stackSize, std::uintptr_t userData);
  ~BaseThread() override;

  // Joins a previous run first. False, with nothing running and nothing
  // waited for, when the thread cannot be created.
  bool Start();
  // Starts only when not started; true when it runs afterwards.
  bool StartIfStopped();
  // When started: waits for the thread to end and closes its handle.
  void Join();

  // The thread's body; its result is not the thread's exit code (always 0).
  virtual std::int32_t Run() = 0;

  bool IsStarted() const { return started_; }
  const char* GetName() const { return name_; }
  std::uintptr_t GetUserData() const { return userData_; }
  std::int32_t GetPriority() const { return priority_; }
  std::uint32_t GetStackSize() const { return stackSize_; }
  Platform::HANDLE GetHandle() const { return handle_; }

 protected:
  // Creates the system thread running entry(argument); null on failure. The
  // seam exists so that the failure path can be shown.
  virtual Platform::HANDLE CreateSystemThread(std::uint32_t stackSize, Platform::ThreadProc entry,
                                              void* argument);

 private:
  static std::uint32_t Entry(void* argument);

  Platform::HANDLE handle_ = nullptr;
  std::uintptr_t userData_;
  std::int32_t priority_;
  std::uint32_t stackSize_;
  char name_[kNameCapacity];
  bool started_ = false;
  Platform::HANDLE startSignal_ = nullptr;
};

// A thread that runs one function, started at construction and joined at
// destruction.
class WorkerThread : public BaseThread {
 public:
  using Body = std::int32_t (*)(std::uintptr_t userData, std::int32_t reserved);

  WorkerThread(Body body, const char* name, std::int32_t priority, std::uint32_t stackSize,
               std::uintptr_t userData);
  ~WorkerThread() override;

  std::int32_t Run() override { return body_(GetUserData(), 0); }

 private:
  Body body_;
};

// Sleeps count / 1000 milliseconds.
void SleepMicroseconds(std::uint64_t count);
// Gives up the rest of the time slice.
void Yield();

}  // namespace YORB::Ulka::Engine::Vfx::Common::Thread
