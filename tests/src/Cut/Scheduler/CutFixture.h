#pragma once

// A cut written with every record kind, and value clips for conditions.

#include <cstdint>
#include <string>
#include <vector>

#include "src/Cut/Scheduler/IValueClip.h"
#include "tools/CutData/CutDataFiles.h"

namespace CutTest {

using CutDataFiles::Bytes;

// Clip positions among all clips of the full cut.
constexpr std::int16_t kNumberClip = 0;
constexpr std::int16_t kTextClip = 1;
constexpr std::int16_t kIfClip = 2;
constexpr std::int16_t kMissingClip = 40;

constexpr std::uint32_t kTypeModel = 0x6D646C;  // 'mdl'

inline Bytes Int32(std::int32_t value) {
  Bytes out(4);
  for (int i = 0; i < 4; ++i)
    out[i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i));
  return out;
}

inline CutDataFiles::Condition NumberCondition(std::uint8_t op, std::int16_t clip, std::int32_t value) {
  CutDataFiles::Condition condition;
  condition.op = op;
  condition.clip = clip;
  condition.number = value;
  return condition;
}

inline CutDataFiles::Condition TextCondition(std::uint8_t op, std::int16_t clip, const std::string& text) {
  CutDataFiles::Condition condition;
  condition.op = op;
  condition.text = true;
  condition.clip = clip;
  condition.textValue = text;
  return condition;
}

// An IF_CLIP_DATA tail: track group, then branches of (track, mode, conditions).
struct Branch {
  std::int16_t track;
  std::uint8_t mode;
  std::vector<CutDataFiles::Condition> conditions;
};

inline Bytes IfRecord(std::int16_t group, const std::vector<Branch>& branches) {
  Bytes out;
  out.push_back(static_cast<std::uint8_t>(group));
  out.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(group) >> 8));
  out.push_back(static_cast<std::uint8_t>(branches.size()));
  out.push_back(0);
  for (const Branch& branch : branches) {
    out.push_back(static_cast<std::uint8_t>(branch.track));
    out.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(branch.track) >> 8));
    out.push_back(static_cast<std::uint8_t>(branch.conditions.size()));
    out.push_back(branch.mode);
    for (const auto& c : branch.conditions) {
      out.push_back(c.op);
      out.push_back(c.text ? 1 : 0);
      out.push_back(static_cast<std::uint8_t>(c.clip));
      out.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(c.clip) >> 8));
      if (c.text) {
        for (std::size_t i = 0; i < 16; ++i) out.push_back(i < c.textValue.size() ? c.textValue[i] : 0);
      } else {
        Bytes value = Int32(c.number);
        out.insert(out.end(), value.begin(), value.end());
      }
    }
  }
  return out;
}

// Three blocks: "intro" (a number clip, a text clip, an If clip), "branch"
// (skippable) and "ending" (end block). Instance 0 goes to instance 1 when
// the number is 5, to instance 2 when the text is "yes" or the number is at
// least 100, else back to 0. Tracks: 0 with children 1, 2, 3; 4 under 1.
inline CutDataFiles::CutFileWriter FullCut() {
  using namespace CutDataFiles;
  CutFileWriter writer;
  writer.actorKinds = {{"CharaActor", 3}, {"CameraActor", 0}};
  writer.clipClasses = {{"NumberClip", 0}, {"StringClip", 0}, {"IfClip", 1}};
  writer.AddString("extra text");

  Block intro;
  intro.name = "intro";
  intro.startOffset = 1000;
  intro.length = 300000;
  Clip number;
  number.clipClass = 0;
  number.track = 1;
  number.record = Int32(70000);
  Clip text;
  text.clipClass = 1;
  text.track = 2;
  text.record = Bytes(31, 'x');
  Clip branchClip;
  branchClip.clipClass = 2;
  branchClip.track = 0;
  branchClip.record =
      IfRecord(0, {{1, 0, {NumberCondition(1, kNumberClip, 5)}},
                   {2, 1, {TextCondition(1, kTextClip, "left"), NumberCondition(5, kNumberClip, 0)}},
                   {3, 0, {}}});
  intro.clips = {number, text, branchClip};
  Block branch;
  branch.name = "branch";
  branch.length = 150000;
  branch.flags = 2;
  Clip again = number;
  again.record = Int32(1);
  branch.clips = {again};
  Block ending;
  ending.name = "ending";
  ending.length = 60000;
  ending.flags = 1;
  writer.blocks = {intro, branch, ending};

  BlockInstance first;
  first.block = 0;
  first.connections = {
      Connection{1, 0, {NumberCondition(1, kNumberClip, 5)}},
      Connection{2, 1, {TextCondition(1, kTextClip, "yes"), NumberCondition(4, kNumberClip, 100)}}};
  BlockInstance second;
  second.block = 1;
  second.connections = {Connection{2, 0, {}}};
  BlockInstance third;
  third.block = 2;
  writer.instances = {first, second, third};

  writer.trackProperties = {{7, Int32(11)}, {9, Int32(22)}, {7, Int32(33)}};
  writer.tracks = {{-1, 0, {}}, {0, 1, {0, 1, 2}}, {0, 1, {1}}, {0, 2, {}}, {1, 0, {}}};
  writer.actors = {{0, 3, "hero", 2, 0, 0, 1234, {}}, {1, 0, "camera", 0, 0, 0, 0, Bytes(8, 0)}};
  writer.packs = {{7, "voice", Bytes{1, 2, 3}}, {3, "music", Bytes{4}}, {7, "voice2", {}}};
  writer.resourceTable = {{"hero_model", kTypeModel}, {"a_name_of_16_chr", 0}};
  writer.writeClipIds = true;
  writer.clipIds = {100, 101, 102, 103};
  writer.curves = {Bytes(16, 0xC0), Bytes(40, 0xC1)};
  writer.lights = {Bytes(16, 0x11)};
  writer.effectName = "spark";
  writer.effectType = 0x766678;  // 'vfx'
  writer.element = Bytes{9, 8, 7, 6};
  writer.dataResources = {Bytes{0xAA, 0xBB, 0xCC}};
  return writer;
}

class FakeClip : public YORB::Ulka::Engine::Cut::Scheduler::IValueClip {
 public:
  std::int32_t GetValue16() const override { return value; }
  const char* GetText() const override { return text.c_str(); }
  std::int32_t value = 0;
  std::string text;
};

// Clip 0 a number clip, clip 1 a text clip; every other position is empty.
class FakeClips : public YORB::Ulka::Engine::Cut::Scheduler::IValueClipLookup {
 public:
  const YORB::Ulka::Engine::Cut::Scheduler::IValueClip* GetValueClip(std::int32_t index) const override {
    if (index == kNumberClip) return &number;
    if (index == kTextClip) return &text;
    return nullptr;
  }
  FakeClip number;
  FakeClip text;
};

}  // namespace CutTest
