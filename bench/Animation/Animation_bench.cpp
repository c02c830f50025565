// Joints evaluated per second: a 100-joint skeleton with two blended layers,
// one thread. The curve path (quantised rotations, linear translations),
// the packed path over the same keys, and the same evaluation written
// plainly with Eigen quaternions as the reference.
//
// History (medians of 5, ns per frame, pinned to one core, old and new
// binaries run alternately on the same machine; about 5% noise between runs):
//   before:  curve 39.9k, packed 40.6k, reference 9.5k   -> 4.2x and 4.3x
//   after:   curve 26.9k, packed 21.0k, reference 9.5k   -> 2.8x and 2.2x
// The changes: slerp's three sines and a quantised key's four sines each in
// one four-lane pass (the scalar operations kept, so poses stay bit for
// bit); no library calls (fmax, nearbyint) on the way; slerp at factor 0 or
// 1 skips the sines it would not need; a key pair decoded side by side; a
// linear curve with ascending frames searched by branch-free halving; packed
// rotation lists slerped eight channels at a time by a branch-free batch
// slerp, so channels overlap instead of waiting on each other.
// What is left: the evaluation rules fix every key's decode in place (no
// decoded copy: the reference decodes once at set-up) and the polynomial
// arccosine and sines of each slerp, and the curve path runs two slerps and
// two key decodes per joint and layer one joint after another. Slerp's
// dependent chain (dot, arccosine, four-lane sine, division: about 130
// cycles) is now about half of both paths' samples; the rest is the key
// decode and the per-channel key searches. Reaching 1.5x would need another
// arithmetic than the one the poses are defined by, or a decoded copy of
// the keys.
// 2026-12-14 (CPU time, one core of a machine with a load of 20-26 on 8
// cores): curve 43.7k, packed 37.8k, reference 15.1k ns a frame: 2.9x and
// 2.5x, nothing changed. Profile (perf, task-clock), curve path:
// LinearCurve16::Evaluate 26% (three translation curves a joint and layer:
// the halving search over the key frames and the double-precision fraction
// and mix the curve's results are defined in), QuantizedChannel::Interpolation
// 26% (the key decode the rules fix in place), Slerp 22% and PolySin4 11%
// (the defined arccosine and sines), MotionComponent::Evaluate and
// ApplyBlended 7%. Packed path: EvaluateList 31%, QuantizedChannel::
// Interpolation 31%, SlerpBatch 16%, PolySin4 11%, Record 5%. Some 85% of
// both paths is the decode and the arithmetic that the poses are defined by;
// the reference decodes once at set-up and uses Eigen's own slerp.
// 2026-12-14 late: each user of a quantised rotation (a motion component's
// joint entry, a component's packed channel) keeps the last decoded key
// pair, found again by the keys' twelve bytes; playback moves about 0.4
// frames a frame over keys 8 frames apart, so the decode runs once per key
// interval instead of every frame. Poses stay bit for bit (a test compares
// cached and uncached values over shared caches). CPU-time medians of 7,
// old and new binaries alternately on core 5 (load ~9 on 8 cores):
//   before:  curve 29.5k / 28.5k, packed 23.8k / 22.8k, reference 9.6k / 10.1k -> 2.9x and 2.3x
//   after:   curve 22.6k / 21.4k, packed 21.1k / 18.3k, reference 10.2k / 10.3k -> 2.1x and 1.9x
// Profile after (perf, task-clock), curve path: Slerp 32% and PolySin4 18%
// (three slerps a joint: two key pairs and the layer blend, the reference
// also runs three), LinearCurve16::Evaluate 20% (six translation curves a
// joint: the double-precision fraction and mix they are defined in),
// Interpolation 9% (key search), MotionComponent 12%. Packed path:
// EvaluateList 38% (translation channels: linear scan and the float mix),
// SlerpBatch 26% and PolySin4 11%, Interpolation 12%, Record 7% (record
// lengths measured to step to the next channel). About half of both paths is
// the slerp arithmetic the poses are defined by (polynomial arccosine, four-
// lane sine, the division for each weight), which the reference replaces by
// the library's acos and sin: what is left above 1.5x is that arithmetic
// and the double-precision translation mix, both fixed by the evaluation
// rules.
#include <benchmark/benchmark.h>

#include <Eigen/Geometry>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "src/Dw/Animation/AnimationController.h"
#include "src/Dw/Animation/AnimationResourceNode.h"
#include "src/Dw/Animation/AnimationStartUp.h"
#include "src/Dw/SceneGraph/Joint.h"
#include "tools/Animation/AnimationFiles.h"

