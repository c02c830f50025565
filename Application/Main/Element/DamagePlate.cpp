#include "Application/Main/Element/DamagePlate.h"

#include <cmath>
#include <string>

#include "Application/Main/Element/CharaElement.h"
#include "Application/Main/Element/TalmereElementContainer.h"

namespace Application::Main::Element {

namespace {

constexpr const char* kCureAnimation = "CurePlateAnime.Popup";
constexpr const char* kStatusAnimation = "StatusPlateAnime.Popup";
constexpr const char* kMissAnimation = "MissPlateAnime.Popup";

constexpr std::uint32_t kTextCritical = 2001;
constexpr std::uint32_t kTextMiss = 2002;
constexpr std::uint32_t kTextEvaded = 2003;
constexpr std::uint32_t kTextTypeA = 2004;
constexpr std::uint32_t kTextTypeB = 2005;
constexpr std::uint32_t kTextStatus = 2006;

constexpr float kOwnAlpha = 1.0f;
constexpr float kOtherAlpha = 0.698f;
constexpr float kEdgeGrey = 0.102f;
constexpr float kOffsetScale = 0.5f;

struct StatusIcon {
  std::int32_t status;
  std::int32_t icon;
};
// Ends at the first negative key.
constexpr StatusIcon kStatusIcons[] = {{231001, 10001}, {231002, 10002}, {231003, 10003}, {-1, -1}};

std::uint32_t Field(std::uint32_t value, std::uint32_t first, std::uint32_t count) {
  return (value >> first) & ((1u << count) - 1u);
}

std::string TextReference(std::uint32_t id) {
  std::string text = "@";
  text += std::to_string(id);
  return text;
}

}  // namespace

std::int32_t StatusIconOf(std::uint32_t status) {
  for (const StatusIcon& entry : kStatusIcons) {
    if (entry.status < 0) break;
    if (static_cast<std::uint32_t>(entry.status) == status) return entry.icon;
  }
  return DamagePlateContent::kNoIcon;
}

bool IsShownOverActor(std::uint32_t packed) {
  const std::uint32_t kind = Field(packed, 27, 4);
  return kind == 7 || kind == 9;
}

DamagePlateContent DescribeDamageResult(std::uint32_t packed, std::uint32_t value) {
  using Colours = DamagePlateContent::Colours;
  DamagePlateContent c;
  const std::string number = std::to_string(value);
  switch (Field(packed, 27, 4)) {
    case 1:
    case 2:
    case 7: {
      const std::uint32_t outcome = Field(packed, 9, 6);
      if (outcome == 0 || outcome == 1) {
        c.colours = Colours::kMiss;
        c.additional = TextReference(outcome == 0 ? kTextMiss : kTextEvaded);
        c.animation = kMissAnimation;
      } else if (outcome != 5) {
        if (Field(packed, 0, 2) == 3) c.additional = TextReference(kTextCritical);
        c.damage = number;
      }
      break;
    }
    case 4:
    case 10: {
      const std::uint32_t status = Field(packed, 0, 18);
      c.icon = StatusIconOf(status);
      c.additional = TextReference(kTextStatus) + "/i" + std::to_string(status);
      c.animation = kStatusAnimation;
      break;
    }
    case 6: {
      const std::uint32_t heal = Field(packed, 8, 6);
      c.damage = number;
      if (heal == 1 || heal == 3 || heal == 5) {
        c.colours = Colours::kCure;
        c.animation = kCureAnimation;
      }
      if (heal == 2 || heal == 3) c.damageType = TextReference(kTextTypeA);
      if (heal == 4 || heal == 5) c.damageType = TextReference(kTextTypeB);
      break;
    }
    case 9: {
      const std::uint32_t effectClass = Field(packed, 9, 4);
      const std::uint32_t detail = Field(packed, 0, 5);
      c.damage = number;
      if (effectClass == 2 && detail <= 2) {
        c.colours = Colours::kCure;
        if (detail == 1) c.damageType = TextReference(kTextTypeA);
        if (detail == 2) c.damageType = TextReference(kTextTypeB);
      }
      break;
    }
    default:
      break;
  }
  return c;
}

DamagePlateColours ColoursOf(DamagePlateContent::Colours set, bool own) {
  const float alpha = own ? kOwnAlpha : kOtherAlpha;
  DamagePlateColours colours;
  colours.edge = {alpha, kEdgeGrey, kEdgeGrey, kEdgeGrey};
  switch (set) {
    case DamagePlateContent::Colours::kMiss:
      colours.foreground = {alpha, 0.851f, 0.9137f, 1.0f};
      break;
    case DamagePlateContent::Colours::kCure:
      colours.foreground = {alpha, 0.6f, 1.0f, 0.702f};
      break;
    default:
      colours.foreground = {alpha, 1.0f, 1.0f, 1.0f};
      break;
  }
  return colours;
}

DamagePlate::DamagePlate(TalmereElementContainer* container, std::uint32_t ownerId,
                         DamagePlateWindowMaker* maker)
    : container_(container), ownerId_(ownerId), maker_(maker) {}

DamagePlate::~DamagePlate() {
  while (!windows_.empty()) windows_.pop_back();
}

bool DamagePlate::IsInputTarget(std::uint32_t id) const {
  if (container_ == nullptr) return false;
  const TalmereElement* target = container_->GetInputTarget();
  return target != nullptr && target->GetId() == id;
}

CharaElement* DamagePlate::FindTarget(const DamageResult& result) const {
  if (container_ == nullptr) return nullptr;
  const std::uint32_t id = IsShownOverActor(result.packed) ? result.actor : result.target;
  return dynamic_cast<CharaElement*>(container_->FindCharaElement(id));
}

CharaElement* DamagePlate::FindSource(const DamageResult& result) const {
  if (container_ == nullptr) return nullptr;
  const std::uint32_t id = IsShownOverActor(result.packed) ? result.target : result.actor;
  return dynamic_cast<CharaElement*>(container_->FindCharaElement(id));
}

bool DamagePlate::Show(const DamageResult& result) {
  if (maker_ == nullptr || !maker_->CanShow() || result.packed == 0) return false;
  const DamagePlateContent content = DescribeDamageResult(result.packed, result.value);
  const bool own = IsInputTarget(ownerId_) || IsInputTarget(result.actor);
  DamagePlateWindow* window = nullptr;
  if (windows_.size() == kMaxWindows) {
    window = windows_[next_].get();
    next_ = (next_ + 1) % kMaxWindows;
  } else {
    std::unique_ptr<DamagePlateWindow> made = maker_->Make(ownerId_);
    if (made == nullptr) return false;
    window = made.get();
    windows_.push_back(std::move(made));
    const CharaElement* source = FindSource(result);
    const CharaElement* target = FindTarget(result);
    if (source != nullptr && target != nullptr) {
      const RelativeElement::Position from = source->GetPosition(true);
      const RelativeElement::Position to = target->GetPosition(true);
      const float dx = from[0] - to[0], dy = from[1] - to[1], dz = from[2] - to[2], dw = from[3] - to[3];
      // The exact reciprocal length; two characters at one place give no
      // direction rather than a division by zero.
      const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
      const float inverse = length > 0.0f ? 1.0f / length : 0.0f;
      window->Bind({kOffsetScale * dx * inverse, kOffsetScale * dy * inverse, kOffsetScale * dz * inverse,
                    kOffsetScale * dw});
    }
  }
  window->Show(content, ColoursOf(content.colours, own));
  return true;
}

}  // namespace Application::Main::Element
