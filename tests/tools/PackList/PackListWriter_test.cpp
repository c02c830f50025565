// The pack list writer against the pack resource manager's own reader: what
// is written reads back as the same roots, sets and files.

#include "tools/PackList/PackListWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/PackResource/ReadPackFilesCSV.h"

namespace {

using Tools::PackList::PackListEntry;
using Tools::PackList::PackListSet;
using Tools::PackList::PackListSource;
using Tools::PackList::WritePackList;
using YORB::Ulka::Tools::TargetViewer::PackResource::ReadPackFilesCSV;

TEST(PackListWriterTest, WhatIsWrittenReadsBackWhole) {
  struct Case {
    const char* name;
    PackListSource source;
    // The paths as the reader gives them back, set by set.
    std::vector<std::vector<std::string>> paths;
  };
  const PackListEntry hero{"hero", "mdl", "chara/hero.mdl", ""};
  const Case cases[] = {
      {"roots only", {{"data/root", "data/other"}, {}}, {}},
      {"one set with a parent", {{}, {{"stage", "0123", "pak", {hero}}}}, {{"chara/hero.mdl"}}},
      {"unnamed set, no parent", {{}, {{"", "", "", {hero}}}}, {{"chara/hero.mdl"}}},
      {"a comma, a line end and leading blanks are quoted",
       {{" spaced root"},
        {{"a,b", "", "", {{"x", "dds", "tex,tures/\r\nx.dds", ""}, {"y", "dds", "\ty.dds", ""}}}}},
       {{"tex,tures/\r\nx.dds", "\ty.dds"}}},
      {"the platform part of a path is read as this platform's",
       {{}, {{"s", "", "", {{"body", "mdl", "chara/.*./body.mdl", ""}}}}},
       {{"chara/.win32./body.mdl"}}},
      {"a file target is taken, the next file still read",
       {{}, {{"s", "", "", {{"a", "mdl", "a.mdl", "world/actor/"}, {"b", "mdl", "b.mdl", ""}}}}},
       {{"a.mdl", "b.mdl"}}},
      {"keywords as values",
       {{"#end"}, {{"#fileSet", "#end", "#file", {{"#name", "#end", "#file", ""}}}}},
       {{"#file"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text;
    std::string error;
    ASSERT_TRUE(WritePackList(c.source, &text, &error)) << error;
    ReadPackFilesCSV reader(false, nullptr);
    ASSERT_TRUE(reader.LoadFromMemory(text.data(), text.size()));
    ASSERT_EQ(reader.GetRootPathCount(), c.source.rootPaths.size()) << text;
    for (std::size_t i = 0; i < c.source.rootPaths.size(); ++i)
      EXPECT_EQ(reader.GetRootPath(i), c.source.rootPaths[i]);
    ASSERT_EQ(reader.GetFileSetCount(), c.source.sets.size()) << text;
    for (std::size_t s = 0; s < c.source.sets.size(); ++s) {
      const PackListSet& written = c.source.sets[s];
      const auto* read = reader.GetFileSet(s);
      EXPECT_EQ(read->name, written.name);
      EXPECT_EQ(read->parentId, written.parentId);
      EXPECT_EQ(read->parentType, written.parentType);
      ASSERT_EQ(read->files.size(), written.files.size()) << text;
      for (std::size_t f = 0; f < written.files.size(); ++f) {
        EXPECT_EQ(read->files[f].name, written.files[f].name);
        EXPECT_EQ(read->files[f].type, written.files[f].type);
        EXPECT_EQ(read->files[f].path, c.paths[s][f]);
      }
    }
  }
}

TEST(PackListWriterTest, ValuesTheFormatCannotHoldAreRefused) {
  struct Case {
    const char* name;
    PackListSource source;
  };
  const Case cases[] = {
      {"empty root path", {{""}, {}}},
      {"double quote in a root path", {{"a\"b"}, {}}},
      {"empty file path", {{}, {{"s", "", "", {{"a", "mdl", "", ""}}}}}},
      {"empty file type", {{}, {{"s", "", "", {{"a", "", "a.mdl", ""}}}}}},
      {"double quote in a set name", {{}, {{"\"s", "", "", {}}}}},
      {"keyword mark in a target", {{}, {{"s", "", "", {{"a", "mdl", "a.mdl", "x#/"}}}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = "untouched";
    std::string error;
    EXPECT_FALSE(WritePackList(c.source, &text, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(text, "untouched");
  }
}

}  // namespace
