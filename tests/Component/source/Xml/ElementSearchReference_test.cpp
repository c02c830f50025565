// The element search against an independent reader: Python's minidom lists
// the elements of a name in document order; ours must list the same ones.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Component/source/Xml/DOMParser.h"
#include "Component/source/Xml/DOM_Node.h"

namespace {

using namespace Component::Xml;

std::string RunCommand(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0) out.append(buffer, n);
  if (pclose(pipe) != 0) return std::string("ERROR");
  return out;
}

bool HavePython() { return RunCommand("python3 -c 'import xml.dom.minidom' 2>/dev/null && echo ok") == "ok\n"; }

// A document with the searched name at many depths, mixed with other
// elements, text, comments and CDATA.
std::string MakeDocument() {
  std::string xml = "<?xml version=\"1.0\"?>\n<root>";
  int id = 0;
  for (int group = 0; group < 12; ++group) {
    xml += "<group n=\"" + std::to_string(group) + "\">";
    for (int depth = 0; depth < group % 4; ++depth) xml += "<sheet id=\"" + std::to_string(id++) + "\">";
    xml += "<!-- <sheet id=\"none\"/> --><other><sheet id=\"" + std::to_string(id++) + "\"/></other>";
    xml += "<![CDATA[<sheet id=\"none\"/>]]>text &amp; more";
    for (int depth = 0; depth < group % 4; ++depth) xml += "</sheet>";
    const int outer = id++;
    const int inner = id++;
    xml += "<sheet id=\"" + std::to_string(outer) + "\"><sheet id=\"" + std::to_string(inner) + "\"/></sheet>";
    xml += "</group>";
  }
  xml += "</root>\n";
  return xml;
}

TEST(ElementSearchReference, DocumentOrderMatchesMinidom) {
  if (!HavePython()) GTEST_SKIP() << "python3 with minidom is not available";
  const std::string xml = MakeDocument();
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("corvane_xml_" + std::to_string(getpid()) + ".xml");
  {
    std::ofstream out(file, std::ios::binary);
    out << xml;
  }
  const std::string reference = RunCommand(
      "python3 -c \"import sys, xml.dom.minidom as m; d = m.parse(sys.argv[1]); "
      "print('\\n'.join(e.getAttribute('id') for e in d.getElementsByTagName('sheet')))\" " + file.string());
  std::filesystem::remove(file);
  ASSERT_NE(reference, "ERROR");

  DOMParser parser;
  ASSERT_EQ(parser.Parse(xml.data(), static_cast<std::int32_t>(xml.size())), 0);
  std::string ours;
  for (const DOM_Node* node : parser.GetDocument()->GetElementsByName("sheet")) {
    ours += node->GetAttribute("id").ToStdString() + "\n";
  }
  EXPECT_EQ(ours, reference);
  EXPECT_GT(ours.size(), 40u);
}

}  // namespace
