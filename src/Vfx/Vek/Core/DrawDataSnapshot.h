#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "src/Vfx/VekControl/ControlModuleDescriptor.h"

namespace YORB::Ulka::Engine::Vfx::Vek::Unit {

// What a snapshot needs of a unit of an effect's tree.
class ISnapshotUnit {
 public:
  struct Control {
    const void* node = nullptr;
    const VekControl::ControlModuleDescriptor* module = nullptr;
    const void* data = nullptr;  // the control's data; its draw data leads it
  };
  virtual ~ISnapshotUnit() = default;
  virtual bool IsDrawable() const = 0;
  virtual std::size_t GetControlCount() const = 0;
  virtual Control GetControl(std::size_t i) const = 0;
  virtual std::size_t GetChildCount() const = 0;
  virtual const ISnapshotUnit* GetChild(std::size_t i) const = 0;
};

// One control's copied draw data.
struct DrawDestructor {
  static constexpr std::uint32_t kOwnAllocation = 0x1;
  static constexpr std::uint32_t kDone = 0x2;
  std::uint32_t flags = 0;
  std::uint32_t size = 0;
  const void* control = nullptr;
  const VekControl::ControlModuleDescriptor* module = nullptr;

  std::uint8_t* Data() { return reinterpret_cast<std::uint8_t*>(this) + kHeaderSize; }
  // Calls the module's draw-data destructor with the copy, once.
  void Run();

  static const std::size_t kHeaderSize;
  static std::uint32_t RecordSize(std::uint32_t drawDataSize);
};

// One unit's records: a header, then its controls' records back to back.
struct UnitDrawDestructor {
  std::uint32_t flags = 0;
  std::uint32_t size = 0;
  const ISnapshotUnit* unit = nullptr;
  std::uint32_t controlCount = 0;

  DrawDestructor* FirstControl() {
    return reinterpret_cast<DrawDestructor*>(reinterpret_cast<std::uint8_t*>(this) + kHeaderSize);
  }
  DrawDestructor* NextControl(DrawDestructor* c) {
    return reinterpret_cast<DrawDestructor*>(reinterpret_cast<std::uint8_t*>(c) + c->size);
  }
  static const std::size_t kHeaderSize;
  static std::uint32_t RecordSize(const ISnapshotUnit& unit);
};

// Bytes a block needs for the drawable part of these root units' trees.
std::size_t SnapshotSize(const std::vector<const ISnapshotUnit*>& roots);

// A snapshot built in one caller-supplied block (the manager's temporary
// buffer). Complete only when every drawable unit fitted.
class DrawDestructorBlock {
 public:
  DrawDestructorBlock(const std::vector<const ISnapshotUnit*>& roots, void* block, std::size_t capacity);
  bool IsComplete() const { return complete_; }
  const std::vector<UnitDrawDestructor*>& Units() const { return units_; }
  std::size_t GetUsed() const { return used_; }

 private:
  bool Place(const ISnapshotUnit& unit);

  std::uint8_t* block_;
  std::size_t capacity_;
  std::size_t used_ = 0;
  bool complete_ = false;
  std::vector<UnitDrawDestructor*> units_;
};

// A copy of a complete block with every unit record in its own allocation;
// kept by the effect until its final release, which runs the modules'
// draw-data destructors (MarkDone) and frees the records.
class DrawDestructorList {
 public:
  explicit DrawDestructorList(const DrawDestructorBlock& block);
  ~DrawDestructorList();
  DrawDestructorList(const DrawDestructorList&) = delete;
  DrawDestructorList& operator=(const DrawDestructorList&) = delete;

  bool IsComplete() const { return complete_; }
  bool IsDone() const { return done_; }
  std::size_t GetCount() const { return units_.size(); }
  UnitDrawDestructor* GetUnit(std::size_t i) const {
    return reinterpret_cast<UnitDrawDestructor*>(units_[i].get());
  }
  void MarkDone();
  void Clear();

 private:
  struct FreeAligned {
    void operator()(std::uint8_t* p) const;
  };
  std::vector<std::unique_ptr<std::uint8_t, FreeAligned>> units_;
  bool complete_ = false;
  bool done_ = false;
};

}  // namespace YORB::Ulka::Engine::Vfx::Vek::Unit
