#pragma once

#include <cstdint>

#include "platform/XAudio2/XAudio2.h"
#include "src/Sd/Driver/XA2/Bus.h"

namespace YORB::Ulka::Engine::Sd::Driver::XA2 {

// A numbered bus on the engine: an 8-channel submix voice at the entry's
// rate whose filtered send goes to the parent bus's voice, else to the
// mastering voice. Without an engine or a mastering voice the bus has no
// voice and works on its members only.
class BusXA2 final : public Bus {
 public:
  static constexpr std::uint32_t kChannels = 8;

  BusXA2(std::int32_t number, const BusEntry& entry, BusXA2* parent = nullptr);
  ~BusXA2() override;

  Platform::XAudio2::IXAudio2SubmixVoice* GetVoice() const { return voice_; }

 private:
  Platform::XAudio2::IXAudio2SubmixVoice* voice_ = nullptr;
};

}  // namespace YORB::Ulka::Engine::Sd::Driver::XA2