namespace {

namespace A = YORB::Ulka::Engine::Dw::Animation;
namespace SG = YORB::Ulka::Engine::Dw::SceneGraph;
namespace F = AnimationFiles;

constexpr int kJoints = 100;
constexpr int kKeys = 9;
constexpr float kEnd = 64;

struct JointKeys {
  std::vector<F::QuatKey> rotation;
  std::vector<F::ScalarKey> t[3];
};

std::vector<JointKeys> MakeKeys(int seed) {
  std::vector<JointKeys> out(kJoints);
  for (int j = 0; j < kJoints; ++j) {
    for (int k = 0; k < kKeys; ++k) {
      const float time = static_cast<float>(k * 8);
      const float a = 0.05f * static_cast<float>(j + 3 * k + seed);
      Eigen::Quaternionf q(
          Eigen::AngleAxisf(a, Eigen::Vector3f(std::sin(a), 1.0f, std::cos(a)).normalized()));
      out[static_cast<std::size_t>(j)].rotation.push_back({time, q.x(), q.y(), q.z(), q.w()});
      for (int c = 0; c < 3; ++c)
        out[static_cast<std::size_t>(j)].t[c].push_back({time, std::sin(a + static_cast<float>(c)), 0, 0});
    }
  }
  return out;
}

F::Bytes MakeFile(const std::vector<JointKeys>& keys, bool packed) {
  F::AnimationFileWriter w;
  w.SetEndFrame(kEnd);
  w.SetSecondNames(true);
  std::vector<std::string> names;
  for (int j = 0; j < kJoints; ++j) names.push_back("j" + std::to_string(j));
  w.SetNodeNames(names);
  std::vector<F::Group> groups;
  F::PackedChannelList rotations, translations;
  rotations.rotation = true;
  for (int j = 0; j < kJoints; ++j) {
    const JointKeys& k = keys[static_cast<std::size_t>(j)];
    F::Group g;
    g.id = static_cast<std::uint32_t>(j);
    g.secondName = "body";
    if (!packed) {
      const char* tn[3] = {"tx", "ty", "tz"};
      for (int c = 0; c < 3; ++c) {
        F::Curve curve;
        curve.name = tn[c];
        curve.kind = F::Kind::kLinear16;
        curve.keys = k.t[c];
        g.curves.push_back(curve);
      }
      F::Curve q;
      q.name = "qrot";
      q.kind = F::Kind::kQuantized;
      q.quatKeys = k.rotation;
      g.curves.push_back(q);
    } else {
      F::PackedChannel r;
      r.nodeId = static_cast<std::uint16_t>(j);
      r.quatKeys = k.rotation;
      rotations.channels.push_back(r);
      for (int c = 0; c < 3; ++c) {
        F::PackedChannel t;
        t.nodeId = static_cast<std::uint16_t>(j);
        t.type = static_cast<std::uint8_t>(17 + c);
        t.keys = k.t[c];
        translations.channels.push_back(t);
      }
    }
    groups.push_back(g);
  }
  w.SetCurveGroups(groups);
  if (packed) {
    // Lists hold at most 256 channels.
    std::vector<F::PackedChannelList> lists;
    for (std::size_t at = 0; at < rotations.channels.size(); at += 200) {
      F::PackedChannelList l;
      l.rotation = true;
      l.channels.assign(rotations.channels.begin() + static_cast<std::ptrdiff_t>(at),
                        rotations.channels.begin() +
                            static_cast<std::ptrdiff_t>(std::min(at + 200, rotations.channels.size())));
      lists.push_back(l);
    }
    for (std::size_t at = 0; at < translations.channels.size(); at += 240) {
      F::PackedChannelList l;
      l.channels.assign(translations.channels.begin() + static_cast<std::ptrdiff_t>(at),
                        translations.channels.begin() +
                            static_cast<std::ptrdiff_t>(std::min(at + 240, translations.channels.size())));
      lists.push_back(l);
    }
    w.SetPackedBlock(F::PackedBlock({lists}));
  }
  return w.Build();
}

struct Rig {
  explicit Rig(bool packed) {
    A::InitializeAnimation();
    for (int i = 0; i < kJoints; ++i) {
      SG::JointTransformBlock& b = blocks[i];
      b = SG::JointTransformBlock{};
      b.translation = b.initialTranslation = {0, 0, 0, 1};
      b.rotation = b.initialRotation = {0, 0, 0, 1};
      b.scale = b.initialScale = {1, 1, 1, 1};
      joints.push_back(std::make_unique<SG::Detail::Joint>("j", "body", &blocks[i], &matrices[i], 0u));
      accessors.push_back(joints.back().get());
    }
    controller = std::make_unique<A::AnimationController>(accessors, kJoints);
    for (int l = 0; l < 2; ++l) {
      const F::Bytes bytes = MakeFile(MakeKeys(l * 7), packed);
      auto* node = new A::AnimationResourceNode("bench", A::kTypeAnimation, bytes.data(),
                                                static_cast<std::uint32_t>(bytes.size()));
      node->AddRef();
      layers[l] = controller->AddLayer();
      controller->SetMotion(layers[l], node);
      node->Release();
      stack.Add(layers[l], l, static_cast<std::uint32_t>(l + 1));
    }
    layers[1]->SetWeight(0, 0.5f);
  }
  void Frame(float time) {
    layers[0]->SetTime({0, time});
    layers[1]->SetTime({0, time * 1.3f});
    stack.UpdateFades();
    stack.Build();
    controller->Apply(stack);
  }
  SG::JointTransformBlock blocks[kJoints];
  SG::JointMatrixBlock matrices[kJoints];
  std::vector<std::unique_ptr<SG::Detail::Joint>> joints;
  std::vector<SG::IAttributeAccessor*> accessors;
  std::unique_ptr<A::AnimationController> controller;
  A::MotionControlLayer* layers[2] = {};
  A::MotionLayerStack stack;
};

void Run(benchmark::State& state, bool packed) {
  Rig rig(packed);
  float time = 0;
  for (auto _ : state) {
    rig.Frame(time);
    time += 0.37f;
    if (time > kEnd) time -= kEnd;
    benchmark::DoNotOptimize(rig.blocks[kJoints - 1].rotation.x);
  }
  state.SetItemsProcessed(state.iterations() * kJoints);
}

void BM_CurvePathTwoLayers(benchmark::State& state) {
  Run(state, false);
}
void BM_PackedPathTwoLayers(benchmark::State& state) {
  Run(state, true);
}

// The reference: the same keys, decoded once, evaluated with Eigen.
void BM_EigenReferenceTwoLayers(benchmark::State& state) {
  struct Track {
    std::vector<float> times;
    std::vector<Eigen::Quaternionf> rotations;
    std::vector<Eigen::Vector3f> translations;
  };
  std::vector<Track> layers[2];
  for (int l = 0; l < 2; ++l) {
    for (const JointKeys& k : MakeKeys(l * 7)) {
      Track t;
      for (std::size_t i = 0; i < k.rotation.size(); ++i) {
        t.times.push_back(k.rotation[i].time);
        t.rotations.emplace_back(k.rotation[i].w, k.rotation[i].x, k.rotation[i].y, k.rotation[i].z);
        t.translations.emplace_back(k.t[0][i].value, k.t[1][i].value, k.t[2][i].value);
      }
      layers[l].push_back(std::move(t));
    }
  }
  std::vector<Eigen::Quaternionf> poseR(kJoints);
  std::vector<Eigen::Vector3f> poseT(kJoints);
  const auto sample = [](const Track& t, float time, Eigen::Quaternionf* r, Eigen::Vector3f* p) {
    if (time <= t.times.front()) {
      *r = t.rotations.front();
      *p = t.translations.front();
      return;
    }
    if (time >= t.times.back()) {
      *r = t.rotations.back();
      *p = t.translations.back();
      return;
    }
    std::size_t a = 0;
    while (!(t.times[a] <= time && time < t.times[a + 1])) ++a;
    const float s = (time - t.times[a]) / (t.times[a + 1] - t.times[a]);
    *r = t.rotations[a].slerp(s, t.rotations[a + 1]);
    *p = t.translations[a] + (t.translations[a + 1] - t.translations[a]) * s;
  };
  float time = 0;
  for (auto _ : state) {
    for (int j = 0; j < kJoints; ++j) {
      Eigen::Quaternionf r0, r1;
      Eigen::Vector3f p0, p1;
      sample(layers[0][static_cast<std::size_t>(j)], time, &r0, &p0);
      sample(layers[1][static_cast<std::size_t>(j)], time * 1.3f > kEnd ? time * 1.3f - kEnd : time * 1.3f,
             &r1, &p1);
      poseR[static_cast<std::size_t>(j)] = r0.slerp(0.5f, r1);
      poseT[static_cast<std::size_t>(j)] = p0 * 0.5f + p1 * 0.5f;
    }
    time += 0.37f;
    if (time > kEnd) time -= kEnd;
    benchmark::DoNotOptimize(poseR.data());
    benchmark::DoNotOptimize(poseT.data());
  }
  state.SetItemsProcessed(state.iterations() * kJoints);
}

BENCHMARK(BM_CurvePathTwoLayers);
BENCHMARK(BM_PackedPathTwoLayers);
BENCHMARK(BM_EigenReferenceTwoLayers);

}  // namespace

BENCHMARK_MAIN();
