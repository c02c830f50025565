#pragma once

// A data base directory in a fresh temporary folder with the toolkit's
// directory "client\tovi" below it; the process-wide roots point there for the
// test and get their old values back after it.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Component/source/Tovi/Utility/ToolkitRoots.h"
#include "tests/support/TempFolder.h"
#include "yorb/File/DataPath.h"
#include "yorb/Misc/Utf8String.h"

namespace Tovi::Utility {

inline constexpr char kRelativeRoot[] = "\\client\\tovi";

class ToolkitFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(folder_.Path().empty());
    savedDataRoot_ = Yorb::File::GetDataRoot();
    savedRoot_ = Tovi::Utility::GetRootPath();
    savedRelativeRoot_ = Tovi::Utility::GetRelativeRootPath();
    savedCurrentDirectory_ = Tovi::Utility::GetCurrentDirectory();
    Yorb::File::SetDataRoot(Yorb::Misc::Utf8String(DataRoot()));
    Tovi::Utility::SetRootPath(Yorb::Misc::Utf8String(Root()));
    Tovi::Utility::SetRelativeRootPath(Yorb::Misc::Utf8String(kRelativeRoot));
    Tovi::Utility::SetCurrentDirectory(Yorb::Misc::Utf8String());
  }
  void TearDown() override {
    Yorb::File::SetDataRoot(savedDataRoot_);
    Yorb::File::SetPlainDataLayout(true);
    Tovi::Utility::SetRootPath(savedRoot_);
    Tovi::Utility::SetRelativeRootPath(savedRelativeRoot_);
    Tovi::Utility::SetCurrentDirectory(savedCurrentDirectory_);
  }

  std::string DataRoot() const { return folder_.String(); }
  // The toolkit's root in its own form.
  std::string Root() const { return DataRoot() + kRelativeRoot; }
  // Writes a file below the data base directory ('/' separated).
  std::filesystem::path WriteData(const std::string& relative, const std::string& bytes) const {
    const std::filesystem::path file = folder_ / relative;
    TestSupport::TempFolder::Write(file, bytes);
    return file;
  }
  // Writes a file below the toolkit's root.
  std::filesystem::path WriteToolkit(const std::string& relative, const std::string& bytes) const {
    return WriteData("client/tovi/" + relative, bytes);
  }

 private:
  TestSupport::TempFolder folder_{"corvane_tovi_file_"};
  Yorb::Misc::Utf8String savedDataRoot_;
  Yorb::Misc::Utf8String savedRoot_;
  Yorb::Misc::Utf8String savedRelativeRoot_;
  Yorb::Misc::Utf8String savedCurrentDirectory_;
};

}  // namespace Tovi::Utility
