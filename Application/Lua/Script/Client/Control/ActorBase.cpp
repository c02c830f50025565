#include "Application/Lua/Script/Client/Control/ActorBase.h"

#include <cctype>
#include <cmath>
#include <limits>
#include <string>

#include "Application/Lua/Script/Client/Control/CommandEventRelationActorBase.h"
#include "Application/Lua/Script/Client/Control/ResumeCheckers.h"
#include "Application/Lua/Script/Client/Core/ActorInitializeParameter.h"
#include "Application/Lua/Script/Client/Core/CoreWork.h"
#include "Application/Lua/Script/Client/Core/EngineServices.h"
#include "Application/Lua/Script/Client/Core/ScriptParameters.h"
#include "Application/Main/Element/TalmereElementContainer.h"
#include "Component/source/Excel/ExcelModule.h"
#include "Component/source/Lua/LoopScheduler.h"
#include "Component/source/Lua/ParameterType.h"
#include "Component/source/Lua/ThreadAccess.h"
#include "Component/source/Lua/Variant.h"

namespace Application::Lua::Script::Client::Control {

namespace GE = Component::Lua::GameEngine;

namespace {

constexpr std::size_t kLoopIntervalArguments = 5;
constexpr const char* kFinalizeFunction = "_onFinalize";

// A float turned into a signed 32-bit count by truncation; values outside
// the range stop at its ends instead of being undefined.
std::int64_t TruncateToInt32(double value) {
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
    return std::numeric_limits<std::int32_t>::max();
  }
  if (value <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) {
    return std::numeric_limits<std::int32_t>::min();
  }
  return static_cast<std::int32_t>(value);
}

GE::ParameterTypeList TypesOf(const GE::ArgumentList& arguments, std::size_t first, GE::ValueVector& values) {
  GE::ParameterTypeList types;
  for (std::size_t n = first; n < arguments.GetCount(); ++n) {
    const GE::Variant& value = arguments.Get(n);
    GE::ParameterIndex index = GE::ParameterIndex::Variable;
    switch (value.GetKind()) {
      case GE::VariantKind::Integer:
        index = GE::ParameterIndex::Integer;
        break;
      case GE::VariantKind::Float:
        index = GE::ParameterIndex::Float;
        break;
      case GE::VariantKind::Boolean:
        index = GE::ParameterIndex::Boolean;
        break;
      case GE::VariantKind::String:
        index = GE::ParameterIndex::String;
        break;
      case GE::VariantKind::Control:
        index = GE::ParameterIndex::Control;
        break;
      case GE::VariantKind::Nil:
        index = GE::ParameterIndex::Nil;
        break;
      default:
        break;
    }
    types.push_back(&GE::Parameter::Get(index));
    values.push_back(value);
  }
  return types;
}

}  // namespace

void ActorBase::RegisterMethods(const Context& context) {
  using namespace Client::Parameter;
  GE::AddMethod<ActorBase>(context, "_callSuperClassFunction", &ActorBase::CallSuperClassFunction,
                           MakeStringVariableTypeList(), MakeVariableTypeList());
  GE::AddMethod<ActorBase>(context, "_wait", &ActorBase::Wait, MakeFloatTypeList(), MakeEmptyTypeList());
  GE::AddMethod<ActorBase>(context, "_restrictYieldFunction", &ActorBase::RestrictYieldFunction,
                           MakeBoolTypeList(), MakeEmptyTypeList());
  GE::AddMethod<ActorBase>(context, "_setLoopInterval", &ActorBase::SetLoopInterval,
                           MakeTypeList({ParameterIndex::Float, ParameterIndex::Float, ParameterIndex::Float,
                                         ParameterIndex::Float, ParameterIndex::Float}),
                           MakeEmptyTypeList());
  GE::AddMethod<ActorBase>(context, "_getCurrentAreaMaster", &ActorBase::GetCurrentAreaMaster,
                           MakeEmptyTypeList(), MakeControlTypeList());
  GE::AddMethod<ActorBase>(context, "_loadTextDataPermanently", &ActorBase::LoadTextDataPermanently,
                           MakeIntTypeList(), MakeEmptyTypeList());
  GE::AddMethod<ActorBase>(context, "_delete", &ActorBase::Delete, MakeEmptyTypeList(), MakeEmptyTypeList());
  GE::AddMethod<ActorBase>(context, "_getStaticActorID", &ActorBase::GetStaticActorId, MakeEmptyTypeList(),
                           MakeIntTypeList());
}

CoreWork* ActorBase::CoreOf(Engine engine) {
  return CoreWork::From(engine);
}

void ActorBase::Finalize(Engine engine, const IndividualIndex& index) {
  GE::FunctionCallValueList values(GE::ParameterTypeList{}, GE::ParameterTypeList{});
  engine.CallFunction(this, Text(kFinalizeFunction), values);
  CoreWork* core = CoreOf(engine);
  if (!textDataName_.IsEmpty()) {
    if (core != nullptr) {
      core->GetTextDataReferences().Release(core->GetElementAccess().GetContainer().GetExcelModule(),
                                            textDataName_);
    }
    textDataName_.Clear();
  }
  if (core != nullptr && !EngineServices::IsClientIndex(engine, index) && initialized_) {
    core->GetElementAccess().ReleaseScriptActor(index);
  }
}

GE::LuaControlBase* ActorBase::CreateActor(Engine, const Text&, const Text&, GE::FunctionKickValueList&,
                                           std::uint16_t) {
  return nullptr;
}

