#pragma once

// A recording listener for the resource tests; the temporary data root
// (DataRoot) comes from the shared resource test files.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Component/source/Resource/Resource.h"
#include "Component/source/Resource/ResourceEvent.h"
#include "tests/support/ResourceTestFiles.h"

namespace ResourceTest {

struct Call {
  bool success;
  Component::Resource::Resource* resource;
  std::int32_t argument;
  std::string data;  // the buffer's bytes when the call came with data
};

// Records every call; answers `answer`.
class Recorder : public Component::Resource::ResourceEvent {
 public:
  bool OnRead(bool success, Component::Resource::Resource* resource, std::int32_t argument) override {
    Call call{success, resource, argument, {}};
    if (const std::uint8_t* data = resource->LockData()) {
      call.data.assign(reinterpret_cast<const char*>(data), static_cast<std::size_t>(resource->GetSize()));
      resource->UnlockData();
    }
    reads.push_back(call);
    if (onRead) onRead(call);
    return answer;
  }
  bool OnWrite(bool success, Component::Resource::Resource* resource, std::int32_t argument) override {
    writes.push_back(Call{success, resource, argument, {}});
    return success;
  }

  std::vector<Call> reads;
  std::vector<Call> writes;
  bool answer = true;
  std::function<void(const Call&)> onRead;
};

// Repeats `step` until `done` (a bound against a hang, not a timing check).
inline bool PumpUntil(const std::function<void()>& step, const std::function<bool()>& done) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!done()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace ResourceTest
