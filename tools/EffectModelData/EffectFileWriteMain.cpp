// effect_file_write DIR [big]: writes a sample set of effect resource files
// (an effect, a leaf table naming it, a leaf-instance table over that, a
// quad model, a cube model and a texture) into DIR; "big" writes the leaf,
// leaf-instance, model and texture files (and the model sections) big-endian.
#include <cstdio>
#include <fstream>
#include <string>

#include "tools/EffectData/EffectFileWriter.h"
#include "tools/EffectData/EffectRecordWriter.h"
#include "tools/EffectModelData/StandardModelFiles.h"

namespace E = Corvane::Tools::EffectData;

namespace {
bool Save(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) std::fprintf(stderr, "effect_file_write: cannot write %s\n", path.c_str());
  return static_cast<bool>(out);
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: effect_file_write DIR [big]\n");
    return 2;
  }
  const std::string dir = argv[1];
  const bool big = argc == 3 && std::string(argv[2]) == "big";
  E::EffectFile effect{"fx_sample", E::WriteInstanceRecord(E::SampleEffect()), {{"mdl_sample", "vmdl"}}, 0};
  E::LeafFile leaf{"leaf_sample", 8, {{E::LeafItemId(1), "fx_sample", {}}}};
  E::LeafinsFile leafins{"vins_sample", 7, {{E::LeafinsItemId(1), "leaf_sample", E::LeafItemId(1), {}}}};
  namespace S = Corvane::Tools::EffectModelData;
  const auto quad = S::WriteStandardModelFile(S::StandardModel::Quad, "mdl_sample", "tex_sample", big, true);
  const auto cube = S::WriteStandardModelFile(S::StandardModel::Cube, "mdl_cube", "tex_sample", big, false);
  E::TextureFile texture{"tex_sample", std::vector<std::uint8_t>(64, 0x80), 1};
  auto order = [big](std::vector<std::uint8_t> file) { return big ? E::ToBigEndian(std::move(file)) : file; };
  const bool ok = Save(dir + "/fx_sample.veff", order(E::WriteEffectFile(effect))) &&
                  Save(dir + "/leaf_sample.leaf", order(E::WriteLeafFile(leaf))) &&
                  Save(dir + "/vins_sample.vins", order(E::WriteLeafinsFile(leafins))) &&
                  Save(dir + "/mdl_sample.vmdl", order(quad)) && Save(dir + "/mdl_cube.vmdl", order(cube)) &&
                  Save(dir + "/tex_sample.vtex", order(E::WriteTextureFile(texture)));
  return ok ? 0 : 1;
}
