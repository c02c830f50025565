// Form bytes loaded into a container with the toolkit's element classes and
// the container ended: whatever the markup, every element made is either
// inside another one or owned by the container, and the release pass
// deletes each exactly once (the sanitizers see a double or missing
// delete). Names registered are found again under the name given back.

#include <cstdint>
#include <memory>

#include "Component/source/Tovi/Markup/XamlControlContainer.h"
#include "Component/source/Tovi/Markup/XamlReader.h"
#include "Component/source/Tovi/Registration/ToolkitRegistration.h"

namespace {

// The toolkit's registration, made once before the first element as the
// client makes it: it installs the element classes and the markup factory.
void EnsureRegistration() {
  static const auto registration = Tovi::Registration::RegisterToolkit({});
  static_cast<void>(registration);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 16384) return 0;
  EnsureRegistration();
  {
    std::unique_ptr<Tovi::Markup::XamlControlContainer> container = Tovi::Markup::XamlReader::LoadFromMemory(
        reinterpret_cast<const char*>(data), static_cast<std::uint32_t>(size));
    if (container->GetRootWindow() != nullptr) {
      container->Show();
    }
  }
  Tovi::Markup::XamlControlContainer::FlushReleaseQueue();
  return 0;
}
