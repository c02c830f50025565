// renderer_write: makes the renderer's resource files.
//   renderer_write texture <image.dds> <out.txb>   wraps a DDS image
//   renderer_write model <out.wrb>                  a one-mesh quad model
//   renderer_write material <out.shd>               a material with one program pair
//   renderer_write prt <out.prt>                    a PRT stream of one set (Huffman coded)

#include <cstdio>
#include <cstring>
#include <string>

#include "src/Dw/Renderer/Resources/RecordBuilder.h"
#include "tools/RendererData/RendererDataFiles.h"

namespace {

using RendererData::Bytes;

int Usage() {
  std::fprintf(stderr,
               "usage: renderer_write texture <image.dds> <out.txb>\n"
               "       renderer_write model|material|prt <out>\n");
  return 2;
}

bool Save(const Bytes& bytes, const char* path) {
  if (YORB::Ulka::Engine::Dw::Renderer::resource::WriteBlockFile(bytes.data(), bytes.size(), path))
    return true;
  std::fprintf(stderr, "renderer_write: cannot write %s\n", path);
  return false;
}

Bytes QuadModel() {
  RendererData::Mesh mesh;
  mesh.name = "quad";
  mesh.indices = {0, 1, 2, 2, 1, 3};
  mesh.vertexCount = 4;
  const std::vector<float> xyz = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
  const std::vector<float> normals = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
  mesh.vertexStreams.push_back(RendererData::FloatPositionsAndNormals(xyz, normals));
  mesh.materialId = RendererData::ResourceUid::FromText("quad_mat");
  mesh.materialType = YORB::Ulka::Engine::Dw::SceneGraph::Resource::MakeTypeCode("sdrb");
  mesh.maximum[0] = mesh.maximum[1] = 1;
  RendererData::Model model;
  model.name = "quad";
  model.meshes.push_back(mesh);
  model.maximum[0] = model.maximum[1] = 1;
  RendererData::ModelFile file;
  file.models.push_back(model);
  return RendererData::WriteModel(file);
}

Bytes SimpleMaterial() {
  RendererData::MaterialFile file;
  file.renderState = (1u << 3) | (1u << 4) | (1u << 11);
  RendererData::Program vertex;
  vertex.name = "simple.vpo";
  vertex.byteCode = RendererData::AssembleProgram(true, {"worldViewProjection"});
  RendererData::Program pixel;
  pixel.name = "simple.fpo";
  pixel.byteCode = RendererData::AssembleProgram(false, {"diffuseColor"});
  file.programs = {vertex, pixel};
  RendererData::Parameter colour;
  colour.name = "diffuseColor";
  colour.value[0] = colour.value[1] = colour.value[2] = colour.value[3] = 1.0f;
  file.parameters.push_back(colour);
  return RendererData::WriteMaterial(file);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  const std::string command = argv[1];
  if (command == "texture") {
    if (argc < 4) return Usage();
    const Bytes image = YORB::Ulka::Engine::Dw::Renderer::resource::LoadChunkFile(argv[2]);
    if (image.empty()) {
      std::fprintf(stderr, "renderer_write: cannot read %s\n", argv[2]);
      return 1;
    }
    return Save(RendererData::WriteTexture(image), argv[3]) ? 0 : 1;
  }
  if (command == "model") return Save(QuadModel(), argv[2]) ? 0 : 1;
  if (command == "material") return Save(SimpleMaterial(), argv[2]) ? 0 : 1;
  if (command == "prt") {
    RendererData::PrtStreamFile file;
    file.flags = 0x100;
    RendererData::PrtSet set;
    set.name = "default";
    set.lists.resize(1);
    set.lists[0].entries.push_back({1, Bytes(64, 0x40)});
    file.sets.push_back(set);
    Bytes out;
    return RendererData::WritePrtStream(file, &out) && Save(out, argv[2]) ? 0 : 1;
  }
  return Usage();
}
