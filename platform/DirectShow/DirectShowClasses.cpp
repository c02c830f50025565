#include <new>

#include "platform/DirectShow/DirectShowInterfaces.h"
#include "platform/DirectShow/GraphBuilder.h"
#include "platform/DirectShow/VideoMixingRenderer9.h"

namespace Platform::DirectShow {

const CLSID CLSID_FilterGraph = {
    0xE436EBB3, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
const CLSID CLSID_VideoMixingRenderer9 = {
    0x51B4ABF3, 0x748F, 0x4E3B, {0xA2, 0x76, 0xC8, 0x28, 0x33, 0x0E, 0x92, 0x6A}};

// The stand-in's interface ids: one family, told apart by the last byte.
namespace {
constexpr GUID StandInIid(std::uint8_t which) {
  return GUID{0x436F7276, 0x6E65, 0x4453, {0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, which}};
}
}  // namespace

const IID IID_IBaseFilter = StandInIid(1);
const IID IID_IGraphBuilder = StandInIid(2);
const IID IID_IMediaControl = StandInIid(3);
const IID IID_IMediaSeeking = StandInIid(4);
const IID IID_IVMRFilterConfig9 = StandInIid(5);
const IID IID_IVMRSurfaceAllocatorNotify9 = StandInIid(6);
const IID IID_IVMRSurfaceAllocator9 = StandInIid(7);
const IID IID_IVMRImagePresenter9 = StandInIid(8);
const IID IID_IGraphPacing = StandInIid(9);

namespace {

template <typename Object>
HRESULT CreateAndQuery(REFIID iid, void** object) {
  auto* made = new (std::nothrow) Object();
  if (made == nullptr) return E_OUTOFMEMORY;
  const HRESULT result = made->QueryInterface(iid, object);
  made->Release();  // the interface asked for holds the one reference left
  return result;
}

}  // namespace

void RegisterDirectShowClasses() {
  RegisterComClass(CLSID_FilterGraph, &CreateAndQuery<GraphBuilder>);
  RegisterComClass(CLSID_VideoMixingRenderer9, &CreateAndQuery<VideoMixingRenderer9>);
}

}  // namespace Platform::DirectShow
