#pragma once

#include <cstdint>

#include "Component/source/Tovi/Markup/MarkupObject.h"
#include "yorb/Misc/Utf8String.h"

namespace Tovi::Templates {

class BeginStoryboard;
class EventTrigger;
class FrameworkTemplate;
class MultiTrigger;
class StringKeyFrame;
class Timeline;
class TriggerAction;

// The markup of a template's ".Triggers" section. Every object here lives
// for one element of the walk, has no element of its own and only points at
// the trigger, action, timeline or key frame it fills; the owners (the
// template's trigger collection, the action and timeline collections, the
// key-frame list) keep what is built, and each piece is linked into its
// owner before its attributes are read. Tags compare whole and ignoring
// case unless noted; unknown tags are ignored with their subtrees.

// Reads one child of a ".Triggers" section: "EventTrigger", "Trigger",
// "MultiTrigger" or "CommandTrigger" becomes a trigger of `templ` made for
// the template's owner; other tags are ignored.
void ReadTriggerElement(Markup::MarkupObject& parent, FrameworkTemplate& templ,
                        const Component::Xml::DOM_Node& node, const Yorb::Misc::Utf8String& tag);

// A trigger's markup: its attributes are the trigger's properties, its
// children the actions ("BeginStoryboard", "StopStoryboard",
// "PauseStoryboard", "ResumeStoryboard", "SoundPlayerAction",
// "ExecuteCommandAction", "Setter").
class TriggerMarkupObject : public Markup::MarkupObject {
 public:
  TriggerMarkupObject(Markup::MarkupObject& parent, EventTrigger& trigger);

  bool SetAttribute(const Component::Xml::DOM_Node& node, const Yorb::Misc::Utf8String& name,
                    const Yorb::Misc::Utf8String& value) override;
  bool CreateChild(const Component::Xml::DOM_Node& node, const Yorb::Misc::Utf8String& tag) override;

  // Hands a new action to the trigger, which owns it from then on.
  virtual void AddAction(TriggerAction* action) = 0;

  EventTrigger& GetTrigger() const { return *trigger_; }

 private:
  EventTrigger* trigger_;
};

// "EventTrigger" and "Trigger".
class EventTriggerMarkupObject : public TriggerMarkupObject {
 public:
  EventTriggerMarkupObject(Markup::MarkupObject& parent, EventTrigger& trigger)
      : TriggerMarkupObject(parent, trigger) {}

  void AddAction(TriggerAction* action) override;
};

// "CommandTrigger".
class CommandTriggerMarkupObject final : public EventTriggerMarkupObject {
 public:
  using EventTriggerMarkupObject::EventTriggerMarkupObject;
};

// "MultiTrigger": "MultiTrigger.Conditions" first, then the actions.
class MultiTriggerMarkupObject final : public EventTriggerMarkupObject {
 public:
  MultiTriggerMarkupObject(Markup::MarkupObject& parent, MultiTrigger& trigger);

  bool CreateChild(const Component::Xml::DOM_Node& node, const Yorb::Misc::Utf8String& tag) override;

 private:
  MultiTrigger* multiTrigger_;
};

// "MultiTrigger.Conditions" (level 0) and each "Condition" in it (level
// 1). Here "Condition", "Property", "Value" and "ToviOperator" are matched
// exactly. A condition with a property becomes a Condition of the
// multi-trigger when its element ends; one without makes nothing.
class MultiTriggerConditionsMarkupObject final : public Markup::MarkupObject {
 public:
  MultiTriggerConditionsMarkupObject(Markup::MarkupObject& parent, MultiTrigger& trigger, std::uint8_t level);

  bool SetAttribute(const Component::Xml::DOM_Node& node, const Yorb::Misc::Utf8String& name,
                    const Yorb::Misc::Utf8String& value) override;
  bool CreateChild(const Component::Xml::DOM_Node& node, const Yorb::Misc::Utf8String& tag) override;
  void EndElement() override;

