#pragma once

#include <cstdint>
#include <string>

#include "support/ResourceTestFiles.h"

namespace Application::Misc::UserFileTest {

using ResourceTest::UserRoot;

// Three rounds a pump: a configuration load's completion queues more work.
class Files : public ResourceTest::Files {
 public:
  Files() : ResourceTest::Files(3) {}
};

// The scrambled form of a text, as SimpleString writes it: the marker and
// every byte combined with the key.
inline std::string Scramble(const std::string& text) {
  std::string out(1, static_cast<char>(0xFF));
  for (char c : text) out.push_back(static_cast<char>(static_cast<std::uint8_t>(c) ^ 0x5C));
  return out;
}

}  // namespace Application::Misc::UserFileTest
