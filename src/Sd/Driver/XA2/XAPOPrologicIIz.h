#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/XAudio2/Xapo.h"

namespace YORB::Ulka::Engine::Sd::Driver::XA2 {

// The surround encoder on the mastering voice: passes the first output-count
// channels of the 8-channel mix through and, while enabled, folds channels 6
// and 7 into the rear pair (4 and 5) one block later, through two delay
// lines. The lines hold the largest block the engine announces in
// LockForProcess, so each block's rear pair gets the previous block's 6 and 7
// at any rate.
class XAPOPrologicIIz final : public Platform::XAudio2::CXAPOBase {
 public:
  using UINT32 = Platform::XAudio2::UINT32;
  using HRESULT = Platform::HRESULT;

  static const Platform::CLSID kClassId;
  // Weights of the delayed channels 6 (A) and 7 (B) in the rear pair.
  static constexpr float kMainWeight = 0.87f;
  static constexpr float kCrossWeight = 0.49f;
  // The line length before the first lock: one 10 ms block at 44100 Hz.
  static constexpr UINT32 kDefaultDelayFrames = 441;
  static constexpr UINT32 kLeftRearChannel = 4;
  static constexpr UINT32 kRightRearChannel = 5;
  static constexpr UINT32 kFoldedLeftChannel = 6;
  static constexpr UINT32 kFoldedRightChannel = 7;

  // An effect with one reference, as the master bus's encoder creator makes it.
  static Platform::IUnknown* Create();

  XAPOPrologicIIz();

  HRESULT Initialize(const void* data, UINT32 dataBytes) override;
  void Reset() override;
  HRESULT LockForProcess(UINT32 inputCount,
                         const Platform::XAudio2::XAPO_LOCKFORPROCESS_BUFFER_PARAMETERS* inputs,
                         UINT32 outputCount,
                         const Platform::XAudio2::XAPO_LOCKFORPROCESS_BUFFER_PARAMETERS* outputs) override;
  void Process(UINT32 inputCount, const Platform::XAudio2::XAPO_PROCESS_BUFFER_PARAMETERS* inputs,
               UINT32 outputCount, Platform::XAudio2::XAPO_PROCESS_BUFFER_PARAMETERS* outputs,
               Platform::BOOL isEnabled) override;
  UINT32 CalcInputFrames(UINT32 outputFrameCount) override { return outputFrameCount; }
  UINT32 CalcOutputFrames(UINT32 inputFrameCount) override { return inputFrameCount; }

  UINT32 GetDelayFrames() const { return delayFrames_; }

 private:
  ~XAPOPrologicIIz() override;
  // Replaces both lines by zeroed ones of frames samples; false when the
  // memory is not there (the old lines stay).
  bool AllocateLines(UINT32 frames);
  void FreeLines();
  // Drops the oldest frames samples of both lines and moves the rest forward.
  void ShiftLines(std::uint32_t frames);
  // Frames of 32-bit floats (strides in floats), and any other sample size.
  void ProcessFloat(const float* in, float* out, std::uint32_t frames, std::uint32_t inStride,
                    std::uint32_t outStride, bool fold);
  template <std::uint32_t kInStride, std::uint32_t kOutStride>
  void FoldFloat(const float* in, float* out, std::uint32_t frames, std::uint32_t inStride,
                 std::uint32_t outStride, bool fold);
  void ProcessBytes(const std::byte* in, std::byte* out, std::uint32_t frames, std::uint32_t sampleBytes,
                    std::uint32_t inputAlign, std::uint32_t outputAlign, bool fold);

  Platform::XAudio2::WAVEFORMATEX inputFormat_{};
  Platform::XAudio2::WAVEFORMATEX outputFormat_{};
  UINT32 delayFrames_ = 0;
  float* lineA_ = nullptr;
  float* lineB_ = nullptr;
};

}  // namespace YORB::Ulka::Engine::Sd::Driver::XA2
