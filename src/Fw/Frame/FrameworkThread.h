#pragma once

#include <cstdint>

#include "yorb/Thread/Thread.h"

namespace YORB::Ulka::Engine::Fw::Framework {

class Framework;

// A thread that runs a framework: Start when it begins, one frame per step
// until a stop is requested, Stop when it ends. The framework must outlive
// the thread's run.
class FrameworkThread : public Yorb::Thread::Thread {
 public:
  FrameworkThread(Framework& framework, const char* name);
  ~FrameworkThread() override;

  Framework& GetFramework() const { return framework_; }

 protected:
  bool Initialize() override;
  std::int32_t Execute() override;
  void Finalize() override;

 private:
  Framework& framework_;
};

}  // namespace YORB::Ulka::Engine::Fw::Framework
