#pragma once

// The map objects and layouts that cut scenes switch off while the map loads
// for them: model drawables, base objects of blocks, whole kinds, and the
// layouts allowed to load.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Application::Scene::Actor::Map::Instance {

class DisableObject {
 public:
  DisableObject(std::string first, std::int32_t key, std::string second)
      : firstName(std::move(first)), secondName(std::move(second)), key(key) {}
  virtual ~DisableObject() = default;
  bool operator==(const DisableObject& other) const {
    return key == other.key && firstName == other.firstName && secondName == other.secondName;
  }
  std::string firstName;
  std::string secondName;
  std::int32_t key;
};

class DisableObjectManager {
 public:
  // Rows of the kind mask: bit i stands for kKindMaskTypes[i].
  static constexpr std::int32_t kKindMaskTypes[] = {1, 2, 15, 6, 7, 8, 9, 11, 13};
  static constexpr const char* kKindMaskNames[] = {"plt",  "obj",  "vfx",  "se",  "tim",
                                                   "tbox", "cbox", "attr", "senv"};

  virtual ~DisableObjectManager() { ClearAll(); }

  bool IsModelAllowed(const std::string& layout, std::int32_t type, const std::string& id) const;
  bool IsBaseObjectAllowed(const std::string& layout, std::int32_t type, const std::string& id) const;
  bool IsKindAllowed(std::int32_t type) const;
  bool IsLayoutListed(const std::string& layout) const;
  bool HasLayouts() const { return !layouts_.empty(); }

  bool DisableModel(const std::string& layout, std::int32_t type, const std::string& id);
  bool DisableBaseObject(const std::string& layout, std::int32_t type, const std::string& id);
  bool DisableKind(std::int32_t type);
  bool AddLayout(const std::string& layout);
  bool EnableModel(const std::string& layout, std::int32_t type, const std::string& id);
  bool EnableBaseObject(const std::string& layout, std::int32_t type, const std::string& id);
  bool EnableKind(std::int32_t type);
  bool RemoveLayout(const std::string& layout);
  // A set bit allows the kind of its row; kinds outside the table stay as they are.
  void SetKindMask(std::uint32_t mask);
  void ClearAll();

  std::size_t ModelCount() const { return models_.size(); }
  std::size_t ObjectCount() const { return objects_.size(); }
  std::size_t KindCount() const { return kinds_.size(); }
  std::size_t LayoutCount() const { return layouts_.size(); }

 private:
  using List = std::vector<std::unique_ptr<DisableObject>>;
  static bool Contains(const List& list, const DisableObject& entry);
  static bool Append(List& list, DisableObject entry);
  static bool Remove(List& list, const DisableObject& entry);

  List models_;
  List objects_;
  List kinds_;
  List layouts_;
};

}  // namespace Application::Scene::Actor::Map::Instance
