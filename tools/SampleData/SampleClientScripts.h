#pragma once

// The script client's files of the sample data: a minimal class script for
// every module the client's start-up loads (the module list and the final
// modules), each an "rle" container (tools/ScriptPack) under its stored name
// below "client/script", and the static-actor table (tools/ClientScripts).
// The benchmark run never starts the script client; the data set's check
// starts it headless over the written files instead: the real engine and the
// client's real start-up load every module, then each class that has a
// module of its own runs its "_onInit", with a recording error handler that
// must stay silent.

#include <string>
#include <vector>

#include "tools/SampleData/SampleContent.h"

namespace SampleData {

// The folder of the script files inside the data set.
inline constexpr char kScriptFolder[] = "client/script";

// Every module name the start-up loads, the module list first, each once.
std::vector<std::string> SampleScriptModuleNames();
// The text of a module: a class module gives its class an "_onInit" that
// calls its parent's and records the class; a ".prog" module records itself.
std::string SampleScriptModuleText(const std::string& moduleName);
// The data-set path of a module ("client/script/<stored name>.le.lpb").
std::string ScriptModulePath(const std::string& moduleName);
// The data-set path of the static-actor table.
std::string StaticActorTablePath();

// Appends the module files and the static-actor table.
void AppendClientScriptFiles(std::vector<SampleFile>* files);
// The self-check's kind of a script path; false for other paths.
bool KindOfClientScriptPath(const std::string& path, FileKind* kind);

// Starts the script client headless over the data set under `root`: every
// module loads and runs, every static actor is registered, and every class
// with a module of its own runs "_onInit", with no script error and no
// warning. One message per problem, each starting with the path it concerns.
std::vector<std::string> CheckClientScripts(const std::string& root);

}  // namespace SampleData
