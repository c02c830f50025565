#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/TempFolder.h"
#include "tools/SampleData/SampleContent.h"
#include "tools/SampleData/SampleEffectsPhysics.h"
#include "tools/SampleData/SampleProfile.h"
#include "tools/SampleData/SampleSelfCheck.h"

namespace SampleData {
namespace {

namespace fs = std::filesystem;

void Write(const fs::path& path, const Bytes& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The kits' files of the smoke profile alone, written into a folder and
// checked one by one as the data set's self-check checks them.
TEST(SampleEffectsPhysicsTest, TheKitsFilesReadBackAndTheCheckNamesWhatIsWrong) {
  std::vector<SampleFile> files;
  AddEffectAndPhysicsFiles(SmokeProfile(), &files);
  ASSERT_EQ(files.size(), 19u);
  TestSupport::TempFolder folder("corvane_sample_kits_");
  for (const SampleFile& f : files) Write(folder.Path() / f.path, f.bytes);
  const SelfCheck check;
  ASSERT_TRUE(check.IsReady());
  auto checked = [&](const std::string& path) {
    SampleFile file;
    file.path = path;
    EXPECT_TRUE(SelfCheck::KindOfPath(path, &file.kind)) << path;
    return check.Check(file, (folder.Path() / path).string());
  };
  for (const SampleFile& f : files) {
    FileKind kind{};
    ASSERT_TRUE(SelfCheck::KindOfPath(f.path, &kind));
    EXPECT_EQ(kind, f.kind) << f.path;
    EXPECT_EQ(checked(f.path), "") << f.path;
  }

  struct Damage {
    const char* name;
    const char* path;  // the file damaged (removed when `removed`)
    bool removed;
    const char* checked;  // the file whose check finds it
    const char* finding;
  } damages[] = {
      {"a needed texture removed", "data/00/1B/01/02.DAT", true, "data/00/1B/01/20.DAT",
       "data/00/1B/01/20.DAT: needs tex_fx_flame (file 0x001B0102), which cannot be read"},
      {"an effect cut short", "data/00/1B/01/12.DAT", false, "data/00/1B/01/12.DAT",
       "data/00/1B/01/12.DAT: the effects engine refuses its image"},
      {"a texture image that is no image", "data/00/1B/01/04.DAT", false, "data/00/1B/01/04.DAT",
       "data/00/1B/01/04.DAT: is not a texture image the device can create"},
      {"the cape cut short", "data/00/1C/00/01.DAT", false, "data/00/1C/00/01.DAT",
       "data/00/1C/00/01.DAT: the physics reader refuses the chain data"},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.name);
    const fs::path path = folder.Path() / d.path;
    std::ifstream in(path, std::ios::binary);
    const Bytes original((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    if (d.removed) {
      fs::remove(path);
    } else if (std::string(d.path) == "data/00/1B/01/04.DAT") {
      Bytes broken = original;
      // The texture file's image starts after its frame and root: its "DDS " goes.
      for (std::size_t i = 0; i + 4 <= broken.size(); ++i)
        if (broken[i] == 'D' && broken[i + 1] == 'D' && broken[i + 2] == 'S' && broken[i + 3] == ' ') {
          broken[i] = 'X';
          break;
        }
      Write(path, broken);
    } else {
      Write(path, Bytes(original.begin(), original.begin() + 24));
    }
    const std::string found = checked(d.checked);
    EXPECT_EQ(found.rfind(d.finding, 0), 0u) << found;
    Write(path, original);
  }
  EXPECT_EQ(checked("data/00/1B/01/20.DAT"), "");
}

}  // namespace
}  // namespace SampleData
