#pragma once

// The pair {instance, main window} that the shell hands as one unit to the
// application object, the input devices and the login object.

#include "yorb/Login/YorbIdAuthentication.h"

namespace Application::Misc {

using WindowRecord = Yorb::Login::OwnerWindowRecord;

}  // namespace Application::Misc
