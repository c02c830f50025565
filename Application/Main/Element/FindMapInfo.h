#pragma once

// Position queries to the map: a listener asks what lies at a position
// (event 28 through the map layout element) and is told when the answer
// arrives.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Application/Main/Element/MapLayoutRecords.h"

namespace Application::Main::Element {

class MapLayoutElement;

// One query: what was asked and, once answered, what was found.
class FindMapInfo {
 public:
  static constexpr std::int32_t kNoAttribute = -1;
  static constexpr std::uint8_t kNoByteAttribute = 255;

  FindMapInfo(std::uint32_t id, const float (&position)[4]);
  virtual ~FindMapInfo() = default;

  // Takes the answer's place, name, attributes and result.
  void Answer(const FindMapInfoRecord& record);

  std::uint32_t GetId() const { return id_; }
  bool IsAnswered() const { return answered_; }
  const float* GetQueryPosition() const { return query_; }
  const float* GetFoundPosition() const { return found_; }
  const std::string& GetFoundName() const { return name_; }
  std::int32_t GetAttribute() const { return attribute_; }
  std::uint8_t GetAttribute2() const { return attribute2_; }
  std::uint8_t GetAttribute3() const { return attribute3_; }
  std::uint8_t GetResult() const { return result_; }

 private:
  std::uint32_t id_;
  bool answered_ = false;
  float query_[4];
  float found_[4] = {};
  std::string name_;
  std::int32_t attribute_ = kNoAttribute;
  std::uint8_t attribute2_ = kNoByteAttribute;
  std::uint8_t attribute3_ = kNoByteAttribute;
  std::uint8_t result_ = FindMapInfoRecord::kResultAsked;
};

// Owns its queries; registers with the map layout element that exists when
// it is made and leaves it when it goes.
class FindMapInfoListener {
 public:
  FindMapInfoListener();
  virtual ~FindMapInfoListener();
  FindMapInfoListener(const FindMapInfoListener&) = delete;
  FindMapInfoListener& operator=(const FindMapInfoListener&) = delete;

  // A new query for the point (w 1.0 for the three-value form); its id.
  // Without a map layout element the query is kept but never answered.
  std::uint32_t Query(const float (&position)[4]);
  std::uint32_t Query(float x, float y, float z);
  FindMapInfo* Find(std::uint32_t id) const;
  // The first query whose found point is exactly (x, y, z).
  FindMapInfo* FindByFoundPosition(float x, float y, float z) const;
  bool AllAnswered() const;
  bool Remove(std::uint32_t id);
  void DeleteAll();
  bool Owns(std::uint32_t id) const { return Find(id) != nullptr; }

  // From the element: the answer to one of this listener's queries.
  void Deliver(const FindMapInfoRecord& record);
  // From the element as it goes: the listener stays without one.
  void Detach() { element_ = nullptr; }
  MapLayoutElement* GetElement() const { return element_; }

 protected:
  virtual void OnFound(FindMapInfo& /*query*/) {}

 private:
  std::vector<std::unique_ptr<FindMapInfo>> queries_;
  MapLayoutElement* element_;
};

}  // namespace Application::Main::Element
