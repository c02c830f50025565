#pragma once

// The loader of one queued action's effect data: it decodes the action id,
// requests the action data under the character's "act/" folder or the
// effect files under "/client/vfx/" that the action kind calls for, or
// hands a named cue to its handler, and tells the handler when the files
// are there.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Application/Scene/Actor/Chara/Movement/CharaActionRequest.h"
#include "Application/Scene/Actor/Chara/Visual/CharaVisualHost.h"

namespace Application::Scene::Actor::Chara::Visual {

struct ActionKindInfo {
  const char* folder;  // null for kinds above 33
  bool actData;
  bool vfxData;
  std::int32_t category;
};
ActionKindInfo GetActionKindInfo(std::uint32_t kind);
// The kind's folder code ("cmn", "mgc", ...); null for kinds above 33.
const char* GetFolderCode(std::uint32_t kind);

struct DecodedActionId {
  std::uint32_t kind;
  std::uint32_t subNumber;
  std::uint32_t number;
};
DecodedActionId DecodeActionId(Chara::Movement::ActionId id);

struct CueName {
  std::string name;
  std::string alternative;  // empty: none
};
// The cue name of a kind (as a character code) and number; nothing when
// the number names no cue.
std::optional<CueName> GetCueName(std::uint32_t kind, std::uint32_t number);

// The owning action queue, as the visual calls it.
class CharaActionVisualHandler {
 public:
  virtual ~CharaActionVisualHandler() = default;
  virtual bool StartScheduleByName(const std::string& name,
                                   const Chara::Movement::CharaActionRequest& request) = 0;
  // The files are there: the node of slot 0 (and the others) through the host.
  virtual bool StartScheduleFromResources(CharaVisualHost& host,
                                          const Chara::Movement::CharaActionRequest& request) = 0;
  virtual bool PlaySound(std::int32_t kind, std::int32_t id) = 0;
};

class CharaActionVisual : public CharaVisualPhaseListener {
 public:
  static constexpr std::int32_t kSlotCount = 10;
  // The copy holds the 56-byte header and at most 18 entries of 20 bytes.
  static constexpr std::uint32_t kMaxEntries = 18;

  // The host has kSlotCount slots and no sheets.
  CharaActionVisual(CharaVisualHost* host, CharaActionVisualHandler* handler);
  ~CharaActionVisual() override;
  CharaActionVisual(const CharaActionVisual&) = delete;
  CharaActionVisual& operator=(const CharaActionVisual&) = delete;

  // False (nothing kept) for a request of more than 18 entries, which the
  // copy cannot hold.
  bool SetRequest(const Chara::Movement::CharaActionRequest& request);
  const Chara::Movement::CharaActionRequest& GetRequest() const { return request_; }
  void SetActionVariant(std::int32_t variant) { variant_ = variant; }
  std::int32_t GetActionVariant() const { return variant_; }
  // From the character's model visual: root path and the B, C, D folder
  // names (without a trailing "/"), and the five action names.
  void SetPaths(std::string root, std::string b, std::string c, std::string d);
  void SetActionNames(const std::array<std::string, 5>& names) { names_ = names; }
  // The B folder name: besides "main", the name an action's schedule may have.
  const std::string& GetBName() const { return b_; }

  // True when something was requested or handed to the handler.
  bool LoadActionEffects();
  bool LoadActData(std::uint32_t kind, std::uint32_t subNumber, std::int32_t category);
  bool LoadVfxData(std::uint32_t kind, std::uint32_t number, std::int32_t category);
  void Unload() { host_->ReleaseFrom(0); }

  void OnAllReady(const CharaRowSet* const* sets, std::int32_t sheetCount, std::int32_t phase) override;

 private:
  bool Request(std::int32_t slot, const std::string& base);
  void FinishRequests();
  std::int32_t VariantClass() const;

  CharaVisualHost* host_;
  CharaActionVisualHandler* handler_;
  std::int32_t variant_ = 0;
  bool hasRequest_ = false;
  Chara::Movement::CharaActionRequest request_;
  std::string root_, b_, c_, d_;
  std::array<std::string, 5> names_{};
};

}  // namespace Application::Scene::Actor::Chara::Visual
