#pragma once

// What a character or an effect holds to learn how many pixels of a box are
// visible: a boundary and a result, -1 from a request until a pass has drawn
// the box and the device has answered (one or more frames later). A handle
// must be destroyed before its boundary; destroying it cancels what is
// pending or in flight for it.

#include <cstdint>

namespace Application::Scene::Query {

class OcclusionBoundary;
class OcclusionQuerySystem;

class QueryHandle {
 public:
  static constexpr std::int32_t kNoResult = -1;

  explicit QueryHandle(OcclusionQuerySystem& system);
  virtual ~QueryHandle();
  QueryHandle(const QueryHandle&) = delete;
  QueryHandle& operator=(const QueryHandle&) = delete;

  void SetBoundary(const OcclusionBoundary* boundary) { boundary_ = boundary; }
  const OcclusionBoundary* GetBoundary() const { return boundary_; }
  std::int32_t GetResult() const { return result_; }
  // Result -1 and the handle joins the pending list (twice when asked twice
  // before the next pass).
  void Request();

 protected:
  void SetResult(std::int32_t result) { result_ = result; }

 private:
  OcclusionQuerySystem& system_;
  std::int32_t result_ = kNoResult;
  const OcclusionBoundary* boundary_ = nullptr;
};

class OcclusionQueryHandle : public QueryHandle {
 public:
  explicit OcclusionQueryHandle(OcclusionQuerySystem& system);
  // The visible pixel count becomes the result.
  virtual void ReceiveResult(std::uint32_t pixels);
};

}  // namespace Application::Scene::Query
