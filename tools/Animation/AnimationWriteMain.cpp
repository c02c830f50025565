// Writes a small sample animation: one motion of two joints using every
// loadable curve kind, with a packed block of the same rotation.
#include <cstdio>

#include "tools/Animation/AnimationFiles.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: animation_write <out.mtb>\n");
    return 2;
  }
  using namespace AnimationFiles;
  AnimationFileWriter writer;
  writer.SetEndFrame(60);
  writer.SetNodeNames({"root", "spine"});
  Group root;
  root.id = 0;
  root.curves.push_back(Curve{"tx", Kind::kFixed, 0, false, true, false, {{0, 0, 1, 1}, {60, 60, 1, 1}}, {}});
  root.curves.push_back(Curve{"ty", Kind::kConstant, 1.5f, false, true, false, {}, {}});
  root.curves.push_back(Curve{"qrot",
                              Kind::kQuantized,
                              0,
                              false,
                              true,
                              false,
                              {},
                              {{0, 0, 0, 0, 1}, {60, 0, 0.7071068f, 0, 0.7071068f}}});
  Group spine;
  spine.id = 1;
  spine.curves.push_back(
      Curve{"tz", Kind::kCompressed, 0, false, true, false, {{0, 0}, {30, 2}, {60, 1}}, {}});
  writer.SetCurveGroups({root, spine});
  const Bytes file = writer.Build();
  std::FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  const bool ok = std::fwrite(file.data(), 1, file.size(), out) == file.size();
  if (std::fclose(out) != 0 || !ok) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
