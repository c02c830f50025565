#pragma once

#include <vector>

#include "platform/DirectShow/DirectShowInterfaces.h"
#include "platform/DirectShow/FilterGraph.h"

namespace Platform::DirectShow {

// The filter graph object (CLSID_FilterGraph): filters are added to it, a
// file is rendered through them, and the graph is run, paused, stopped and
// sought through its control and seeking faces.
class GraphBuilder final : public IGraphBuilder,
                           public IMediaControl,
                           public IMediaSeeking,
                           public IGraphPacing {
 public:
  GraphBuilder() = default;
  GraphBuilder(const GraphBuilder&) = delete;
  GraphBuilder& operator=(const GraphBuilder&) = delete;

  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;

  HRESULT AddFilter(IBaseFilter* filter, const char16_t* name) override;
  // A file without a video stream, or without a renderer filter to take its
  // pictures, is refused.
  HRESULT RenderFile(const char16_t* file, const char16_t* playList) override;

  HRESULT Run() override;
  HRESULT Pause() override;
  HRESULT Stop() override;

  HRESULT GetPositions(LONGLONG* current, LONGLONG* stop) override;
  HRESULT SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG* stop, DWORD stopFlags) override;

  HRESULT SetPacing(bool paced) override;
  bool IsEndOfStream() const { return graph_.IsEndOfStream(); }

 private:
  ~GraphBuilder() override;

  std::atomic<ULONG> references_{1};
  std::vector<IBaseFilter*> filters_;  // one reference each
  // Declared last: its thread delivers into the filters, so it stops first.
  FilterGraph graph_;
};

}  // namespace Platform::DirectShow
