#pragma once

// The application object's interface as the shell uses it.

#include "Application/Misc/SystemConfig.h"
#include "Application/Misc/WindowRecord.h"
#include "yorb/Login/YorbIdAuthentication.h"

namespace Application {

class ITalmere {
 public:
  // Creates the application's modules; false ends the run silently.
  virtual bool Initialize(const Misc::WindowRecord& window, Misc::SystemConfig& config,
                          Yorb::Login::YorbIdAuthentication& login) = 0;
  // One main tick; false ends the program's main loop.
  virtual bool Update() = 0;
  // Module teardown; safe on a partly initialised object.
  virtual void Finalize() = 0;
  virtual ~ITalmere() = default;
};

}  // namespace Application