 private:
  Yorb::Misc::Utf8String property_;
  Yorb::Misc::Utf8String value_;
  Yorb::Misc::Utf8String operator_;
  MultiTrigger* multiTrigger_;
  std::uint8_t level_;
};

// An action other than BeginStoryboard: attributes only.
class TriggerActionMarkupObject final : public Markup::MarkupObject {
 public:
  TriggerActionMarkupObject(Markup::MarkupObject& parent, TriggerAction& action);

  bool SetAttribute(const Component::Xml::DOM_Node& node, const Yorb::Misc::Utf8String& name,
                    const Yorb::Misc::Utf8String& value) override;
  bool CreateChild(const Component::Xml::DOM_Node& /*node*/, const Yorb::Misc::Utf8String& /*tag*/) override {
    return true;
  }

 private:
  TriggerAction* action_;
};

// "BeginStoryboard": its "Storyboard" children. A storyboard completes on
// the templated control (the outermost markup object's element) when there
// is one.
class BeginStoryboardMarkupObject final : public Markup::MarkupObject {
 public:
  BeginStoryboardMarkupObject(Markup::MarkupObject& parent, BeginStoryboard& action);

  bool SetAttribute(const Component::Xml::DOM_Node& node, const Yorb::Misc::Utf8String& name,
                    const Yorb::Misc::Utf8String& value) override;
  bool CreateChild(const Component::Xml::DOM_Node& node, const Yorb::Misc::Utf8String& tag) override;

 private:
  BeginStoryboard* action_;
};

// A timeline's markup: made for a timeline already in its collection, it
// records the templated control as the timeline's target (a
// "Storyboard.TargetName" attribute replaces it); attributes are the
// timeline's properties.
class TimelineMarkupObject : public Markup::MarkupObject {
 public:
  TimelineMarkupObject(Markup::MarkupObject& parent, Timeline& timeline);

  bool SetAttribute(const Component::Xml::DOM_Node& node, const Yorb::Misc::Utf8String& name,
                    const Yorb::Misc::Utf8String& value) override;
  bool CreateChild(const Component::Xml::DOM_Node& /*node*/, const Yorb::Misc::Utf8String& /*tag*/) override {
    return true;
  }

  Timeline& GetTimeline() const { return *timeline_; }

 private:
  Timeline* timeline_;
};

// "Storyboard": "DoubleAnimation" and "PropertyAnimationUsingKeyFrames"
// children become its animations.
class StoryboardMarkupObject final : public TimelineMarkupObject {
 public:
  using TimelineMarkupObject::TimelineMarkupObject;

  bool CreateChild(const Component::Xml::DOM_Node& node, const Yorb::Misc::Utf8String& tag) override;
};

// "DoubleAnimation": attributes only.
class DoubleAnimationMarkupObject final : public TimelineMarkupObject {
 public:
  using TimelineMarkupObject::TimelineMarkupObject;
};

// "PropertyAnimationUsingKeyFrames": "DiscreteValueKeyFrame" children.
class PropertyAnimationUsingKeyFramesMarkupObject final : public TimelineMarkupObject {
 public:
  using TimelineMarkupObject::TimelineMarkupObject;

  bool CreateChild(const Component::Xml::DOM_Node& node, const Yorb::Misc::Utf8String& tag) override;
};

// "DiscreteValueKeyFrame": KeyTime and Value; nested elements are made by
// the element table and attached to nothing.
class DiscreteValueKeyFrameMarkupObject final : public Markup::MarkupObject {
 public:
  DiscreteValueKeyFrameMarkupObject(Markup::MarkupObject& parent, StringKeyFrame& keyFrame);

  bool SetAttribute(const Component::Xml::DOM_Node& node, const Yorb::Misc::Utf8String& name,
                    const Yorb::Misc::Utf8String& value) override;

 private:
  StringKeyFrame* keyFrame_;
};

}  // namespace Tovi::Templates
