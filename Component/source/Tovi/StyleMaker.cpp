#include "Component/source/Tovi/StyleMaker.h"

#include <atomic>

namespace Tovi {

namespace {

// The process's one maker: installed and removed by the registration,
// read by any thread that writes a style name (the markup reader's too).
std::atomic<StyleMaker>& InstalledStyleMaker() {
  static std::atomic<StyleMaker> maker{nullptr};
  return maker;
}

}  // namespace

StyleMaker SetStyleMaker(StyleMaker maker) {
  return InstalledStyleMaker().exchange(maker);
}

StyleMaker GetStyleMaker() {
  return InstalledStyleMaker().load();
}

}  // namespace Tovi
