#include "platform/D3D9/NotImplemented.h"

#include <mutex>
#include <set>
#include <string>

#include "platform/Kernel/Debug.h"

namespace Platform::D3D9 {

HRESULT ReportNotImplemented(const char* what) {
  static std::mutex mutex;
  static std::set<std::string> reported;
  const std::string text = std::string(what ? what : "?") + ": not implemented by the Direct3D 9 stand-in\n";
  bool first;
  {
    std::lock_guard guard(mutex);
    first = reported.insert(text).second;
  }
  if (first) Platform::OutputDebugStringA(text.c_str());
  return E_NOTIMPL;
}

}  // namespace Platform::D3D9
