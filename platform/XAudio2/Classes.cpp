#include <new>

#include "platform/XAudio2/Mixer.h"

namespace Platform::XAudio2 {

const CLSID CLSID_XAudio2 = {0x03219E78, 0x5BC3, 0x44D1, {0xB9, 0x2E, 0xF6, 0x3D, 0x89, 0xCC, 0x65, 0x26}};
const IID IID_IXAudio2 = {0x8BCF1F58, 0x9FE7, 0x4583, {0x8A, 0xC6, 0xE2, 0xAD, 0xC4, 0x65, 0xC8, 0xBB}};

namespace {

HRESULT CreateEngine(REFIID iid, void** object) {
  auto* made = new (std::nothrow) Engine();
  if (made == nullptr) return E_OUTOFMEMORY;
  const HRESULT result = made->QueryInterface(iid, object);
  made->Release();
  return result;
}

HRESULT CreateEffect(HRESULT (*make)(IUnknown**), REFIID iid, void** object) {
  IUnknown* made = nullptr;
  const HRESULT created = make(&made);
  if (Failed(created)) return created;
  const HRESULT result = made->QueryInterface(iid, object);
  made->Release();
  return result;
}

}  // namespace

void RegisterXAudio2Classes() {
  RegisterComClass(CLSID_XAudio2, &CreateEngine);
  RegisterComClass(CLSID_AudioVolumeMeter, [](REFIID iid, void** object) {
    return CreateEffect(&XAudio2CreateVolumeMeter, iid, object);
  });
  RegisterComClass(CLSID_AudioReverb,
                   [](REFIID iid, void** object) { return CreateEffect(&XAudio2CreateReverb, iid, object); });
}

HRESULT XAudio2Create(IXAudio2** engine, UINT32 flags, XAUDIO2_PROCESSOR processor) {
  if (engine == nullptr) return E_POINTER;
  *engine = nullptr;
  void* made = nullptr;
  const HRESULT created = CreateEngine(IID_IXAudio2, &made);
  if (Failed(created)) return created;
  auto* result = static_cast<IXAudio2*>(made);
  const HRESULT initialized = result->Initialize(flags, processor);
  if (Failed(initialized)) {
    result->Release();
    return initialized;
  }
  *engine = result;
  return S_OK;
}

}  // namespace Platform::XAudio2
