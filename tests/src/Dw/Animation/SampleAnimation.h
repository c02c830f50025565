#pragma once

// The test animation: two motions over the joints "root" and "spine" (group
// "body"), every curve kind, and a packed block describing motion "walk"'s
// rotation, translation and scale channels the same way.

#include "tools/Animation/AnimationFiles.h"

namespace YORB::Ulka::Engine::Dw::Animation::AnimationSample {

inline AnimationFiles::Curve C(const char* name, AnimationFiles::Kind kind,
                               std::vector<AnimationFiles::ScalarKey> keys,
                               std::vector<AnimationFiles::QuatKey> quats = {}) {
  AnimationFiles::Curve c;
  c.name = name;
  c.kind = kind;
  c.keys = std::move(keys);
  c.quatKeys = std::move(quats);
  return c;
}

inline const std::vector<AnimationFiles::QuatKey>& RootRotation() {
  static const std::vector<AnimationFiles::QuatKey> keys = {{0, 0, 0, 0, 1},
                                                            {10, 0.2588190f, 0, 0, 0.9659258f},
                                                            {40, 0, 0.5f, 0, 0.8660254f},
                                                            {90, 0, 0, -0.3826834f, 0.9238795f}};
  return keys;
}
inline const std::vector<AnimationFiles::ScalarKey>& RootTx() {
  static const std::vector<AnimationFiles::ScalarKey> keys = {{0, 0}, {30, 3}, {60, -1}, {90, 2}};
  return keys;
}
inline const std::vector<AnimationFiles::ScalarKey>& RootTz() {
  static const std::vector<AnimationFiles::ScalarKey> keys = {{0, 1}, {20, 2}, {80, 0.5f}, {90, 1}};
  return keys;
}
inline constexpr float kRootTy = 1.25f;
inline constexpr float kEndFrame = 90;

inline AnimationFiles::Bytes SamplePacked() {
  AnimationFiles::PackedChannelList rotation;
  rotation.rotation = true;
  AnimationFiles::PackedChannel r;
  r.nodeId = 0;
  r.type = 0;
  r.quatKeys = RootRotation();
  rotation.channels.push_back(r);
  AnimationFiles::PackedChannelList trans;
  AnimationFiles::PackedChannel tx;
  tx.nodeId = 0;
  tx.type = 17;
  tx.keys = RootTx();
  AnimationFiles::PackedChannel ty;
  ty.nodeId = 0;
  ty.type = 12;
  ty.constant = kRootTy;
  AnimationFiles::PackedChannel tz;
  tz.nodeId = 0;
  tz.type = 6;
  tz.keys = RootTz();
  AnimationFiles::PackedChannel sy;
  sy.nodeId = 1;
  sy.type = 15;
  sy.constant = 2.0f;
  trans.channels = {tx, ty, tz, sy};
  return AnimationFiles::PackedBlock({{rotation, trans}});
}

inline AnimationFiles::Bytes SampleFile(std::uint32_t version = 66, bool packed = true) {
  AnimationFiles::AnimationFileWriter w;
  w.SetVersion(version);
  w.SetEndFrame(kEndFrame);
  w.SetSecondNames(true);
  w.SetNodeNames({"root", "spine"});
  AnimationFiles::Group root;
  root.id = 0;
  root.secondName = "body";
  root.curves = {C("tx", AnimationFiles::Kind::kLinear16, RootTx()),
                 C("ty", AnimationFiles::Kind::kConstant, {}),
                 C("tz", AnimationFiles::Kind::kCompressed, RootTz()),
                 C("qrot", AnimationFiles::Kind::kQuantized, {}, RootRotation()),
                 C("sx", AnimationFiles::Kind::kStep, {{0, 1}, {45, 2}}),
                 C("hermite", AnimationFiles::Kind::kFixed, {{0, 0, 0.5f, 0.5f}, {90, 9, -1, -1}}),
                 C("ease", AnimationFiles::Kind::kFixed16, {{0, 0, 0.2f}, {90, 5, 0.1f}}),
                 C("frot", AnimationFiles::Kind::kFixedQuaternion, {}, RootRotation()),
                 C("crot", AnimationFiles::Kind::kCompressedQuat, {}, RootRotation()),
                 C("blob", AnimationFiles::Kind::kUnnamed, {}),
                 C("vec", AnimationFiles::Kind::kFloat3, {}, RootRotation())};
  root.curves[1].constant = kRootTy;
  root.curves[2].wide = false;
  AnimationFiles::Group spine;
  spine.id = 1;
  spine.secondName = "body";
  spine.curves = {C("sy", AnimationFiles::Kind::kConstant, {}),
                  C("tx", AnimationFiles::Kind::kCompressed, {{0, 0}, {300, 6}})};
  spine.curves[0].constant = 2.0f;
  AnimationFiles::Motion walk{"walk", {root, spine}};
  AnimationFiles::Group runRoot;
  runRoot.id = 0;
  runRoot.secondName = "body";
  runRoot.curves = {C("qrot", AnimationFiles::Kind::kCompressedQuat, {}, RootRotation())};
  AnimationFiles::Motion run{"run", {runRoot}};
  w.AddMotion(walk);
  w.AddMotion(run);
  if (packed) w.SetPackedBlock(SamplePacked());
  return w.Build();
}

}  // namespace YORB::Ulka::Engine::Dw::Animation::AnimationSample
