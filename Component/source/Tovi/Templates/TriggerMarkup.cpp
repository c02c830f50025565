#include "Component/source/Tovi/Templates/TriggerMarkup.h"

#include <cstring>

#include "Component/source/Tovi/Common.h"
#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/Templates/BeginStoryboard.h"
#include "Component/source/Tovi/Templates/CommandTrigger.h"
#include "Component/source/Tovi/Templates/Condition.h"
#include "Component/source/Tovi/Templates/DoubleAnimation.h"
#include "Component/source/Tovi/Templates/EventTrigger.h"
#include "Component/source/Tovi/Templates/ExecuteCommandAction.h"
#include "Component/source/Tovi/Templates/FrameworkTemplate.h"
#include "Component/source/Tovi/Templates/KeyFrameAnimation.h"
#include "Component/source/Tovi/Templates/MultiTrigger.h"
#include "Component/source/Tovi/Templates/Setter.h"
#include "Component/source/Tovi/Templates/SoundPlayerAction.h"
#include "Component/source/Tovi/Templates/Storyboard.h"
#include "Component/source/Tovi/Templates/StoryboardActions.h"
#include "Component/source/Tovi/Templates/StoryboardTargetTable.h"
#include "Component/source/Tovi/Templates/Trigger.h"

namespace Tovi::Templates {

using Component::Xml::DOM_Node;
using Markup::MarkupObject;
using Yorb::Misc::Utf8String;

namespace {

bool IsMarkupTag(const Utf8String& tag, const char* name) {
  return EqualsNoCase(tag.GetBuffer(), name);
}

bool IsExactly(const Utf8String& text, const char* name) {
  return std::strcmp(text.GetBuffer(), name) == 0;
}

FrameworkElement* TemplatedElement(MarkupObject& markup) {
  return markup.FindOutermost().GetElement();
}

// Adds the trigger to the template before its markup is read, so its
// actions already find it in the collection.
template <class TriggerClass, class Reader>
void ReadTrigger(MarkupObject& parent, FrameworkTemplate& templ, const DOM_Node& node) {
  auto* trigger = new TriggerClass(&templ, templ.GetOwner());
  templ.GetTriggers().AddOwned(trigger);
  Reader reader(parent, *trigger);
  reader.ProcessChildren(node);
}

// The action of a tag, or null.
TriggerAction* MakeAction(const Utf8String& tag) {
  if (IsMarkupTag(tag, "StopStoryboard")) {
    return new StopStoryboard();
  }
  if (IsMarkupTag(tag, "PauseStoryboard")) {
    return new PauseStoryboard();
  }
  if (IsMarkupTag(tag, "ResumeStoryboard")) {
    return new ResumeStoryboard();
  }
  if (IsMarkupTag(tag, "SoundPlayerAction")) {
    return new SoundPlayerAction();
  }
  if (IsMarkupTag(tag, "ExecuteCommandAction")) {
    return new ExecuteCommandAction();
  }
  if (IsMarkupTag(tag, "Setter")) {
    return new Setter();
  }
  return nullptr;
}

}  // namespace

void ReadTriggerElement(MarkupObject& parent, FrameworkTemplate& templ, const DOM_Node& node,
                        const Utf8String& tag) {
  if (IsMarkupTag(tag, "EventTrigger")) {
    ReadTrigger<EventTrigger, EventTriggerMarkupObject>(parent, templ, node);
  } else if (IsMarkupTag(tag, "CommandTrigger")) {
    ReadTrigger<CommandTrigger, CommandTriggerMarkupObject>(parent, templ, node);
  } else if (IsMarkupTag(tag, "Trigger")) {
    ReadTrigger<Trigger, EventTriggerMarkupObject>(parent, templ, node);
  } else if (IsMarkupTag(tag, "MultiTrigger")) {
    ReadTrigger<MultiTrigger, MultiTriggerMarkupObject>(parent, templ, node);
  }
}

// --- triggers ---

TriggerMarkupObject::TriggerMarkupObject(MarkupObject& parent, EventTrigger& trigger)
    : MarkupObject(parent, nullptr, nullptr, nullptr, Utf8String()), trigger_(&trigger) {}

bool TriggerMarkupObject::SetAttribute(const DOM_Node& /*node*/, const Utf8String& name,
                                       const Utf8String& value) {
  SetPlainAttribute(*trigger_, name, value);
  return true;
}

bool TriggerMarkupObject::CreateChild(const DOM_Node& node, const Utf8String& tag) {
  if (IsMarkupTag(tag, "BeginStoryboard")) {
    auto* action = new BeginStoryboard();
    AddAction(action);
    BeginStoryboardMarkupObject reader(*this, *action);
    reader.ProcessChildren(node);
    return true;
  }
  if (TriggerAction* action = MakeAction(tag)) {
    AddAction(action);
    TriggerActionMarkupObject reader(*this, *action);
    reader.ProcessChildren(node);
  }
  return true;
}

void EventTriggerMarkupObject::AddAction(TriggerAction* action) {
  GetTrigger().GetActions().Add(action);
}

MultiTriggerMarkupObject::MultiTriggerMarkupObject(MarkupObject& parent, MultiTrigger& trigger)
    : EventTriggerMarkupObject(parent, trigger), multiTrigger_(&trigger) {}

bool MultiTriggerMarkupObject::CreateChild(const DOM_Node& node, const Utf8String& tag) {
  if (IsMarkupTag(tag, "MultiTrigger.Conditions")) {
    MultiTriggerConditionsMarkupObject conditions(*this, *multiTrigger_, 0);
    conditions.ProcessChildren(node);
    return true;
  }
  return EventTriggerMarkupObject::CreateChild(node, tag);
}

// --- conditions ---

MultiTriggerConditionsMarkupObject::MultiTriggerConditionsMarkupObject(MarkupObject& parent,
                                                                       MultiTrigger& trigger,
                                                                       std::uint8_t level)
    : MarkupObject(parent, nullptr, nullptr, nullptr, Utf8String()), multiTrigger_(&trigger), level_(level) {}

bool MultiTriggerConditionsMarkupObject::SetAttribute(const DOM_Node& /*node*/, const Utf8String& name,
                                                      const Utf8String& value) {
  if (level_ != 1) {
    return true;
  }
  if (IsExactly(name, "Property")) {
    property_ = value;
  } else if (IsExactly(name, "Value")) {
    value_ = value;
  } else if (IsExactly(name, "ToviOperator")) {
    operator_ = value;
  }
  return true;
}

bool MultiTriggerConditionsMarkupObject::CreateChild(const DOM_Node& node, const Utf8String& tag) {
  if (level_ == 0 && IsExactly(tag, "Condition")) {
    MultiTriggerConditionsMarkupObject condition(*this, *multiTrigger_, 1);
    condition.ProcessChildren(node);
  }
  return true;
}

void MultiTriggerConditionsMarkupObject::EndElement() {
  if (level_ != 1 || property_.IsEmpty()) {
    return;
  }
  auto* condition = new Condition();
  condition->SetProperty(property_);
  condition->SetValue(value_);
  if (!operator_.IsEmpty()) {
    // The operator's own text rules (names, numbers) decide.
    condition->SetValueFromString("ToviOperator", operator_, Local);
  }
  multiTrigger_->GetConditions().Add(condition);
}

// --- actions ---

TriggerActionMarkupObject::TriggerActionMarkupObject(MarkupObject& parent, TriggerAction& action)
    : MarkupObject(parent, nullptr, nullptr, nullptr, Utf8String()), action_(&action) {}

bool TriggerActionMarkupObject::SetAttribute(const DOM_Node& /*node*/, const Utf8String& name,
                                             const Utf8String& value) {
  SetPlainAttribute(*action_, name, value);
  return true;
}

BeginStoryboardMarkupObject::BeginStoryboardMarkupObject(MarkupObject& parent, BeginStoryboard& action)
    : MarkupObject(parent, nullptr, nullptr, nullptr, Utf8String()), action_(&action) {}

bool BeginStoryboardMarkupObject::SetAttribute(const DOM_Node& /*node*/, const Utf8String& name,
                                               const Utf8String& value) {
  SetPlainAttribute(*action_, name, value);
  return true;
}

bool BeginStoryboardMarkupObject::CreateChild(const DOM_Node& node, const Utf8String& tag) {
  if (!IsMarkupTag(tag, "Storyboard")) {
    return true;
  }
  auto* storyboard = new Storyboard();
  if (FrameworkElement* element = TemplatedElement(*this)) {
    storyboard->SetCompletedCommandTarget(element);
  }
  action_->AddTimeline(storyboard);
  StoryboardMarkupObject reader(*this, *storyboard);
  reader.ProcessChildren(node);
  return true;
}

// --- timelines ---

TimelineMarkupObject::TimelineMarkupObject(MarkupObject& parent, Timeline& timeline)
    : MarkupObject(parent, nullptr, nullptr, nullptr, Utf8String()), timeline_(&timeline) {
  if (FrameworkElement* element = TemplatedElement(*this)) {
    StoryboardTargetTable::SetTarget(timeline, element);
  }
}

bool TimelineMarkupObject::SetAttribute(const DOM_Node& /*node*/, const Utf8String& name,
                                        const Utf8String& value) {
  SetPlainAttribute(*timeline_, name, value);
  return true;
}

bool StoryboardMarkupObject::CreateChild(const DOM_Node& node, const Utf8String& tag) {
  auto& storyboard = static_cast<Storyboard&>(GetTimeline());
  if (IsMarkupTag(tag, "DoubleAnimation")) {
    auto* animation = new DoubleAnimation();
    storyboard.AddChild(animation);
    DoubleAnimationMarkupObject reader(*this, *animation);
    reader.ProcessChildren(node);
  } else if (IsMarkupTag(tag, "PropertyAnimationUsingKeyFrames")) {
    auto* animation = new PropertyAnimationUsingKeyFrames();
    storyboard.AddChild(animation);
    PropertyAnimationUsingKeyFramesMarkupObject reader(*this, *animation);
    reader.ProcessChildren(node);
  }
  return true;
}

bool PropertyAnimationUsingKeyFramesMarkupObject::CreateChild(const DOM_Node& node, const Utf8String& tag) {
  if (IsMarkupTag(tag, "DiscreteValueKeyFrame")) {
    StringKeyFrame* keyFrame = static_cast<PropertyAnimationUsingKeyFrames&>(GetTimeline()).AddKeyFrame();
    if (keyFrame != nullptr) {
      DiscreteValueKeyFrameMarkupObject reader(*this, *keyFrame);
      reader.ProcessChildren(node);
    }
  }
  return true;
}

DiscreteValueKeyFrameMarkupObject::DiscreteValueKeyFrameMarkupObject(MarkupObject& parent,
                                                                     StringKeyFrame& keyFrame)
    : MarkupObject(parent, nullptr, nullptr, nullptr, Utf8String()), keyFrame_(&keyFrame) {}

bool DiscreteValueKeyFrameMarkupObject::SetAttribute(const DOM_Node& /*node*/, const Utf8String& name,
                                                     const Utf8String& value) {
  SetPlainAttribute(*keyFrame_, name, value);
  return true;
}

}  // namespace Tovi::Templates
