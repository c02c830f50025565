#pragma once

// Occlusion and event queries. Both are managed resources: their Direct3D
// queries are dropped before a device reset and made again after it.

#include <cstdint>

#include "src/Dw/Device/ManagedResource.h"

namespace Platform::D3D9 {
class IDirect3DQuery9;
}

namespace YORB::Ulka::Engine::Dw::RenderInterface {

struct OcclusionQueryHolder;

class OcclusionQuery : public D3d9::ManagedResource {
 public:
  static OcclusionQuery* Create();
  ~OcclusionQuery() override;

  void Restore() override;
  void Invalidate() override;

  void Begin();
  void End();
  // The back end polls the query; count = the published visible-pixel count;
  // true once the result is published.
  bool GetResult(std::uint32_t& count);

  OcclusionQueryHolder* GetHolder() const { return holder_; }

 private:
  OcclusionQuery();
  OcclusionQueryHolder* holder_ = nullptr;
};

class EventQuery : public D3d9::ManagedResource {
 public:
  static EventQuery* Create();
  ~EventQuery() override;

  void Restore() override;
  void Invalidate() override;

  // The back end issues the query's end marker.
  void Issue();
  // The back end waits until the device has passed the marker.
  bool Wait();

  Platform::D3D9::IDirect3DQuery9* GetQuery() const { return query_; }

 private:
  EventQuery();
  Platform::D3D9::IDirect3DQuery9* query_ = nullptr;
};

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
