// charadata_write: a resource file holding one record of every
// character-info kind (the writer's sample set).
//   charadata_write <out>

#include <cstdio>
#include <fstream>
#include <string>

#include "tools/CharaData/CharaDataFiles.h"
#include "tools/SceneGraph/SceneGraphFiles.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: charadata_write <out>\n");
    return 2;
  }
  SceneGraphFiles::ResourceFileWriter writer;
  for (const CharaDataFiles::NamedRecord& record : CharaDataFiles::SampleRecords()) {
    writer.Add(record.name, SceneGraphFiles::TypeCode(record.type.c_str()),
               SceneGraphFiles::IdFromText(record.name + "." + record.type), record.bytes);
  }
  const SceneGraphFiles::Bytes file = writer.Build();
  std::ofstream out(argv[1], std::ios::binary);
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  if (!out) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
