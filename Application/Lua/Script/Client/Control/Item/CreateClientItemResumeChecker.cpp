#include "Application/Lua/Script/Client/Control/Item/CreateClientItemResumeChecker.h"

#include "Application/Lua/Script/Client/Control/Item/ItemBase.h"
#include "Application/Lua/Script/Client/Item/Item.h"
#include "Component/source/Lua/LuaGameEngineImpl.h"
#include "Component/source/Lua/Variant.h"

namespace Application::Lua::Script::Client::Control {

namespace GE = Component::Lua::GameEngine;
using Yorb::Misc::Utf8String;

namespace {
constexpr std::uint8_t kHeldByNobody = 255;
}  // namespace

CreateClientItemResumeChecker::CreateClientItemResumeChecker(
    GE::LuaGameEngine engine, std::unique_ptr<Item::ClientItemCreation> creation, bool extended,
    const ItemControlServices* services)
    : engine_(engine), creation_(std::move(creation)), extended_(extended), services_(services) {}

CreateClientItemResumeChecker::~CreateClientItemResumeChecker() {
  // An engine closing down ends every thread: its records go by themselves.
  if (control_ != nullptr && engine_.IsValid() && !engine_.GetImpl()->IsClosing())
    engine_.ReleaseTentative(control_);
}

void CreateClientItemResumeChecker::Check(std::int32_t& status, GE::LuaGameEngine engine, GE::LuaThreadRef) {
  using Step = Item::ClientItemCreation::Step;
  const Step step = creation_ != nullptr ? creation_->Check() : Step::kFailed;
  if (step == Step::kPlaced) {
    const Item::ItemLocation location = creation_->GetResult();
    const Item::Item* item = Item::ResolveItem(location);
    GE::LuaControlBase* made =
        item == nullptr
            ? nullptr
            : engine.CreateTentative(Utf8String(item->GetInstanceName().c_str()),
                                     Utf8String(item->GetFields().classInfo.className.c_str()),
                                     ItemBase::kItemIndexKind, kHeldByNobody, item->GetWorkOperator());
    control_ = dynamic_cast<ItemBase*>(made);
    if (control_ == nullptr) {
      // No item control for the class: nothing would ever let the item go.
      if (made != nullptr) engine.ReleaseTentative(made);
      if (location.owner != nullptr && location.owner->GetContext().host != nullptr)
        location.owner->GetContext().host->Report("a client item's class makes no item control");
      creation_.reset();
      status = static_cast<std::int32_t>(GE::ResumeStatus::Resume);
      return;
    }
    control_->SetLocation(location.owner->GetOwner(), location.package, location.slot);
    creation_->InitPlaced();
    status = static_cast<std::int32_t>(GE::ResumeStatus::KeepWaiting);
    return;
  }
  if (step == Step::kWaiting) {
    status = static_cast<std::int32_t>(GE::ResumeStatus::KeepWaiting);
    return;
  }
  status = static_cast<std::int32_t>(GE::ResumeStatus::Resume);
}

void CreateClientItemResumeChecker::PushResults(GE::LuaGameEngine engine, GE::LuaThreadRef thread,
                                                GE::ReturnValueList& results) {
  if (control_ == nullptr || Item::ResolveItem(control_->GetLocation()) == nullptr) {
    GE::ValueAppender::AppendNil(results);
    return;
  }
  // The calling function (extended: the one below it, or the thread) takes
  // the checker's holder over.
  const ItemControlHolder holder = HolderOf(extended_, services_);
  if (holder == ItemControlHolder::kThread)
    engine.HoldForThread(thread, control_);
  else
    engine.HoldForCaller(thread, control_, holder == ItemControlHolder::kCallerOfCaller);
  GE::ValueAppender::AppendControl(results, control_);
  control_ = nullptr;
}

}  // namespace Application::Lua::Script::Client::Control
