#include "src/Fw/Base/IFrame.h"

namespace YORB::Ulka::Engine::Fw::Framework {
namespace {

IFrame* g_running = nullptr;

}  // namespace

IFrame* IFrame::GetRunning() {
  return g_running;
}

void IFrame::SetRunning(IFrame* frame) {
  g_running = frame;
}

}  // namespace YORB::Ulka::Engine::Fw::Framework
