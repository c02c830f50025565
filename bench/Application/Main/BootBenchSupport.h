#pragma once

// What the boot benchmarks share: the toolkit's thread context and routed
// events, a menu with no screen code (the peer of the screens), and the wait
// for a form's background load.

#include <chrono>
#include <thread>

#include "Application/Main/Element/Window/XamlMenuBase.h"
#include "Component/source/Tovi/Markup/XamlReaderAsync.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/StartupList.h"
#include "Component/source/Tovi/ThreadContext.h"

namespace BenchSupport {

struct BootToolkit {
  BootToolkit() {
    Tovi::InstallThreadContext();
    Tovi::RegisterApplicationRoutedEvents(list);
    Tovi::RegisterRoutedEvents(list);
  }
  Tovi::StartupList list;
};

// A menu with no screen code: what the toolkit does to open and close a form.
class PlainMenu : public Application::Main::Element::Window::XamlMenuBase {
 public:
  using XamlMenuBase::XamlMenuBase;
};

inline bool WaitLoaded(const Application::Main::Element::Window::XamlMenuBase& menu) {
  for (int i = 0; i < 5000 && !menu.IsLoaded(); ++i) {
    Tovi::Markup::XamlReaderAsync::UpdateLoader();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return menu.IsLoaded();
}

}  // namespace BenchSupport
