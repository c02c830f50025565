#pragma once

// Turns name ids into display names: row 222 of the text sheet
// "xtx/_text_ui" decoded with the id in macro parameter slot 6. A request
// that cannot be answered yet is kept and tried again every frame, in
// arrival order.

#include <cstdint>
#include <memory>
#include <vector>

#include "Application/Lua/Script/Client/Name/DisplayNameHolder.h"
#include "Application/Lua/Script/Client/Name/DisplayNameRecord.h"
#include "Component/source/Excel/ExcelModuleInterface.h"
#include "Component/source/Lua/IndividualIndex.h"
#include "Component/source/Lua/LuaGameEngine.h"

namespace Application::Lua::Script::Client::Name {

class TextModuleAdapter;

inline constexpr char kNameSheet[] = "xtx/_text_ui";
inline constexpr std::int32_t kNameRow = 222;

class DisplayNameResolver {
 public:
  using Engine = Component::Lua::GameEngine::LuaGameEngine;
  using IndividualIndex = Component::Lua::GameEngine::IndividualIndex;

  class GetNameListenerInterface {
   public:
    virtual ~GetNameListenerInterface() = default;
    virtual void OnGetName(const DisplayNameRecord& record) = 0;
  };

  DisplayNameResolver(Engine engine, Component::Excel::ExcelModuleInterface* sheets);
  DisplayNameResolver(const DisplayNameResolver&) = delete;
  DisplayNameResolver& operator=(const DisplayNameResolver&) = delete;
  ~DisplayNameResolver();

  // The adapter whose immediate lookup produces the names (not owned).
  void SetTextAdapter(TextModuleAdapter* adapter) { adapter_ = adapter; }

  // The core request: a listener to call (may be null) and a character
  // control to update (the invalid index for none), told with `notify`.
  void Request(std::int32_t nameId, IndividualIndex character, bool notify,
               std::unique_ptr<GetNameListenerInterface> listener);
  void RequestName(std::int32_t nameId, std::unique_ptr<GetNameListenerInterface> listener);
  // A character whose name is resolved answers at once, even before the
  // sheet is ready.
  void RequestForCharacter(const DisplayNameHolder& character, IndividualIndex index,
                           std::unique_ptr<GetNameListenerInterface> listener);
  void RefreshCharacterName(const DisplayNameHolder& character, IndividualIndex index, bool notify);

  void Update();

  bool IsSheetReady() const { return sheetReady_; }
  std::size_t GetPendingCount() const { return pending_.size(); }

 private:
  struct Pending {
    std::int32_t nameId;
    IndividualIndex character;
    std::unique_ptr<GetNameListenerInterface> listener;
    bool notify;
  };
  bool TryResolve(std::int32_t nameId, Yorb::Misc::Utf8String& text) const;
  void Deliver(IndividualIndex character, bool notify, GetNameListenerInterface* listener,
               const Yorb::Misc::Utf8String& text, std::int32_t nameId);

  Engine engine_;
  Component::Excel::ExcelModuleInterface* sheets_;
  TextModuleAdapter* adapter_ = nullptr;
  std::vector<Pending> pending_;
  bool sheetReady_ = false;
};

}  // namespace Application::Lua::Script::Client::Name
