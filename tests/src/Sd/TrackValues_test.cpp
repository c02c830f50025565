// A track's five timed values kept side by side give, value by value, what a
// DynamicModulateValue of its own gives for the same calls, bit for bit, while
// the other values run other streams of calls beside it.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "src/Sd/Container/TrackValues.h"
#include "src/Sd/Driver/XA2/DynamicModulateValue.h"

namespace {

using YORB::Ulka::Engine::Sd::Container::TrackValues;
using YORB::Ulka::Engine::Sd::Driver::XA2::DynamicModulateValue;

std::uint32_t ValueBits(float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

struct ValueOp {
  enum Kind { kAdvance, kStep, kTarget, kImmediate, kScale, kHold, kRelease, kOscillator, kEnable, kReset };
  Kind kind;
  float value = 0.0f;
  std::uint32_t word = 0;  // time word, waveform or step ms
  float depth = 0.0f;
  float rate = 0.0f;
};

constexpr std::uint32_t CurveWord(std::uint32_t curve, std::uint32_t ms) {
  return (curve << 28) | ms;
}

struct ValueStream {
  const char* name;
  std::vector<ValueOp> ops;  // run in a cycle
};

std::vector<ValueStream> ValueStreams() {
  const ValueOp advance{ValueOp::kAdvance};
  return {
      {"linear ramp",
       {{ValueOp::kTarget, 0.2f, 500}, advance, advance, advance, {ValueOp::kTarget, 0.9f, 130}, advance}},
      {"rise A and fall C",
       {{ValueOp::kTarget, 1.5f, CurveWord(1, 300)},
        advance,
        advance,
        {ValueOp::kTarget, 0.1f, CurveWord(2, 90)},
        advance,
        advance,
        advance}},
      {"rise B and fall D",
       {{ValueOp::kTarget, 2.0f, CurveWord(3, 70)},
        advance,
        advance,
        {ValueOp::kTarget, 0.5f, CurveWord(4, 250)},
        advance,
        advance,
        advance,
        advance}},
      {"sine over a ramp",
       {{ValueOp::kOscillator, 0.0f, DynamicModulateValue::kSine, 0.3f, 1.0f / 250.0f},
        {ValueOp::kEnable, 1.0f},
        {ValueOp::kTarget, 2.0f, 400},
        advance,
        advance,
        advance}},
      {"triangle, saw and pulse",
       {{ValueOp::kOscillator, 0.0f, DynamicModulateValue::kTriangle, 0.2f, 1.0f / 90.0f},
        {ValueOp::kEnable, 1.0f},
        advance,
        advance,
        {ValueOp::kOscillator, 0.0f, DynamicModulateValue::kSaw, 0.5f, 1.0f / 40.0f},
        advance,
        {ValueOp::kOscillator, 0.0f, DynamicModulateValue::kPulse, 0.1f, 1.0f / 33.0f},
        advance,
        {ValueOp::kEnable, 0.0f},
        advance}},
      {"held while ramping",
       {{ValueOp::kTarget, 0.0f, 600},
        advance,
        {ValueOp::kHold},
        advance,
        advance,
        {ValueOp::kRelease},
        advance}},
      {"scale changes",
       {{ValueOp::kScale, 0.5f},
        advance,
        advance,
        {ValueOp::kScale, 2.0f},
        advance,
        {ValueOp::kTarget, 3.0f, 40}}},
      {"seek steps with a sine",
       {{ValueOp::kOscillator, 0.0f, DynamicModulateValue::kSine, 0.4f, 1.0f / 7.0f},
        {ValueOp::kEnable, 1.0f},
        {ValueOp::kTarget, 0.25f, 45},
        {ValueOp::kStep, 0.0f, 1},
        {ValueOp::kStep, 0.0f, 7},
        {ValueOp::kStep, 0.0f, 60},
        advance}},
      {"immediate sets and zero-length targets",
       {{ValueOp::kImmediate, 0.7f},
        advance,
        {ValueOp::kTarget, 0.3f, 0},
        advance,
        {ValueOp::kTarget, 0.6f, CurveWord(2, 0)},
        advance}},
      {"reset mid ramp",
       {{ValueOp::kTarget, 4.0f, 1000}, advance, advance, {ValueOp::kReset, 1.0f}, advance}},
      {"phase wrapping fast",
       {{ValueOp::kOscillator, 0.0f, DynamicModulateValue::kSine, 0.9f, 0.05f},
        {ValueOp::kEnable, 1.0f},
        advance,
        advance}},
      {"phase landing on one (rate 1/16, exact)",
       {{ValueOp::kOscillator, 0.0f, DynamicModulateValue::kTriangle, 0.5f, 0.0625f},
        {ValueOp::kEnable, 1.0f},
        advance,
        advance,
        advance}},
      {"nothing but advances", {advance}},
  };
}

void ApplyValueOp(const ValueOp& op, DynamicModulateValue& reference, TrackValues& values,
                  TrackValues::Value v) {
  switch (op.kind) {
    case ValueOp::kAdvance:
      break;  // together, below
    case ValueOp::kStep:
      reference.Step(static_cast<std::int32_t>(op.word));
      values.Step(v, static_cast<std::int32_t>(op.word));
      break;
    case ValueOp::kTarget:
      reference.SetTarget(op.value, op.word);
      values.SetTarget(v, op.value, op.word);
      break;
    case ValueOp::kImmediate:
      reference.SetImmediate(op.value);
      values.SetImmediate(v, op.value);
      break;
    case ValueOp::kScale:
      reference.SetScale(op.value);
      values.SetScale(v, op.value);
      break;
    case ValueOp::kHold:
      reference.Hold();
      values.Hold(v);
      break;
    case ValueOp::kRelease:
      reference.Release();
      values.Release(v);
      break;
    case ValueOp::kOscillator:
      reference.SetOscillator(2, static_cast<std::int32_t>(op.word), op.depth, op.rate);
      values.SetOscillator(v, 2, static_cast<std::int32_t>(op.word), op.depth, op.rate);
      break;
    case ValueOp::kEnable:
      reference.SetEnabled(op.value != 0.0f);
      values.SetEnabled(v, op.value != 0.0f);
      break;
    case ValueOp::kReset:
      reference.Reset(op.value);
      values.Reset(v, op.value);
      break;
  }
}

void ExpectSameValue(const DynamicModulateValue& reference, const TrackValues& values, TrackValues::Value v) {
  EXPECT_EQ(ValueBits(values.GetValue(v)), ValueBits(reference.GetValue()));
  EXPECT_EQ(ValueBits(values.GetShaped(v)), ValueBits(reference.GetShaped()));
  EXPECT_EQ(ValueBits(values.GetScaled(v)), ValueBits(reference.DynamicValue::GetValue()));
  EXPECT_EQ(ValueBits(values.GetCurrent(v)), ValueBits(reference.GetCurrent()));
  EXPECT_EQ(ValueBits(values.GetPhase(v)), ValueBits(reference.GetPhase()));
  EXPECT_EQ(ValueBits(values.GetScale(v)), ValueBits(reference.GetScale()));
  EXPECT_EQ(values.GetRemaining(v), reference.GetRemaining());
  EXPECT_EQ(values.IsChanging(v), reference.IsChanging());
  EXPECT_EQ((values.Changing() >> v) & 1u, reference.IsChanging() ? 1u : 0u);
}

TEST(TrackValues, EachValueFollowsItsOwnModulatedValueBitForBit) {
  const std::vector<ValueStream> streams = ValueStreams();
  const auto count = static_cast<std::int32_t>(streams.size());
  constexpr std::int32_t kRounds = 160;
  const float starts[TrackValues::kCount] = {1.0f, 1.0f, 1.0f, 0.0f, 0.0f};
  // Every stream visits every value, the others running other streams.
  for (std::int32_t shift = 0; shift < count; ++shift) {
    TrackValues values;
    std::vector<DynamicModulateValue> references;
    for (std::int32_t v = 0; v < TrackValues::kCount; ++v) {
      values.Reset(static_cast<TrackValues::Value>(v), starts[v]);
      references.emplace_back(starts[v]);
    }
    for (std::int32_t round = 0; round < kRounds; ++round) {
      const std::int32_t ms = 9 + round % 11;
      std::uint32_t advancing = 0;
      for (std::int32_t v = 0; v < TrackValues::kCount; ++v) {
        const ValueStream& stream = streams[static_cast<std::size_t>((shift + v) % count)];
        const ValueOp& op = stream.ops[static_cast<std::size_t>(round) % stream.ops.size()];
        const auto value = static_cast<TrackValues::Value>(v);
        ApplyValueOp(op, references[static_cast<std::size_t>(v)], values, value);
        if (op.kind == ValueOp::kAdvance) {
          references[static_cast<std::size_t>(v)].Advance(ms);
          advancing |= TrackValues::Bit(value);
        }
      }
      values.Advance(advancing, ms);
      for (std::int32_t v = 0; v < TrackValues::kCount; ++v) {
        SCOPED_TRACE(std::string(streams[static_cast<std::size_t>((shift + v) % count)].name) + ", value " +
                     std::to_string(v) + ", round " + std::to_string(round));
        ExpectSameValue(references[static_cast<std::size_t>(v)], values, static_cast<TrackValues::Value>(v));
        if (HasFailure()) return;
      }
    }
  }
}

TEST(TrackValues, AnAdvanceMovesOnlyTheValuesAskedFor) {
  TrackValues values;
  values.SetTarget(TrackValues::kVolume, 0.0f, 100);
  values.SetTarget(TrackValues::kPitch, 2.0f, 100);
  values.SetScale(TrackValues::kPan, 0.5f);
  EXPECT_EQ(values.Changing(), TrackValues::Bit(TrackValues::kVolume) |
                                   TrackValues::Bit(TrackValues::kPitch) |
                                   TrackValues::Bit(TrackValues::kPan));
  values.Advance(TrackValues::Bit(TrackValues::kPitch) | TrackValues::Bit(TrackValues::kPan), 50);
  EXPECT_EQ(values.GetRemaining(TrackValues::kVolume), 100);
  EXPECT_EQ(values.GetRemaining(TrackValues::kPitch), 50);
  EXPECT_EQ(values.Changing(),
            TrackValues::Bit(TrackValues::kVolume) | TrackValues::Bit(TrackValues::kPitch));
  values.Hold(TrackValues::kVolume);
  EXPECT_EQ(values.Changing(), TrackValues::Bit(TrackValues::kPitch));
}

}  // namespace
