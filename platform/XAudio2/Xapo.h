#pragma once

// Audio effects (XAPO): the interfaces the engine drives and CXAPOBase, the
// base class custom effects derive from (COM plumbing, format checks and the
// lock bookkeeping).
//
// Rule of this engine: LockForProcess tells an effect the largest block it
// will ever be given (MaxFrameCount, 10 ms at the voice's rate: 441 frames at
// 44100 Hz, 480 at 48000 Hz), and Process is never called with more frames.

#include <atomic>

#include "platform/XAudio2/AudioFormat.h"

namespace Platform::XAudio2 {

extern const IID IID_IXAPO;
extern const IID IID_IXAPOParameters;

constexpr UINT32 XAPO_REGISTRATION_STRING_LENGTH = 256;
constexpr UINT32 XAPO_FLAG_CHANNELS_MUST_MATCH = 0x1;
constexpr UINT32 XAPO_FLAG_FRAMERATE_MUST_MATCH = 0x2;
constexpr UINT32 XAPO_FLAG_BITSPERSAMPLE_MUST_MATCH = 0x4;
constexpr UINT32 XAPO_FLAG_BUFFERCOUNT_MUST_MATCH = 0x8;
constexpr UINT32 XAPO_FLAG_INPLACE_SUPPORTED = 0x10;
constexpr UINT32 XAPO_FLAG_INPLACE_REQUIRED = 0x20;
constexpr UINT32 XAPO_MIN_CHANNELS = 1;
constexpr UINT32 XAPO_MAX_CHANNELS = 64;
constexpr UINT32 XAPO_MIN_FRAMERATE = 1000;
constexpr UINT32 XAPO_MAX_FRAMERATE = 200000;
constexpr HRESULT XAPO_E_FORMAT_UNSUPPORTED = MakeHresult(0x88970001u);

struct XAPO_REGISTRATION_PROPERTIES {
  CLSID clsid;
  char16_t FriendlyName[XAPO_REGISTRATION_STRING_LENGTH] = {};
  char16_t CopyrightInfo[XAPO_REGISTRATION_STRING_LENGTH] = {};
  UINT32 MajorVersion = 0;
  UINT32 MinorVersion = 0;
  UINT32 Flags = 0;
  UINT32 MinInputBufferCount = 0;
  UINT32 MaxInputBufferCount = 0;
  UINT32 MinOutputBufferCount = 0;
  UINT32 MaxOutputBufferCount = 0;
};

struct XAPO_LOCKFORPROCESS_BUFFER_PARAMETERS {
  const WAVEFORMATEX* pFormat = nullptr;
  UINT32 MaxFrameCount = 0;
};

enum XAPO_BUFFER_FLAGS : UINT32 { XAPO_BUFFER_SILENT = 0, XAPO_BUFFER_VALID = 1 };

// Buffers hold interleaved 32-bit float frames.
struct XAPO_PROCESS_BUFFER_PARAMETERS {
  void* pBuffer = nullptr;
  XAPO_BUFFER_FLAGS BufferFlags = XAPO_BUFFER_SILENT;
  UINT32 ValidFrameCount = 0;
};

class IXAPO : public IUnknown {
 public:
  virtual HRESULT GetRegistrationProperties(XAPO_REGISTRATION_PROPERTIES** properties) = 0;
  virtual HRESULT IsInputFormatSupported(const WAVEFORMATEX* outputFormat,
                                         const WAVEFORMATEX* requestedInputFormat,
                                         WAVEFORMATEX** supportedInputFormat) = 0;
  virtual HRESULT IsOutputFormatSupported(const WAVEFORMATEX* inputFormat,
                                          const WAVEFORMATEX* requestedOutputFormat,
                                          WAVEFORMATEX** supportedOutputFormat) = 0;
  virtual HRESULT Initialize(const void* data, UINT32 dataBytes) = 0;
  virtual void Reset() = 0;
  virtual HRESULT LockForProcess(UINT32 inputCount, const XAPO_LOCKFORPROCESS_BUFFER_PARAMETERS* inputs,
                                 UINT32 outputCount,
                                 const XAPO_LOCKFORPROCESS_BUFFER_PARAMETERS* outputs) = 0;
  virtual void UnlockForProcess() = 0;
  virtual void Process(UINT32 inputCount, const XAPO_PROCESS_BUFFER_PARAMETERS* inputs, UINT32 outputCount,
                       XAPO_PROCESS_BUFFER_PARAMETERS* outputs, BOOL isEnabled) = 0;
  virtual UINT32 CalcInputFrames(UINT32 outputFrameCount) = 0;
  virtual UINT32 CalcOutputFrames(UINT32 inputFrameCount) = 0;
};

class IXAPOParameters : public IUnknown {
 public:
  virtual void SetParameters(const void* parameters, UINT32 parametersBytes) = 0;
  virtual void GetParameters(void* parameters, UINT32 parametersBytes) = 0;
};

// The base of custom effects: reference counting (interlocked, deletes
// itself at zero), QueryInterface for IXAPO and IUnknown, the registration
// properties handed in, float-format checks following their flags, and the
// lock state. Derived classes override Process and whatever else they need,
// calling the base's LockForProcess when they override it.
class CXAPOBase : public IXAPO {
 public:
  explicit CXAPOBase(const XAPO_REGISTRATION_PROPERTIES* properties);
  CXAPOBase(const CXAPOBase&) = delete;
  CXAPOBase& operator=(const CXAPOBase&) = delete;

  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;

  HRESULT GetRegistrationProperties(XAPO_REGISTRATION_PROPERTIES** properties) override;
  HRESULT IsInputFormatSupported(const WAVEFORMATEX* outputFormat, const WAVEFORMATEX* requestedInputFormat,
                                 WAVEFORMATEX** supportedInputFormat) override;
  HRESULT IsOutputFormatSupported(const WAVEFORMATEX* inputFormat, const WAVEFORMATEX* requestedOutputFormat,
                                  WAVEFORMATEX** supportedOutputFormat) override;
  HRESULT Initialize(const void* data, UINT32 dataBytes) override;
  void Reset() override;
  HRESULT LockForProcess(UINT32 inputCount, const XAPO_LOCKFORPROCESS_BUFFER_PARAMETERS* inputs,
                         UINT32 outputCount, const XAPO_LOCKFORPROCESS_BUFFER_PARAMETERS* outputs) override;
  void UnlockForProcess() override;
  UINT32 CalcInputFrames(UINT32 outputFrameCount) override;
  UINT32 CalcOutputFrames(UINT32 inputFrameCount) override;

 protected:
  virtual ~CXAPOBase() = default;

  bool IsLocked() const { return locked_; }
  // The largest frame count Process will be given, from LockForProcess.
  UINT32 GetMaxFrameCount() const { return maxFrameCount_; }
  const XAPO_REGISTRATION_PROPERTIES& GetRegistrationPropertiesInternal() const { return properties_; }
  // Copies the input to the output when they are different buffers (the
  // channel counts may differ: the common channels are copied, others zeroed).
  static void ProcessThru(const void* input, float* output, UINT32 frames, UINT32 inputChannels,
                          UINT32 outputChannels, bool mixWithOutput);

 private:
  XAPO_REGISTRATION_PROPERTIES properties_;
  std::atomic<ULONG> references_{1};
  bool locked_ = false;
  UINT32 maxFrameCount_ = 0;
};

}  // namespace Platform::XAudio2
