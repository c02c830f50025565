#include <algorithm>
#include <cstring>

#include "platform/XAudio2/Xapo.h"

namespace Platform::XAudio2 {

const IID IID_IXAPO = {0xA90BC001, 0xE897, 0xE897, {0x55, 0xE4, 0x9E, 0x47, 0x00, 0x00, 0x00, 0x00}};
const IID IID_IXAPOParameters = {
    0xA90BC001, 0xE897, 0xE897, {0x55, 0xE4, 0x9E, 0x47, 0x00, 0x00, 0x00, 0x01}};

namespace {

bool IsFloatFormat(const WAVEFORMATEX* format) {
  return format != nullptr && format->wFormatTag == WAVE_FORMAT_IEEE_FLOAT && format->wBitsPerSample == 32 &&
         format->nChannels >= XAPO_MIN_CHANNELS && format->nChannels <= XAPO_MAX_CHANNELS &&
         format->nSamplesPerSec >= XAPO_MIN_FRAMERATE && format->nSamplesPerSec <= XAPO_MAX_FRAMERATE;
}

}  // namespace

CXAPOBase::CXAPOBase(const XAPO_REGISTRATION_PROPERTIES* properties) {
  if (properties != nullptr) properties_ = *properties;
}

HRESULT CXAPOBase::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  if (iid == IID_IXAPO || iid == IID_IUnknown) {
    *object = static_cast<IXAPO*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG CXAPOBase::AddRef() {
  return ++references_;
}

ULONG CXAPOBase::Release() {
  const ULONG left = --references_;
  if (left == 0) delete this;
  return left;
}

HRESULT CXAPOBase::GetRegistrationProperties(XAPO_REGISTRATION_PROPERTIES** properties) {
  if (properties == nullptr) return E_POINTER;
  auto* copy =
      static_cast<XAPO_REGISTRATION_PROPERTIES*>(CoTaskMemAlloc(sizeof(XAPO_REGISTRATION_PROPERTIES)));
  if (copy == nullptr) return E_OUTOFMEMORY;
  std::memcpy(static_cast<void*>(copy), &properties_, sizeof properties_);
  *properties = copy;
  return S_OK;
}

HRESULT CXAPOBase::IsInputFormatSupported(const WAVEFORMATEX* outputFormat,
                                          const WAVEFORMATEX* requestedInputFormat,
                                          WAVEFORMATEX** supportedInputFormat) {
  if (supportedInputFormat != nullptr) *supportedInputFormat = nullptr;
  if (!IsFloatFormat(requestedInputFormat)) return XAPO_E_FORMAT_UNSUPPORTED;
  if (outputFormat != nullptr) {
    if ((properties_.Flags & XAPO_FLAG_CHANNELS_MUST_MATCH) != 0 &&
        outputFormat->nChannels != requestedInputFormat->nChannels) {
      return XAPO_E_FORMAT_UNSUPPORTED;
    }
    if ((properties_.Flags & XAPO_FLAG_FRAMERATE_MUST_MATCH) != 0 &&
        outputFormat->nSamplesPerSec != requestedInputFormat->nSamplesPerSec) {
      return XAPO_E_FORMAT_UNSUPPORTED;
    }
  }
  return S_OK;
}

HRESULT CXAPOBase::IsOutputFormatSupported(const WAVEFORMATEX* inputFormat,
                                           const WAVEFORMATEX* requestedOutputFormat,
                                           WAVEFORMATEX** supportedOutputFormat) {
  return IsInputFormatSupported(requestedOutputFormat, inputFormat, supportedOutputFormat) == S_OK &&
                 IsFloatFormat(requestedOutputFormat)
             ? S_OK
             : XAPO_E_FORMAT_UNSUPPORTED;
}

HRESULT CXAPOBase::Initialize(const void*, UINT32) {
  return S_OK;
}

void CXAPOBase::Reset() {}

HRESULT CXAPOBase::LockForProcess(UINT32 inputCount, const XAPO_LOCKFORPROCESS_BUFFER_PARAMETERS* inputs,
                                  UINT32 outputCount, const XAPO_LOCKFORPROCESS_BUFFER_PARAMETERS* outputs) {
  if (locked_) return XAPO_E_FORMAT_UNSUPPORTED;
  if (inputCount != 1 || outputCount != 1 || inputs == nullptr || outputs == nullptr) return E_INVALIDARG;
  if (IsOutputFormatSupported(inputs->pFormat, outputs->pFormat, nullptr) != S_OK)
    return XAPO_E_FORMAT_UNSUPPORTED;
  if (inputs->MaxFrameCount == 0 || inputs->MaxFrameCount != outputs->MaxFrameCount) return E_INVALIDARG;
  maxFrameCount_ = inputs->MaxFrameCount;
  locked_ = true;
  return S_OK;
}

void CXAPOBase::UnlockForProcess() {
  locked_ = false;
}

UINT32 CXAPOBase::CalcInputFrames(UINT32 outputFrameCount) {
  return outputFrameCount;
}

UINT32 CXAPOBase::CalcOutputFrames(UINT32 inputFrameCount) {
  return inputFrameCount;
}

void CXAPOBase::ProcessThru(const void* input, float* output, UINT32 frames, UINT32 inputChannels,
                            UINT32 outputChannels, bool mixWithOutput) {
  const auto* in = static_cast<const float*>(input);
  for (UINT32 i = 0; i < frames; ++i) {
    for (UINT32 c = 0; c < outputChannels; ++c) {
      const float value = c < inputChannels ? in[static_cast<std::size_t>(i) * inputChannels + c] : 0.0f;
      float& out = output[static_cast<std::size_t>(i) * outputChannels + c];
      out = mixWithOutput ? out + value : value;
    }
  }
}

}  // namespace Platform::XAudio2
