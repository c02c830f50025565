#include "src/Dw/Device/PackColor.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface::GRC {

namespace {

std::uint32_t Channel(float c) {
  c = c < 1.0f ? c : 1.0f;  // a NaN fails the test and becomes 1
  c = c > 0.0f ? c : 0.0f;
  return static_cast<std::uint32_t>(c * 255.0f);
}

}  // namespace

void PackColor(std::uint32_t& out, float r, float g, float b, float a) {
  out = (Channel(a) << 24) | (Channel(b) << 16) | (Channel(g) << 8) | Channel(r);
}

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface::GRC
