#pragma once

#include <atomic>
#include <cstdint>

namespace Platform::D3D9 {
class IDirect3DQuery9;
}

namespace YORB::Ulka::Engine::Dw::RenderInterface {

// The result holder of an occlusion query as the back ends see it: the
// Direct3D query and two words that the back end publishes with atomic
// exchanges, the result first and the done word last.
struct OcclusionQueryHolder {
  Platform::D3D9::IDirect3DQuery9* query = nullptr;
  std::atomic<std::uint32_t>* result = &resultWord;
  std::atomic<std::uint32_t> resultWord{0};
  std::atomic<std::uint32_t>* done = &doneWord;
  std::atomic<std::uint32_t> doneWord{0};

  OcclusionQueryHolder() = default;
  OcclusionQueryHolder(const OcclusionQueryHolder&) = delete;
  OcclusionQueryHolder& operator=(const OcclusionQueryHolder&) = delete;
};

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
