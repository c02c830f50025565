#include "src/Fw/Frame/FrameworkThread.h"

#include "src/Fw/Frame/Framework.h"

namespace YORB::Ulka::Engine::Fw::Framework {

FrameworkThread::FrameworkThread(Framework& framework, const char* name)
    : Yorb::Thread::Thread(false, name), framework_(framework) {}

FrameworkThread::~FrameworkThread() {
  // The run must end before the members it uses go.
  Stop();
}

bool FrameworkThread::Initialize() {
  framework_.Start();
  return true;
}

std::int32_t FrameworkThread::Execute() {
  framework_.Idle();
  return 0;
}

void FrameworkThread::Finalize() {
  framework_.Stop();
}

}  // namespace YORB::Ulka::Engine::Fw::Framework
