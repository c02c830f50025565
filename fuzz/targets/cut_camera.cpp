// Cut camera data ('ccb'): the camera block, its table of camera entries and
// chains and the embedded curves, through the camera node and the camera
// object a cut's camera clip makes, stepped over a few frames.

#include <cstdint>
#include <vector>

#include "src/Cut/Plugins/Camera/CameraObject.h"
#include "src/Cut/Plugins/Camera/CameraResourceNode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace P = YORB::Ulka::Engine::Cut::Plugins;
  if (size > 1u << 20) return 0;
  // The node copies the bytes; a vector of the exact size lets the sanitizer
  // see any read past the file.
  std::vector<std::uint8_t> file(data, data + size);
  file.shrink_to_fit();
  auto* node = new P::CameraResourceNode("fuzz", P::kTypeCutCamera, file.data(), file.size());
  node->AddRef();
  int ready = 0;
  if (P::CameraObject* camera = P::CameraObjectFactory(node).Create()) {
    // Frames before, inside and far past any curve's keys.
    for (std::int32_t time : {0, 10000, 150000, -30000, 100000000}) camera->Update(time);
    ready = camera->IsReady() ? 1 : 0;
    (void)camera->GetViewMatrix();
    (void)camera->GetProjectionMatrix();
    delete camera;
  }
  node->Release();
  return ready;
}
