// Element id data of a skeleton: joint and element names with positions and
// rotations.

#include <cstdint>
#include <cstring>
#include <vector>

#include "src/Dw/SceneGraph/ElementIdBinaryParser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using YORB::Ulka::Engine::Dw::SceneGraph::ElementId::ElementIdBinaryParser;
  if (size > 1u << 20) return 0;
  std::vector<std::uint8_t> file(data, data + size);
  file.shrink_to_fit();
  ElementIdBinaryParser parser(file.empty() ? nullptr : file.data(), file.size());
  std::size_t sum = parser.Find("Back") + parser.Find("Hat");
  for (std::uint32_t i = 0; i < parser.Count(); ++i) {
    for (const char* text : {parser.GetJointName(i), parser.GetElementName(i)})
      if (text) sum += std::strlen(text);
    YORB::Ulka::Engine::Math::Vector v;
    parser.GetPosition(v, i);
    parser.GetRotation(v, i);
  }
  return sum == 1 ? 1 : 0;
}
