// Effect resource sections of format version 2: the first byte picks the
// loader (0 model, 1 instance, 2 animation), the rest is the section image.
// A model section that loads is also turned into the renderer's model
// description.

#include <cstdint>
#include <string>
#include <vector>

#include "src/UlkaVfx/Model/SectionModel.h"
#include "src/Vfx/ResourceLoader/AnimationLoader.h"
#include "src/Vfx/ResourceLoader/InstanceLoader.h"
#include "src/Vfx/ResourceLoader/ModelLoader.h"

namespace L = YORB::Ulka::Engine::Vfx::ResourceLoader;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 1u << 20) return 0;
  std::vector<std::uint8_t> image(data + 1, data + size);
  std::string error;
  switch (data[0] % 3) {
    case 0:
      if (auto block = L::Model::LoadFromMemory(image.data(), image.size(), data[0] & 4 ? 1 : 0, &error)) {
        YORB::Ulka::Engine::UlkaVfx::Model::ModelDescription model;
        YORB::Ulka::Engine::UlkaVfx::Model::DescribeModelSection(*block, data[0] >> 4, model, &error);
      }
      break;
    case 1:
      L::Instance::LoadFromMemory(image.data(), image.size(), data[0] & 4 ? 1 : 0, &error);
      break;
    default:
      L::Animation::LoadFromMemory(image.data(), image.size(), data[0] & 4 ? 1 : 0, &error);
      break;
  }
  return 0;
}
