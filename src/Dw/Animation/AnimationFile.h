#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "src/Dw/Animation/MotionCurveContainer.h"

namespace YORB::Ulka::Engine::Dw::Animation {

inline constexpr std::uint32_t kMinimumVersion = 49;
inline constexpr std::uint32_t kWideSectionVersion = 66;  // sections with 16-byte heads
inline constexpr std::uint8_t kHeaderFlagAdditive = 0x01;
inline constexpr std::uint8_t kHeaderFlagSecondName = 0x08;

// A checked view of an animation file: directory, names, strings, the
// Header and the packed block's place. Every offset and count is checked
// against the file's size; a file that fails is not accepted.
class AnimationFile {
 public:
  bool Parse(const std::uint8_t* data, std::size_t size);
  bool Accepted() const { return accepted_; }

  std::uint32_t Version() const { return version_; }
  float EndFrame() const { return endFrame_; }
  std::uint16_t CurveSectionCount() const { return curveSections_; }
  std::uint16_t MotionCount() const { return motionCount_; }
  std::uint8_t Flags() const { return flags_; }
  std::uint16_t StoredCurveCount() const { return storedCurves_; }
  const char* String(std::uint32_t index) const {
    return index < strings_.size() ? strings_[index] : nullptr;
  }
  // Sections that make the nodes of motion m, in directory order.
  std::vector<std::size_t> MotionSections(std::uint32_t motion) const;
  const std::uint8_t* Payload(std::size_t section) const;
  const std::uint8_t* End() const { return data_ + size_; }
  // The packed block's payload (size at +0, big-endian), or null.
  const std::uint8_t* PackedPayload() const { return packedPayload_; }
  // Where the packed block lives: payload + 16, for old versions moved down
  // to the 16-byte boundary at or below it. Null when there is none or it
  // does not fit in the file.
  std::uint8_t* PackedBlock(std::uint32_t* size) const;

  // One group's curve record as the walk meets it.
  struct CurveVisit {
    std::uint32_t motion;
    std::size_t node;
    std::size_t curve;
    const char* name;
    std::uint8_t code;
    const std::uint8_t* cursor;  // just after the code byte
    std::size_t length;          // of the record after the code byte
  };
  struct GroupVisit {
    std::uint32_t motion;
    std::size_t node;
    const std::uint8_t* group;
    int id;
    const char* name;
    const char* secondName;
    std::uint16_t curveCount;
    std::uint16_t flags;
  };
  // Walks every group of every motion with full checks; false (and the walk
  // stops) on the first record that does not fit.
  bool Walk(const std::function<void(const GroupVisit&)>& onGroup,
            const std::function<void(const CurveVisit&)>& onCurve) const;
  std::uint32_t ContainerMotionCount() const { return motionCount_ == 0 ? 1u : motionCount_; }

 private:
  const char* TextAt(std::uint32_t offset) const;

  const std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  bool accepted_ = false;
  std::uint32_t version_ = 0;
  std::vector<std::uint32_t> sections_;
  std::vector<const char*> sectionNames_;
  std::vector<std::uint32_t> sectionNameIndex_;
  std::vector<const char*> strings_;
  const std::uint8_t* header_ = nullptr;
  float endFrame_ = 1.0f;
  std::uint16_t curveSections_ = 0;
  std::uint16_t motionCount_ = 0;
  std::uint8_t flags_ = 0;
  std::uint16_t storedCurves_ = 0;
  std::vector<std::uint32_t> motionNames_;
  const std::uint8_t* packedPayload_ = nullptr;
};

// Builds the container of an accepted file; null when a group or curve
// record does not fit (the file is then treated as not accepted).
MotionCurveContainer* BuildContainer(const AnimationFile& file, std::size_t* curveCount,
                                     std::size_t* groupCount);
// Re-points a container built from an identical copy of the file.
void RebindContainer(const AnimationFile& file, MotionCurveContainer* container);

}  // namespace YORB::Ulka::Engine::Dw::Animation
