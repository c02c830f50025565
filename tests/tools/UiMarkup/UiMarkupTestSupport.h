#pragma once

// Checks of written markup against libxml2: its parser (with namespaces)
// and the xmllint program, run on a fixture file the check writes.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "tools/UiMarkup/MarkupWriter.h"

extern char** environ;

namespace Tools::UiMarkup::test_support {

struct DocumentFree {
  void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
};
using ParsedDocument = std::unique_ptr<xmlDoc, DocumentFree>;

// The document libxml2 reads from `text`, or null when it is not
// well-formed XML with namespaces. No network, no entities loaded.
inline ParsedDocument ParseWithLibxml2(const std::string& text) {
  xmlParserCtxt* context = xmlNewParserCtxt();
  if (context == nullptr) {
    return nullptr;
  }
  xmlDoc* document = xmlCtxtReadMemory(context, text.data(), static_cast<int>(text.size()), "fixture.xml",
                                       nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  const bool sound = document != nullptr && context->wellFormed != 0 && context->nsWellFormed != 0;
  xmlFreeParserCtxt(context);
  if (!sound) {
    xmlFreeDoc(document);
    return nullptr;
  }
  return ParsedDocument(document);
}

inline std::string AttributeOf(xmlNode* node, const char* name) {
  xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
  std::string out = value != nullptr ? reinterpret_cast<const char*>(value) : "<missing>";
  xmlFree(value);
  return out;
}

inline std::string ContentOf(xmlNode* node) {
  xmlChar* value = xmlNodeGetContent(node);
  std::string out = value != nullptr ? reinterpret_cast<const char*>(value) : "";
  xmlFree(value);
  return out;
}

// The element children of `node`.
inline std::vector<xmlNode*> ElementsOf(xmlNode* node) {
  std::vector<xmlNode*> elements;
  for (xmlNode* child = node->children; child != nullptr; child = child->next) {
    if (child->type == XML_ELEMENT_NODE) {
      elements.push_back(child);
    }
  }
  return elements;
}

// Writes `text` as the fixture `name` and runs `xmllint --noout` on it;
// true when xmllint accepts it, else its messages in `message`.
inline bool XmllintAccepts(const std::string& name, const std::string& text, std::string* message) {
  const std::filesystem::path folder(UI_MARKUP_FIXTURE_DIR);
  std::filesystem::create_directories(folder);
  const std::string file = (folder / (name + ".xml")).string();
  const std::string log = (folder / (name + ".xmllint.txt")).string();
  {
    std::ofstream out(file, std::ios::binary);
    out << text;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  std::string program = "xmllint";
  std::string option = "--noout";
  std::string path = file;
  char* argv[] = {program.data(), option.data(), path.data(), nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, "xmllint", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    *message = "xmllint could not be started";
    return false;
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) {
    *message = "xmllint did not finish";
    return false;
  }
  std::ifstream in(log, std::ios::binary);
  message->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Every fixture a test writes goes through both: libxml2's parser with
// namespaces and `xmllint --noout`.
inline void ExpectWellFormed(const std::string& name, const std::string& text) {
  EXPECT_NE(ParseWithLibxml2(text), nullptr) << name << " is not well-formed for libxml2:\n" << text;
  std::string message;
  EXPECT_TRUE(XmllintAccepts(name, text, &message)) << name << ": " << message;
}

// Writes `root` (expecting the writer to accept it) and checks the document
// as a fixture named after the running test: every document the tests
// write goes through here.
inline std::string WriteChecked(const MarkupElement& root) {
  std::string text;
  std::string error;
  EXPECT_TRUE(WriteMarkupDocument(root, &text, &error)) << error;
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  static std::string lastTest;
  static int count = 0;
  std::string name = std::string(test->test_suite_name()) + "." + test->name();
  count = name == lastTest ? count + 1 : 0;
  lastTest = name;
  ExpectWellFormed(name + "_" + std::to_string(count), text);
  return text;
}

}  // namespace Tools::UiMarkup::test_support
