#include "src/Util/ITargetCommunicator.h"

namespace YORB::Ulka::Util::Common {

ITargetCommunicator* GetTargetCommunicator() {
  static ITargetCommunicator communicator;
  return &communicator;
}

}  // namespace YORB::Ulka::Util::Common
