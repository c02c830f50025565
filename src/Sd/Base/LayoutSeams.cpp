#include "src/Sd/Base/LayoutSeams.h"

#include <atomic>

namespace YORB::Ulka::Engine::Sd {

namespace {

std::atomic<Driver::ISoundDriver*> gDriver{nullptr};
std::atomic<Layout::ILayoutManager*> gLayout{nullptr};
std::atomic<IListenerManager*> gListeners{nullptr};

}  // namespace

Driver::ISoundDriver* GetSoundDriver() {
  return gDriver.load();
}

Layout::ILayoutManager* GetSoundLayoutManager() {
  return gLayout.load();
}

IListenerManager* GetListenerManager() {
  return gListeners.load();
}

void SetSoundObjects(Driver::ISoundDriver* driver, Layout::ILayoutManager* layout,
                     IListenerManager* listeners) {
  gDriver.store(driver);
  gLayout.store(layout);
  gListeners.store(listeners);
}

}  // namespace YORB::Ulka::Engine::Sd
