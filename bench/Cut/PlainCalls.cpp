#include "bench/Cut/PlainCalls.h"

namespace CutBench {
namespace {

class Call : public ICall {
 public:
  void Idle(std::int32_t step) override { time_ += step; }

 private:
  std::int64_t time_ = 0;
};

}  // namespace

std::unique_ptr<ICall> MakeCall() {
  return std::make_unique<Call>();
}

}  // namespace CutBench