void ActorBase::Release(Engine engine) {
  engine.ReleaseControl(this);
}

void ActorBase::ApplyPendingSettings(Engine, std::unique_ptr<ActorInitializeParameter>) {}

std::unique_ptr<CommandEventRelationControlBase> ActorBase::CreateCommandEventRelation(Engine engine) {
  return std::make_unique<CommandEventRelationActorBase>(engine.GetIndividualIndex(this));
}

void ActorBase::SetShadowActor(Engine engine, bool on) {
  const bool previous = shadowActor_;
  shadowActor_ = on;
  if (previous != on) OnShadowActorFlagChanged(engine, previous);
}

std::uint64_t ActorBase::WaitMilliseconds(float seconds) {
  const std::int64_t count = TruncateToInt32(static_cast<double>(seconds * 1000.0f));
  // A negative wait never ended; it is a wait of nothing.
  return count < 0 ? 0 : static_cast<std::uint64_t>(count);
}

std::uint16_t ActorBase::LoopIntervalMilliseconds(float seconds) {
  const std::int64_t tenths = TruncateToInt32(static_cast<double>(seconds) * 10000.0 + 0.5);
  return static_cast<std::uint16_t>(tenths / 10);
}

void ActorBase::CallSuperClassFunction(const Parameters& p) {
  const Text name = p.arguments.GetString(0);
  GE::ValueVector arguments;
  GE::FunctionCallValueList values(TypesOf(p.arguments, 1, arguments),
                                   Client::Parameter::MakeVariableTypeList());
  values.arguments = std::move(arguments);
  GE::CurrentThread thread = p.thread;
  thread.CallBaseFunction(this, name, values);
  for (const GE::Variant& result : values.results) {
    switch (result.GetKind()) {
      case GE::VariantKind::Integer:
        GE::ValueAppender::AppendInteger(p.results, result.GetInteger());
        break;
      case GE::VariantKind::Float:
        GE::ValueAppender::AppendFloat(p.results, result.GetFloat());
        break;
      case GE::VariantKind::Boolean:
        GE::ValueAppender::AppendBoolean(p.results, result.GetBoolean());
        break;
      default:
        p.results.GetValues().push_back(result);
        break;
    }
  }
}

void ActorBase::Wait(const Parameters& p) {
  const auto seconds = static_cast<float>(p.arguments.GetFloat(0));
  GE::CurrentThread thread = p.thread;
  thread.Wait(new WaitResumeChecker(p.engine, WaitMilliseconds(seconds)));
}

void ActorBase::RestrictYieldFunction(const Parameters& p) {
  GE::CurrentThread thread = p.thread;
  if (p.arguments.GetBoolean(0)) {
    thread.RestrictYield();
  } else {
    thread.LiftYieldRestriction();
  }
}

void ActorBase::SetLoopInterval(const Parameters& p) {
  Engine engine = p.engine;
  if (p.arguments.GetCount() == 0 || p.arguments.Get(0).GetKind() == GE::VariantKind::Nil) {
    engine.AddLoopInterval(this, GE::LoopScheduler::kDefaultInterval);
    return;
  }
  for (std::size_t n = 0; n < kLoopIntervalArguments && n < p.arguments.GetCount(); ++n) {
    if (p.arguments.Get(n).GetKind() == GE::VariantKind::Nil) break;
    engine.AddLoopInterval(this, LoopIntervalMilliseconds(static_cast<float>(p.arguments.GetFloat(n))));
  }
}

void ActorBase::GetCurrentAreaMaster(const Parameters& p) {
  CoreWork* core = CoreOf(p.engine);
  GE::LuaControlBase* master = core != nullptr ? core->GetAreaRegistry().GetCurrentAreaMaster() : nullptr;
  if (master != nullptr) {
    GE::ValueAppender::AppendControl(p.results, master);
  } else {
    GE::ValueAppender::AppendNil(p.results);
  }
}

void ActorBase::LoadTextDataPermanently(const Parameters& p) {
  const auto id = static_cast<std::int32_t>(p.arguments.GetInteger(0));
  Engine engine = p.engine;
  std::string name = [&] {
    const Text className = engine.GetClassName(this);
    return std::string(className.GetBuffer(), className.GetByteLength());
  }();
  if (!name.empty()) name[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
  const Text sheetName(name);
  CoreWork* core = CoreOf(engine);
  Component::Excel::ExcelModule* sheets =
      core != nullptr ? core->GetElementAccess().GetContainer().GetExcelModule() : nullptr;
  if (core != nullptr) {
    core->GetTextDataReferences().Add(sheets, sheetName, kTextSheetBase + static_cast<std::uint32_t>(id));
  }
  if (sheets != nullptr && sheets->GetSheet(sheetName) != nullptr) {
    textDataName_ = sheetName;
    return;
  }
  GE::CurrentThread thread = p.thread;
  thread.Wait(new TextDataReadResumeChecker(sheets, sheetName, textDataName_));
}

void ActorBase::Delete(const Parameters& p) {
  GE::CurrentThread thread = p.thread;
  const std::uint16_t threadId = thread.GetThreadId();
  Engine engine = p.engine;
  const IndividualIndex index = p.index;
  engine.ReleaseControl(this);
  OnDeleted(engine, index, threadId);
}

void ActorBase::GetStaticActorId(const Parameters& p) {
  GE::ValueAppender::AppendInteger(p.results, static_cast<std::int64_t>(p.index & GE::kIndexSerialMask));
}

}  // namespace Application::Lua::Script::Client::Control
