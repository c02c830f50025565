#pragma once

// Loading a markup literal through the installed factory (the toolkit's
// element classes) and reading back what it built.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/Markup/XamlControlContainer.h"
#include "Component/source/Tovi/Markup/XamlReader.h"
#include "yorb/Misc/Utf8String.h"

namespace Tovi::Markup::Test {

inline std::unique_ptr<XamlControlContainer> LoadForm(const std::string& markup) {
  return XamlReader::LoadFromMemory(markup.data(), static_cast<std::uint32_t>(markup.size()));
}

// The element registered under `name`, when it is a T.
template <class T = FrameworkElement>
T* Named(const XamlControlContainer& container, const std::string& name) {
  T* found = nullptr;
  container.FindName(Yorb::Misc::Utf8String(name), found);
  return found;
}

// The automatic name of the element walked at `counter`.
inline std::string AutomaticName(int counter) {
  char text[16];
  std::snprintf(text, sizeof text, "%8d", counter);
  return text;
}

// Ends a container and deletes what it released, as the next frame would.
inline std::size_t Release(std::unique_ptr<XamlControlContainer>& container) {
  container.reset();
  return XamlControlContainer::FlushReleaseQueue();
}

// Deletes what earlier containers released, so each test counts its own.
class ReleasePassTest : public ::testing::Test {
 protected:
  void SetUp() override { XamlControlContainer::FlushReleaseQueue(); }
  void TearDown() override { XamlControlContainer::FlushReleaseQueue(); }
};

}  // namespace Tovi::Markup::Test
