#include "src/Vfx/RenderInterface/AdapterSet.h"

namespace YORB::Ulka::Engine::Vfx::RenderInterface {
namespace {

AdapterSet& Published() {
  static AdapterSet adapters;
  return adapters;
}

}  // namespace

const AdapterSet& GetAdapters() {
  return Published();
}

void PublishAdapters(const AdapterSet& adapters) {
  Published() = adapters;
}

}  // namespace YORB::Ulka::Engine::Vfx::RenderInterface
