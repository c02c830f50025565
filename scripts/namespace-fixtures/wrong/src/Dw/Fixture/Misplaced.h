#pragma once

// One level short of its folder.
namespace YORB::Ulka::Engine::Dw {

struct Misplaced {};

}  // namespace YORB::Ulka::Engine::Dw
