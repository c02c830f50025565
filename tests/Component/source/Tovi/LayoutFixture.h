#pragma once

// A test fixture for layout tests: installs the thread context, gives the
// frame pass an 800 x 600 desktop, empties every queue around each test and
// hangs an element below a desktop at a fixed size to lay it out.

#include <gtest/gtest.h>

#include "Component/source/Tovi/FramePass.h"
#include "Component/source/Tovi/FramePassHooks.h"
#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "tests/Component/source/Tovi/FrameworkElementTestSupport.h"

namespace Tovi::Test {

class LayoutFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    context_ = &Tovi::InstallThreadContext();
    Reset();
    context_->GetFramePassHooks().desktopExtent = [](const Tovi::DependencyObject&) {
      return Tovi::DesktopExtent{800.0f, 600.0f, 1.0f};
    };
  }
  void TearDown() override { Reset(); }
  // Empties the layout, child-size, deferred and render queues and drops the
  // frame pass hooks, so no test sees what the one before it left.
  void Reset() {
    context_->ClearLayoutQueues();
    context_->GetChildSizeQueue().clear();
    context_->GetDeferredQueue().clear();
    context_->GetRenderQueue().clear();
    context_->GetFramePassHooks() = Tovi::FramePassHooks{};
  }
  // Hangs `element` below the desktop at a fixed size and lays it out.
  void Show(Tovi::FrameworkElement& element, Tovi::Size size) {
    element.SetWidth(size.width);
    element.SetHeight(size.height);
    element.SetHorizontalAlignment(Tovi::HorizontalAlignment::Left);
    element.SetVerticalAlignment(Tovi::VerticalAlignment::Top);
    Tovi::Test::Nest(desktop_, element);
    element.InvalidateMeasure();
    Tovi::UpdateFrame();
  }

  Tovi::ThreadContext* context_ = nullptr;
  Tovi::Test::ProbeDesktop desktop_;
};

}  // namespace Tovi::Test
