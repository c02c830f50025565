#pragma once

#include <string>

namespace YORB::Ulka::Engine::Dw::Fixture {

using namespace std;

struct Directed {
  string name;
};

}  // namespace YORB::Ulka::Engine::Dw::Fixture
