#pragma once

namespace YORB::Ulka::Engine::Dw::Fixture {

// Every includer would inherit this name.
namespace R = YORB::Ulka::Engine::Dw::Renderer;

struct Aliased {};

}  // namespace YORB::Ulka::Engine::Dw::Fixture
