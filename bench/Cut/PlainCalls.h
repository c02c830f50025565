#pragma once

#include <cstdint>
#include <memory>

namespace CutBench {

// The reference's call target. Its one kind is built in another translation
// unit, as clip kinds are, so that the compiler cannot see through the call
// (with the kind in view it turns the whole loop into inlined adds).
class ICall {
 public:
  virtual ~ICall() = default;
  virtual void Idle(std::int32_t step) = 0;
};

std::unique_ptr<ICall> MakeCall();

}  // namespace CutBench
