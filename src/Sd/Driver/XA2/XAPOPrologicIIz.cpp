#include "src/Sd/Driver/XA2/XAPOPrologicIIz.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>

namespace YORB::Ulka::Engine::Sd::Driver::XA2 {

namespace {

namespace XAudio2 = Platform::XAudio2;

constexpr char16_t kFriendlyName[] = u"PrologicIIzAPO";
constexpr char16_t kInformation[] = u"Folds the side pair of an 8-channel mix into the rear pair of 5.1";
constexpr std::uint32_t kMajorVersion = 1;
constexpr std::uint32_t kMinorVersion = 0;
constexpr std::uint32_t kBitsPerByte = 8;

const XAudio2::XAPO_REGISTRATION_PROPERTIES* Registration() {
  static const XAudio2::XAPO_REGISTRATION_PROPERTIES properties = [] {
    XAudio2::XAPO_REGISTRATION_PROPERTIES made;
    made.clsid = XAPOPrologicIIz::kClassId;
    std::copy(std::begin(kFriendlyName), std::end(kFriendlyName), made.FriendlyName);
    std::copy(std::begin(kInformation), std::end(kInformation), made.CopyrightInfo);
    made.MajorVersion = kMajorVersion;
    made.MinorVersion = kMinorVersion;
    made.Flags = XAudio2::XAPO_FLAG_FRAMERATE_MUST_MATCH | XAudio2::XAPO_FLAG_BITSPERSAMPLE_MUST_MATCH |
                 XAudio2::XAPO_FLAG_BUFFERCOUNT_MUST_MATCH;
    made.MinInputBufferCount = made.MaxInputBufferCount = 1;
    made.MinOutputBufferCount = made.MaxOutputBufferCount = 1;
    return made;
  }();
  return &properties;
}

float ReadSample(const std::byte* frame, std::uint32_t channel, std::uint32_t sampleBytes) {
  float value;
  std::memcpy(&value, frame + static_cast<std::size_t>(channel) * sampleBytes, sizeof value);
  return value;
}

void WriteSample(std::byte* frame, std::uint32_t channel, std::uint32_t sampleBytes, float value) {
  std::memcpy(frame + static_cast<std::size_t>(channel) * sampleBytes, &value, sizeof value);
}

}  // namespace

const Platform::CLSID XAPOPrologicIIz::kClassId = {
    0xDE2779CF, 0x4780, 0x46FC, {0xA5, 0xFE, 0x18, 0x50, 0x54, 0x2D, 0x9C, 0x7B}};

Platform::IUnknown* XAPOPrologicIIz::Create() {
  auto* effect = new (std::nothrow) XAPOPrologicIIz();
  if (effect == nullptr) return nullptr;
  if (effect->lineA_ == nullptr) {
    effect->Release();
    return nullptr;
  }
  return static_cast<XAudio2::IXAPO*>(effect);
}

XAPOPrologicIIz::XAPOPrologicIIz() : CXAPOBase(Registration()) {
  AllocateLines(kDefaultDelayFrames);
}

XAPOPrologicIIz::~XAPOPrologicIIz() {
  FreeLines();
}

bool XAPOPrologicIIz::AllocateLines(UINT32 frames) {
  const std::size_t bytes = static_cast<std::size_t>(frames) * sizeof(float);
  auto* a = static_cast<float*>(Platform::CoTaskMemAlloc(bytes));
  auto* b = static_cast<float*>(Platform::CoTaskMemAlloc(bytes));
  if (a == nullptr || b == nullptr) {
    Platform::CoTaskMemFree(a);
    Platform::CoTaskMemFree(b);
    return false;
  }
  std::fill_n(a, frames, 0.0f);
  std::fill_n(b, frames, 0.0f);
  FreeLines();
  lineA_ = a;
  lineB_ = b;
  delayFrames_ = frames;
  return true;
}

void XAPOPrologicIIz::FreeLines() {
  Platform::CoTaskMemFree(lineA_);
  Platform::CoTaskMemFree(lineB_);
  lineA_ = nullptr;
  lineB_ = nullptr;
  delayFrames_ = 0;
}

XAPOPrologicIIz::HRESULT XAPOPrologicIIz::Initialize(const void*, UINT32) {
  return Platform::S_OK;
}

void XAPOPrologicIIz::Reset() {}

XAPOPrologicIIz::HRESULT XAPOPrologicIIz::LockForProcess(
    UINT32 inputCount, const XAudio2::XAPO_LOCKFORPROCESS_BUFFER_PARAMETERS* inputs, UINT32 outputCount,
    const XAudio2::XAPO_LOCKFORPROCESS_BUFFER_PARAMETERS* outputs) {
  if (inputs != nullptr && inputs->pFormat != nullptr) inputFormat_ = *inputs->pFormat;
  if (outputs != nullptr && outputs->pFormat != nullptr) outputFormat_ = *outputs->pFormat;
  const HRESULT result = CXAPOBase::LockForProcess(inputCount, inputs, outputCount, outputs);
  if (Platform::Failed(result)) return result;
  // Process allocates nothing: the lines take the largest block now.
  if (GetMaxFrameCount() != delayFrames_ && !AllocateLines(GetMaxFrameCount())) {
    UnlockForProcess();
    return Platform::E_OUTOFMEMORY;
  }
  return result;
}

void XAPOPrologicIIz::ShiftLines(std::uint32_t frames) {
  const std::uint32_t kept = delayFrames_ - frames;
  std::memmove(lineA_, lineA_ + frames, static_cast<std::size_t>(kept) * sizeof(float));
  std::memmove(lineB_, lineB_ + frames, static_cast<std::size_t>(kept) * sizeof(float));
}

template <std::uint32_t kInStride, std::uint32_t kOutStride>
void XAPOPrologicIIz::FoldFloat(const float* in, float* out, std::uint32_t frames, std::uint32_t inStride,
                                std::uint32_t outStride, bool fold) {
  // Fixed strides (the mastering voice's 8 in, 6 out) let the copy unroll;
  // 0 means the stride given.
  const std::uint32_t inStep = kInStride != 0 ? kInStride : inStride;
  const std::uint32_t outStep = kOutStride != 0 ? kOutStride : outStride;
  const std::uint32_t common = std::min(inStep, outStep);
  if (!fold) {
    for (std::uint32_t i = 0; i < frames; ++i) {
      const float* inFrame = in + static_cast<std::size_t>(i) * inStep;
      float* outFrame = out + static_cast<std::size_t>(i) * outStep;
      for (std::uint32_t c = 0; c < common; ++c) outFrame[c] = inFrame[c];
    }
    return;
  }
  const float* lineA = lineA_;
  const float* lineB = lineB_;
  for (std::uint32_t i = 0; i < frames; ++i) {
    const float* inFrame = in + static_cast<std::size_t>(i) * inStep;
    float* outFrame = out + static_cast<std::size_t>(i) * outStep;
    for (std::uint32_t c = 0; c < common; ++c) outFrame[c] = inFrame[c];
    const float a = lineA[i];
    const float b = lineB[i];
    outFrame[kLeftRearChannel] = outFrame[kLeftRearChannel] - kMainWeight * a - kCrossWeight * b;
    outFrame[kRightRearChannel] = outFrame[kRightRearChannel] + kMainWeight * b + kCrossWeight * a;
  }
  ShiftLines(frames);
  const std::uint32_t kept = delayFrames_ - frames;
  for (std::uint32_t i = 0; i < frames; ++i) {
    const float* inFrame = in + static_cast<std::size_t>(i) * inStep;
    lineA_[kept + i] = inFrame[kFoldedLeftChannel];
    lineB_[kept + i] = inFrame[kFoldedRightChannel];
  }
}

void XAPOPrologicIIz::ProcessFloat(const float* in, float* out, std::uint32_t frames, std::uint32_t inStride,
                                   std::uint32_t outStride, bool fold) {
  constexpr std::uint32_t kMixChannels = 8;
  constexpr std::uint32_t kSurroundChannels = 6;
  if (inStride == kMixChannels && outStride == kSurroundChannels) {
    FoldFloat<kMixChannels, kSurroundChannels>(in, out, frames, inStride, outStride, fold);
  } else {
    FoldFloat<0, 0>(in, out, frames, inStride, outStride, fold);
  }
}

void XAPOPrologicIIz::ProcessBytes(const std::byte* in, std::byte* out, std::uint32_t frames,
                                   std::uint32_t sampleBytes, std::uint32_t inputAlign,
                                   std::uint32_t outputAlign, bool fold) {
  for (std::uint32_t i = 0; i < frames; ++i) {
    const std::byte* inFrame = in + static_cast<std::size_t>(i) * inputAlign;
    std::byte* outFrame = out + static_cast<std::size_t>(i) * outputAlign;
    std::memmove(outFrame, inFrame, std::min(inputAlign, outputAlign));
    if (!fold) continue;
    const float left = ReadSample(outFrame, kLeftRearChannel, sampleBytes) - kMainWeight * lineA_[i] -
                       kCrossWeight * lineB_[i];
    const float right = ReadSample(outFrame, kRightRearChannel, sampleBytes) + kMainWeight * lineB_[i] +
                        kCrossWeight * lineA_[i];
    WriteSample(outFrame, kLeftRearChannel, sampleBytes, left);
    WriteSample(outFrame, kRightRearChannel, sampleBytes, right);
  }
  if (!fold) return;
  ShiftLines(frames);
  const std::uint32_t kept = delayFrames_ - frames;
  for (std::uint32_t i = 0; i < frames; ++i) {
    const std::byte* inFrame = in + static_cast<std::size_t>(i) * inputAlign;
    lineA_[kept + i] = ReadSample(inFrame, kFoldedLeftChannel, sampleBytes);
    lineB_[kept + i] = ReadSample(inFrame, kFoldedRightChannel, sampleBytes);
  }
}

void XAPOPrologicIIz::Process(UINT32, const XAudio2::XAPO_PROCESS_BUFFER_PARAMETERS* inputs, UINT32,
                              XAudio2::XAPO_PROCESS_BUFFER_PARAMETERS* outputs, Platform::BOOL isEnabled) {
  if (inputs->BufferFlags == XAudio2::XAPO_BUFFER_VALID) {
    const std::uint32_t sampleBytes = inputFormat_.wBitsPerSample / kBitsPerByte;
    const std::uint32_t inputAlign = inputFormat_.nBlockAlign;
    const std::uint32_t outputAlign = outputFormat_.nBlockAlign;
    // The engine never passes more than it announced; a longer block would
    // run past the lines.
    const std::uint32_t frames = std::min(outputs->ValidFrameCount, delayFrames_);
    const bool fold = isEnabled != 0 && inputFormat_.nChannels > kFoldedRightChannel &&
                      outputFormat_.nChannels > kRightRearChannel;
    if (sampleBytes == sizeof(float) && inputAlign % sizeof(float) == 0 && outputAlign % sizeof(float) == 0) {
      ProcessFloat(static_cast<const float*>(inputs->pBuffer), static_cast<float*>(outputs->pBuffer), frames,
                   inputAlign / sizeof(float), outputAlign / sizeof(float), fold);
    } else {
      ProcessBytes(static_cast<const std::byte*>(inputs->pBuffer), static_cast<std::byte*>(outputs->pBuffer),
                   frames, sampleBytes, inputAlign, outputAlign, fold);
    }
  }
  outputs->BufferFlags = inputs->BufferFlags;
  outputs->ValidFrameCount = inputs->ValidFrameCount;
}

}  // namespace YORB::Ulka::Engine::Sd::Driver::XA2
