// charadata_write: a resource file holding one record of every
// character-info kind (the writer's sample set), or a cut data set's motion
// list, or a sound-id file (".sri") of a top or a weapon.
//   charadata_write <out>
//   charadata_write --cut-list <out> <motion name>...
//   charadata_write --sound-ids <out> <sound id>...

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "tools/CharaData/CharaDataFiles.h"
#include "tools/CharaData/EquipParamFile.h"
#include "tools/SceneGraph/SceneGraphFiles.h"

namespace {

int Save(const char* path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    std::fprintf(stderr, "cannot write %s\n", path);
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "--cut-list") == 0) {
    std::vector<std::string> names(argv + 3, argv + argc);
    return Save(argv[2], CharaDataFiles::WriteCutList(names));
  }
  if (argc >= 3 && std::strcmp(argv[1], "--sound-ids") == 0) {
    std::vector<std::uint32_t> ids;
    for (int i = 3; i < argc; ++i) {
      char* end = nullptr;
      const unsigned long id = std::strtoul(argv[i], &end, 0);
      if (end == argv[i] || *end != '\0' || id > 0xFFFFFFFFul) {
        std::fprintf(stderr, "not a sound id: %s\n", argv[i]);
        return 2;
      }
      ids.push_back(static_cast<std::uint32_t>(id));
    }
    return Save(argv[2], CharaDataFiles::WriteSoundIdFile(ids));
  }
  if (argc != 2) {
    std::fprintf(stderr,
                 "usage: charadata_write <out>\n       charadata_write --cut-list <out> <motion name>...\n"
                 "       charadata_write --sound-ids <out> <sound id>...\n");
    return 2;
  }
  SceneGraphFiles::ResourceFileWriter writer;
  for (const CharaDataFiles::NamedRecord& record : CharaDataFiles::SampleRecords()) {
    writer.Add(record.name, SceneGraphFiles::TypeCode(record.type.c_str()),
               SceneGraphFiles::IdFromText(record.name + "." + record.type), record.bytes);
  }
  return Save(argv[1], writer.Build());
}
