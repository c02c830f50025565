#include "platform/DirectShow/GraphBuilder.h"

#include "platform/DirectShow/VideoMixingRenderer9.h"
#include "platform/Kernel/TextConversion.h"

namespace Platform::DirectShow {

GraphBuilder::~GraphBuilder() {
  graph_.Close();
  for (IBaseFilter* filter : filters_) filter->Release();
}

HRESULT GraphBuilder::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IGraphBuilder) {
    *object = static_cast<IGraphBuilder*>(this);
  } else if (iid == IID_IMediaControl) {
    *object = static_cast<IMediaControl*>(this);
  } else if (iid == IID_IMediaSeeking) {
    *object = static_cast<IMediaSeeking*>(this);
  } else if (iid == IID_IGraphPacing) {
    *object = static_cast<IGraphPacing*>(this);
  } else {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

ULONG GraphBuilder::AddRef() {
  return ++references_;
}

ULONG GraphBuilder::Release() {
  const ULONG left = --references_;
  if (left == 0) delete this;
  return left;
}

HRESULT GraphBuilder::AddFilter(IBaseFilter* filter, const char16_t*) {
  if (filter == nullptr) return E_POINTER;
  filter->AddRef();
  filters_.push_back(filter);
  return S_OK;
}

HRESULT GraphBuilder::RenderFile(const char16_t* file, const char16_t*) {
  if (file == nullptr) return E_POINTER;
  // The renderer is the one filter of this stand-in that takes pictures.
  IFrameSink* sink = nullptr;
  for (IBaseFilter* filter : filters_) {
    if (auto* renderer = dynamic_cast<VideoMixingRenderer9*>(filter)) sink = renderer;
  }
  if (sink == nullptr) return VFW_E_NOT_FOUND;
  graph_.SetFrameSink(sink);
  return graph_.RenderFile(Utf16ToUtf8(file));
}

HRESULT GraphBuilder::Run() {
  return graph_.Run();
}

HRESULT GraphBuilder::Pause() {
  return graph_.Pause();
}

HRESULT GraphBuilder::Stop() {
  return graph_.Stop();
}

HRESULT GraphBuilder::GetPositions(LONGLONG* current, LONGLONG* stop) {
  const HRESULT result = graph_.GetPositions(current, stop);
  // A file that does not tell its length ends with its stream: from then on
  // the stop position is where it ended.
  if (Succeeded(result) && *stop <= 0 && graph_.IsEndOfStream()) *stop = *current;
  return result;
}

HRESULT GraphBuilder::SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG*, DWORD) {
  if ((currentFlags & AM_SEEKING_AbsolutePositioning) == 0) return S_OK;
  if (current == nullptr) return E_POINTER;
  return graph_.SetPositions(*current);
}

HRESULT GraphBuilder::SetPacing(bool paced) {
  graph_.SetPacing(paced);
  return S_OK;
}

}  // namespace Platform::DirectShow
