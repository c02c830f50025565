#include "platform/Shell/WindowHost.h"

#include <mutex>

namespace Platform {

namespace {

std::mutex& HostMutex() {
  static std::mutex mutex;
  return mutex;
}

std::shared_ptr<WindowHost>& Host() {
  static std::shared_ptr<WindowHost> host;
  return host;
}

}  // namespace

void SetWindowHost(std::shared_ptr<WindowHost> host) {
  std::lock_guard guard(HostMutex());
  Host() = std::move(host);
}

std::shared_ptr<WindowHost> GetWindowHost() {
  std::lock_guard guard(HostMutex());
  return Host();
}

}  // namespace Platform
