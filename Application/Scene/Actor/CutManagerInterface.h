#pragma once

// What the benchmark actor needs of the scene's cut manager actor: start a cut
// scene by name, stop it, ask whether one plays, and the block counter that
// rises each time the playing cut scene enters its next block. The cut manager
// actor of the scene world implements it; tests drive the benchmark through a
// double.

#include <cstdint>

#include "Application/Scene/Actor/CutRequest.h"

namespace Application::Scene::Actor {

class CutManagerInterface {
 public:
  // Control codes.
  static constexpr std::int32_t kControlStop = 2;

  virtual ~CutManagerInterface() = default;

  // True when the load of the named cut scene was started; false when it
  // cannot start now (the caller may try again later).
  virtual bool RequestCut(const CutRequest& request) = 0;
  // Ends the cut scene: the stop is requested now and the end is reported
  // once the cut has stopped (IsPlaying turns false then). Code 2 reports
  // the end as a skip, any other code as a plain end.
  virtual void Control(std::int32_t code) = 0;
  virtual bool IsPlaying() const = 0;
  virtual std::int32_t GetBlockCount() const = 0;
  virtual void SetBlockCount(std::int32_t count) = 0;
};

}  // namespace Application::Scene::Actor
