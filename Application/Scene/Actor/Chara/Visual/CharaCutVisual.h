#pragma once

// The cut data set of a character: the data set made for its model (and for
// its model and face action code) and the cut motions the data set's list
// names, loaded in two phases. The character hears when both are done.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Application/Scene/Actor/Chara/Visual/CharaVisualHost.h"

namespace Application::Scene::Actor::Chara::Visual {

struct CharaCutDataSet {
  std::vector<std::string> motions;  // list entries, in file order
  std::string dataSet;               // the folder under "/client/cut/"
  std::string list;                  // the list's and the data set's file name
};

class CharaCutVisualOwner {
 public:
  virtual ~CharaCutVisualOwner() = default;
  virtual std::string GetCutModelCode() const = 0;
  virtual std::string GetCutActionName() const = 0;
  virtual void OnCutDataReady() = 0;
  // A node the data set loaded is about to leave the resource graph (the
  // data set is replaced or goes): whatever still plays from it stops first.
  virtual void OnCutResourceGoing(const YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode* node) {
    (void)node;
  }
};

class CharaCutVisual : public CharaVisualPhaseListener {
 public:
  static constexpr std::int32_t kSlotModel = 0;
  static constexpr std::int32_t kSlotModelAction = 1;
  static constexpr std::int32_t kFirstMotionSlot = 2;

  // The host has (motion count + 2) slots and is owned from here on.
  CharaCutVisual(std::unique_ptr<CharaVisualHost> host, CharaCutVisualOwner* owner, CharaCutDataSet dataSet);
  ~CharaCutVisual() override;
  CharaCutVisual(const CharaCutVisual&) = delete;
  CharaCutVisual& operator=(const CharaCutVisual&) = delete;

  void Reset() { phase_ = 0; }
  void Unload();
  // Starts phase 1 (the data sets).
  void SetAppearance();
  std::int32_t GetPhase() const { return phase_; }
  const CharaCutDataSet& GetDataSet() const { return dataSet_; }
  // The nodes loaded so far (data sets and motions), in slot order.
  std::vector<YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode*> GetLoadedNodes() const;
  CharaVisualHost* GetHost() const { return host_.get(); }

  void OnAllReady(const CharaRowSet* const* sets, std::int32_t sheetCount, std::int32_t phase) override;

  // The name a node loaded by the cut visual is known by: base64url (with
  // '=' padding) of the MD5 digest of the path's last two components and
  // their terminating NUL, cut to the buffer (whose last byte is always
  // NUL). Answers the characters written.
  static std::size_t MakeCutResourceName(const char* path, char* buffer, std::size_t size);
  static std::string MakeCutResourceName(const std::string& path);

 private:
  static constexpr std::uint8_t kResourcesOnly = 1;

  bool Request(std::int32_t slot, const std::string& base);

  std::unique_ptr<CharaVisualHost> host_;
  CharaCutVisualOwner* owner_;
  std::int32_t phase_ = 0;
  CharaCutDataSet dataSet_;
};

}  // namespace Application::Scene::Actor::Chara::Visual
