#include "Application/Lua/Script/Client/Control/Widget/FormManager.h"

#include "Component/source/Lua/LuaThreadManager.h"
#include "Component/source/Lua/ParameterType.h"
#include "Component/source/Lua/ThreadAccess.h"

namespace Application::Lua::Script::Client::Control::Widget {

namespace GE = Component::Lua::GameEngine;

namespace {

GE::LuaThreadHandle WidgetThread(GE::LuaGameEngine engine, GE::LuaControlBase* widget, std::uint16_t id) {
  GE::ThreadStartOptions options;
  options.threadId = id;
  return engine.KickFunction(widget, options);
}

}  // namespace

FormManager::FormManager(Engine engine, LuaThreadEndListenerInterface* endListener)
    : engine_(engine), endListener_(endListener != nullptr ? endListener : this) {}

FormManager::~FormManager() = default;

bool FormManager::StartEvent(Control* widget, const UICommandEventParameter& parameter) {
  if (widget == nullptr) return false;
  if (current_) {
    if (current_->GetPriority() >= parameter.GetPriority()) return false;
    if (pending_ && pending_->GetPriority() >= parameter.GetPriority()) return false;
    pending_ = parameter.Clone();
    pending_->SetThreadId(kEventThread);
    GE::LuaThreadHandle thread = WidgetThread(engine_, widget, kEventThread);
    if (thread.IsValid()) thread.Cancel();
    pendingFlag_ = true;
    return true;
  }
  GE::LuaThreadHandle thread = WidgetThread(engine_, widget, kEventThread);
  if (!thread.IsValid()) return false;
  pendingFlag_ = false;
  currentEnded_ = false;
  current_ = parameter.Clone();
  current_->SetThreadId(kEventThread);
  GE::FunctionKickValueList values({}, {});
  current_->PushArguments(values);
  thread.CallFunction(widget, Yorb::Misc::Utf8String(kEventFunction), values, endListener_);
  return true;
}

bool FormManager::StartRequest(Control* widget, const UICommandEventParameter& parameter) {
  if (widget == nullptr || requests_.size() >= kMaxRequests) return false;
  GE::LuaThreadHandle thread;
  std::uint16_t id = kFirstRequestThread;
  for (; id < kFirstRequestThread + kMaxRequests; ++id) {
    thread = WidgetThread(engine_, widget, id);
    if (thread.IsValid() && !thread.IsBusy()) break;
  }
  if (id == kFirstRequestThread + kMaxRequests) return false;
  auto& request = requests_.emplace_back(parameter.Clone());
  request->SetThreadId(id);
  GE::FunctionKickValueList values({}, {});
  request->PushArguments(values);
  thread.CallFunction(widget, Yorb::Misc::Utf8String(kRequestFunction), values, endListener_);
  return true;
}

void FormManager::StartPendingIfReady(Control* widget) {
  if (!pendingFlag_ || !currentEnded_) return;
  std::unique_ptr<UICommandEventParameter> next = std::move(pending_);
  pendingFlag_ = false;
  currentEnded_ = false;
  if (next) StartEvent(widget, *next);
}

void FormManager::OnThreadFinished(std::uint16_t threadId) {
  if (threadId == kEventThread)
    current_.reset();
  else
    RemoveRequest(threadId);
}

void FormManager::OnThreadCancelled(std::uint16_t threadId) {
  if (threadId != kEventThread) {
    RemoveRequest(threadId);
    return;
  }
  if (pendingFlag_) currentEnded_ = true;
  current_.reset();
}

void FormManager::RemoveRequest(std::uint16_t threadId) {
  requests_.remove_if([threadId](const auto& request) { return request->GetThreadId() == threadId; });
}

void FormManager::OnRunEnded(Engine, Control*, const Index&, GE::LuaThreadRef thread) {
  OnThreadFinished(thread.GetThreadId());
}

void FormManager::OnRunTerminated(Engine, Control*, const Index&, const std::uint16_t& threadId) {
  OnThreadCancelled(threadId);
}

void FormManager::OnRunAborted(Engine, Control*, const Index&, const std::uint16_t& threadId) {
  OnThreadCancelled(threadId);
}

FormManager& FormManagerHost::Replace(Engine engine) {
  manager_ = std::make_unique<FormManager>(engine, this);
  return *manager_;
}

void FormManagerHost::OnRunEnded(Engine, FormManager::Control*, const FormManager::Index&,
                                 GE::LuaThreadRef thread) {
  if (manager_) manager_->OnThreadFinished(thread.GetThreadId());
}

void FormManagerHost::OnRunTerminated(Engine, FormManager::Control*, const FormManager::Index&,
                                      const std::uint16_t& threadId) {
  if (manager_) manager_->OnThreadCancelled(threadId);
}

void FormManagerHost::OnRunAborted(Engine, FormManager::Control*, const FormManager::Index&,
                                   const std::uint16_t& threadId) {
  if (manager_) manager_->OnThreadCancelled(threadId);
}

}  // namespace Application::Lua::Script::Client::Control::Widget
