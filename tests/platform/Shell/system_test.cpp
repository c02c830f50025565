#include <gtest/gtest.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/Kernel/Environment.h"
#include "platform/Kernel/TextConversion.h"
#include "platform/Shell/Com.h"
#include "platform/Shell/DxDiag.h"
#include "platform/Shell/EmbeddedResource.h"
#include "platform/Shell/Locale.h"
#include "platform/Shell/Module.h"
#include "platform/Shell/Registry.h"
#include "platform/Shell/SystemParameters.h"
#include "platform/Shell/Window.h"
#include "tests/support/TempFolder.h"

namespace Platform {
namespace {

namespace fs = std::filesystem;

TEST(SystemParametersTest, ScreenSaverFlagIsRememberedAndRestored) {
  ResetSystemParameters();
  BOOL saved = FALSE;
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETSCREENSAVEACTIVE, 0, &saved, 0));
  EXPECT_TRUE(saved);
  ASSERT_TRUE(SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, FALSE, nullptr, 0));
  BOOL now = TRUE;
  SystemParametersInfoA(SPI_GETSCREENSAVEACTIVE, 0, &now, 0);
  EXPECT_FALSE(now);
  SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, static_cast<UINT>(saved), nullptr, 0);
  SystemParametersInfoA(SPI_GETSCREENSAVEACTIVE, 0, &now, 0);
  EXPECT_TRUE(now);

  // The foreground lock timeout travels in pvParam itself when set.
  DWORD timeout = 0;
  SystemParametersInfoA(SPI_GETFOREGROUNDLOCKTIMEOUT, 0, &timeout, 0);
  EXPECT_EQ(timeout, 200000u);
  SystemParametersInfoA(SPI_SETFOREGROUNDLOCKTIMEOUT, 0, nullptr, 0);
  SystemParametersInfoA(SPI_GETFOREGROUNDLOCKTIMEOUT, 0, &timeout, 0);
  EXPECT_EQ(timeout, 0u);
  SystemParametersInfoA(SPI_SETFOREGROUNDLOCKTIMEOUT, 0, reinterpret_cast<void*>(std::uintptr_t{200000}), 0);
  SystemParametersInfoA(SPI_GETFOREGROUNDLOCKTIMEOUT, 0, &timeout, 0);
  EXPECT_EQ(timeout, 200000u);

  RECT work;
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
  EXPECT_EQ(work.right, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_FALSE(SystemParametersInfoA(0x7777, 0, nullptr, 0));
  EXPECT_FALSE(SystemParametersInfoA(SPI_GETSCREENSAVEACTIVE, 0, nullptr, 0));
}

struct LocaleCase {
  const char* locale;
  LANGID expected;
};

TEST(LocaleTest, IdsFromLocaleNamesAndOverrides) {
  const LocaleCase cases[] = {
      {"ja_JP.UTF-8", 1041}, {"de_DE.UTF-8", 1031}, {"de_CH", 2055}, {"fr_CA.utf8", 3084},
      {"fr_CH", 4108},       {"en_GB.UTF-8", 2057}, {"en_US", 1033}, {"de", 1031},
      {"C", 1033},           {"POSIX", 1033},       {"xx_YY", 1033}, {"fr_FR@euro", 1036},
  };
  for (const LocaleCase& c : cases) EXPECT_EQ(LangIdFromLocaleName(c.locale), c.expected) << c.locale;

  SetUserDefaultLangID(2055);
  SetSystemDefaultLCID(1041);
  EXPECT_EQ(GetUserDefaultLangID(), 2055);
  EXPECT_EQ(GetSystemDefaultLCID(), 1041u);
  SetUserDefaultLangID(0);
  SetSystemDefaultLCID(0);
}

TEST(RegistryTest, ReadsWhatTestsFilledAndNothingElse) {
  ClearRegistry();
  const std::string key = "SOFTWARE\\Halvorn\\Velmora Beta Version";
  SetRegistryDword(HKEY_LOCAL_MACHINE, key, "Language", 7);
  SetRegistryString(HKEY_LOCAL_MACHINE, key, "Name", "Velmora");

  HKEY opened = nullptr;
  ASSERT_EQ(
      RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"software\\halvorn\\VELMORA BETA VERSION", 0, KEY_READ, &opened), 0);
  DWORD type = 0, size = 0;
  ASSERT_EQ(RegQueryValueExW(opened, u"Language", nullptr, &type, nullptr, &size), 0);
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_EQ(size, 4u);
  DWORD value = 0;
  ASSERT_EQ(RegQueryValueExW(opened, u"Language", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size), 0);
  EXPECT_EQ(value, 7u);

  char small[4];
  size = sizeof small;
  EXPECT_EQ(RegQueryValueExA(opened, "Name", nullptr, &type, reinterpret_cast<BYTE*>(small), &size),
            static_cast<LONG>(ERROR_MORE_DATA));
  EXPECT_EQ(size, 8u);  // with the NUL
  char text[16];
  size = sizeof text;
  ASSERT_EQ(RegQueryValueExA(opened, "Name", nullptr, &type, reinterpret_cast<BYTE*>(text), &size), 0);
  EXPECT_EQ(type, REG_SZ);
  EXPECT_STREQ(text, "Velmora");
  EXPECT_EQ(RegQueryValueExA(opened, "Region", nullptr, &type, nullptr, &size),
            static_cast<LONG>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(RegCloseKey(opened), 0);
  EXPECT_EQ(RegCloseKey(opened), static_cast<LONG>(ERROR_INVALID_HANDLE));

  HKEY parent = nullptr;
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Halvorn", 0, KEY_READ, &parent), 0);  // implied key
  RegCloseKey(parent);
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &opened),
            static_cast<LONG>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_WRITE, &opened),
            static_cast<LONG>(ERROR_ACCESS_DENIED));
  ClearRegistry();
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &opened),
            static_cast<LONG>(ERROR_FILE_NOT_FOUND));
}

TEST(ComTest, InitialisationCountsPerThreadAndModel) {
  EXPECT_EQ(GetComInitializeCount(), 0);
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_FALSE);
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), RPC_E_CHANGED_MODE);
  EXPECT_EQ(GetComInitializeCount(), 2);
  std::thread other([] { EXPECT_EQ(GetComInitializeCount(), 0); });
  other.join();
  CoUninitialize();
  CoUninitialize();
  EXPECT_EQ(GetComInitializeCount(), 0);
  CoUninitialize();  // one too many does nothing
  EXPECT_EQ(GetComInitializeCount(), 0);
}

const CLSID kTestClass = {0x12345678, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 8}};

// A class object makes what CoCreateInstance makes and counts the locks
// on its class's server, which outlive the class object and refuse an
// unlock without a lock.
TEST(ComTest, ClassObjectsMakeInstancesAndCountServerLocks) {
  void* object = reinterpret_cast<void*>(1);
  EXPECT_EQ(CoGetClassObject(kTestClass, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, &object),
            CO_E_NOTINITIALIZED);
  EXPECT_EQ(object, nullptr);
  ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
  EXPECT_EQ(CoGetClassObject(kTestClass, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, &object),
            REGDB_E_CLASSNOTREG);
  int created = 0;
  RegisterComClass(kTestClass, [&](REFIID iid, void** out) {
    ++created;
    *out = nullptr;
    return iid == IID_IUnknown ? S_FALSE : E_NOINTERFACE;
  });
  const IID other = {0x11111111, 0, 0, {}};
  EXPECT_EQ(CoGetClassObject(kTestClass, CLSCTX_INPROC_SERVER, nullptr, other, &object), E_NOINTERFACE);
  ASSERT_EQ(CoGetClassObject(kTestClass, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, &object), S_OK);
  auto* factory = static_cast<IClassFactory*>(object);
  EXPECT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, &object), S_FALSE);
  EXPECT_EQ(created, 1);
  EXPECT_EQ(factory->CreateInstance(reinterpret_cast<IUnknown*>(factory), IID_IUnknown, &object),
            CLASS_E_NOAGGREGATION);
  EXPECT_EQ(factory->LockServer(FALSE), E_FAIL) << "nothing locked";
  EXPECT_EQ(factory->LockServer(TRUE), S_OK);
  EXPECT_EQ(factory->LockServer(TRUE), S_OK);
  EXPECT_EQ(factory->Release(), 0u);
  EXPECT_EQ(GetComServerLockCount(kTestClass), 2) << "the locks outlive the class object";
  ASSERT_EQ(CoGetClassObject(kTestClass, CLSCTX_INPROC_SERVER, nullptr, IID_IUnknown, &object), S_OK);
  auto* again = static_cast<IClassFactory*>(static_cast<IUnknown*>(object));
  EXPECT_EQ(again->LockServer(FALSE), S_OK);
  EXPECT_EQ(again->LockServer(FALSE), S_OK);
  EXPECT_EQ(GetComServerLockCount(kTestClass), 0);
  again->Release();
  UnregisterComClass(kTestClass);
  CoUninitialize();
}

TEST(ComTest, CreatesRegisteredClassesOnly) {
  void* object = reinterpret_cast<void*>(1);
  EXPECT_EQ(
      CoCreateInstance(CLSID_DxDiagProvider, nullptr, CLSCTX_INPROC_SERVER, IID_IDxDiagProvider, &object),
      CO_E_NOTINITIALIZED);
  EXPECT_EQ(object, nullptr);
  ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
  EXPECT_EQ(CoCreateInstance(kTestClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object),
            REGDB_E_CLASSNOTREG);
  int created = 0;
  RegisterComClass(kTestClass, [&](REFIID, void** out) {
    ++created;
    *out = nullptr;
    return E_NOINTERFACE;
  });
  EXPECT_EQ(CoCreateInstance(kTestClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object),
            E_NOINTERFACE);
  EXPECT_EQ(created, 1);
  UnregisterComClass(kTestClass);
  EXPECT_EQ(CoCreateInstance(kTestClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object),
            REGDB_E_CLASSNOTREG);
  CoUninitialize();

  BSTR text = SysAllocString(u"abc");
  EXPECT_EQ(SysStringLen(text), 3u);
  VARIANT value;
  VariantInit(&value);
  value.vt = VT_BSTR;
  value.bstrVal = text;
  EXPECT_EQ(VariantClear(&value), S_OK);
  EXPECT_EQ(value.vt, VT_EMPTY);
  EXPECT_EQ(SysStringLen(nullptr), 0u);
}

// Reads every line the system-information probe reads, the way it reads them.
std::vector<std::string> ProbeLines() {
  std::vector<std::string> lines;
  if (CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED) < 0) return lines;
  IDxDiagProvider* provider = nullptr;
  EXPECT_EQ(CoCreateInstance(CLSID_DxDiagProvider, nullptr, CLSCTX_INPROC_SERVER, IID_IDxDiagProvider,
                             reinterpret_cast<void**>(&provider)),
            S_OK);
  DXDIAG_INIT_PARAMS params;
  params.dwSize = 16;
  params.dwDxDiagHeaderVersion = DXDIAG_DX9_SDK_VERSION;
  EXPECT_EQ(provider->Initialize(&params), S_OK);
  IDxDiagContainer* root = nullptr;
  EXPECT_EQ(provider->GetRootContainer(&root), S_OK);
  auto addProperty = [&](IDxDiagContainer* container, const char16_t* name) {
    VARIANT value;
    VariantInit(&value);
    if (container->GetProp(name, &value) == S_OK && value.vt == VT_BSTR && SysStringLen(value.bstrVal) != 0) {
      lines.push_back(Utf16ToUtf8(value.bstrVal));
    }
    VariantClear(&value);
  };
  IDxDiagContainer* system = nullptr;
  if (root->GetChildContainer(u"DxDiag_SystemInfo", &system) == S_OK) {
    addProperty(system, u"szOSExLongLocalized");
    addProperty(system, u"szProcessorEnglish");
    system->Release();
  }
  IDxDiagContainer* displays = nullptr;
  if (root->GetChildContainer(u"DxDiag_DisplayDevices", &displays) == S_OK) {
    DWORD count = 0;
    displays->GetNumberOfChildContainers(&count);
    for (DWORD i = 0; i < count; ++i) {
      char16_t name[100];
      if (displays->EnumChildContainerNames(i, name, 100) != S_OK) continue;
      IDxDiagContainer* device = nullptr;
      if (displays->GetChildContainer(name, &device) != S_OK) continue;
      addProperty(device, u"szDescription");
      device->Release();
    }
    displays->Release();
  }
  root->Release();
  provider->Release();
  CoUninitialize();
  return lines;
}

class DiagnosticsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = temp_.Path();
    fs::create_directories(root_ / "etc");
    fs::create_directories(root_ / "proc");
  }
  void TearDown() override { ResetDiagnosticsSources(); }
  TestSupport::TempFolder temp_{"corvane-diag-"};
  fs::path root_;
};

TEST_F(DiagnosticsTest, LinesComeFromOsReleaseUnameCpuinfoAndTheAdapterList) {
  std::ofstream(root_ / "etc" / "os-release")
      << "NAME=Test\nPRETTY_NAME=\"Testix GNU/Linux 12 (calm)\"\nID=testix\n";
  std::ofstream(root_ / "proc" / "cpuinfo")
      << "processor\t: 0\nvendor_id\t: GenuineTest\nmodel name\t: Test CPU 9000 @ 3.00GHz\n\n"
         "processor\t: 1\nmodel name\t: Test CPU 9000 @ 3.00GHz\n";
  DiagnosticsSources sources;
  sources.fileRoot = root_.string();
  sources.kernelRelease = "6.1.0-test";
  sources.adapters = {"Corvane Software Adapter", "Second Adapter"};
  SetDiagnosticsSources(sources);
  EXPECT_EQ(ProbeLines(), (std::vector<std::string>{"Testix GNU/Linux 12 (calm) (Linux 6.1.0-test)",
                                                    "Test CPU 9000 @ 3.00GHz", "Corvane Software Adapter",
                                                    "Second Adapter"}));
}

TEST_F(DiagnosticsTest, MissingProcessorNameLeavesTheLineOut) {
  std::ofstream(root_ / "etc" / "os-release") << "PRETTY_NAME=Plain\n";
  std::ofstream(root_ / "proc" / "cpuinfo") << "processor\t: 0\nHardware\t: board\n";
  DiagnosticsSources sources;
  sources.fileRoot = root_.string();
  sources.kernelRelease = "5.0";
  SetDiagnosticsSources(sources);
  EXPECT_EQ(ProbeLines(), (std::vector<std::string>{"Plain (Linux 5.0)", "Corvane Software Adapter"}));
  SetDisplayAdapterDescriptions({});
  EXPECT_EQ(ProbeLines(), std::vector<std::string>{"Plain (Linux 5.0)"});
}

TEST_F(DiagnosticsTest, RealMachineAnswersFromItsOwnFiles) {
  ResetDiagnosticsSources();
  std::string os = DiagnosticsOperatingSystemName();
  struct utsname system;
  ASSERT_EQ(::uname(&system), 0);
  EXPECT_NE(os.find(system.release), std::string::npos) << os;
  std::vector<std::string> lines = ProbeLines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines.front(), os);
  EXPECT_EQ(lines.back(), "Corvane Software Adapter");
}

TEST_F(DiagnosticsTest, ProviderRefusesUseBeforeInitialiseAndSmallNameBuffers) {
  ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
  IDxDiagProvider* provider = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_DxDiagProvider, nullptr, CLSCTX_INPROC_SERVER, IID_IDxDiagProvider,
                             reinterpret_cast<void**>(&provider)),
            S_OK);
  IDxDiagContainer* root = nullptr;
  EXPECT_NE(provider->GetRootContainer(&root), S_OK);
  DXDIAG_INIT_PARAMS params;
  EXPECT_EQ(provider->Initialize(&params), S_OK);
  EXPECT_NE(provider->Initialize(&params), S_OK);
  ASSERT_EQ(provider->GetRootContainer(&root), S_OK);
  char16_t tiny[4];
  EXPECT_EQ(root->EnumChildContainerNames(0, tiny, 4), DXDIAG_E_INSUFFICIENT_BUFFER);
  EXPECT_EQ(root->EnumChildContainerNames(2, tiny, 4), E_INVALIDARG);
  IDxDiagContainer* none = nullptr;
  EXPECT_EQ(root->GetChildContainer(u"DxDiag_Nothing", &none), E_INVALIDARG);
  root->Release();
  provider->Release();
  CoUninitialize();
}

TEST(ResourceTest, EmbeddedResourcesAreFoundByIdAndType) {
  HMODULE self = GetModuleHandleA(nullptr);
  HRSRC found = FindResourceW(self, MAKEINTRESOURCEW(110), u"BINARY");
  ASSERT_NE(found, nullptr);
  HGLOBAL loaded = LoadResource(self, found);
  ASSERT_NE(loaded, nullptr);
  const char expected[] = "PEX\0sample resource bytes\n";
  ASSERT_EQ(SizeofResource(self, found), sizeof expected - 1);
  EXPECT_EQ(std::memcmp(LockResource(loaded), expected, sizeof expected - 1), 0);

  // Same resource through the other spellings: "#110", a lower-case type, the A call, no module.
  EXPECT_EQ(FindResourceA(nullptr, "#110", "binary"), found);
  HRSRC text = FindResourceA(nullptr, "GREETING", "TEXT");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::string(static_cast<const char*>(LockResource(LoadResource(nullptr, text))),
                        SizeofResource(nullptr, text)),
            "Hello from an embedded text");

  HRSRC empty = FindResourceA(nullptr, MAKEINTRESOURCEA(7), "BINARY");
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(SizeofResource(nullptr, empty), 0u);

  EXPECT_EQ(FindResourceW(self, MAKEINTRESOURCEW(111), u"BINARY"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
  EXPECT_EQ(FindResourceW(self, MAKEINTRESOURCEW(110), u"ICON"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_TYPE_NOT_FOUND);
  EXPECT_EQ(FindResourceA(reinterpret_cast<HMODULE>(0x1234), "#110", "BINARY"), nullptr);

  // Embedded into a static library that nothing refers to.
  HRSRC fromLibrary = FindResourceA(nullptr, MAKEINTRESOURCEA(9), "LIBRARY");
  ASSERT_NE(fromLibrary, nullptr);
  EXPECT_EQ(SizeofResource(nullptr, fromLibrary), SizeofResource(nullptr, text));
}

TEST(ModuleTest, ModuleFileNameIsTheExecutableInWindowsShape) {
  char16_t buffer[1024];
  DWORD length = GetModuleFileNameW(nullptr, buffer, 1024);
  ASSERT_GT(length, 0u);
  std::string path = Utf16ToUtf8(std::u16string(buffer, length));
  EXPECT_EQ(path.find('/'), std::string::npos);
  std::string native = path;
  for (char& c : native) {
    if (c == '\\') c = '/';
  }
  EXPECT_EQ(fs::canonical(native), fs::canonical("/proc/self/exe"));
  char16_t small[4];
  EXPECT_EQ(GetModuleFileNameW(nullptr, small, 4), 4u);
  EXPECT_EQ(small[3], u'\0');
  EXPECT_EQ(GetModuleFileNameW(reinterpret_cast<HMODULE>(0x1234), buffer, 1024), 0u);
}

TEST(ModuleTest, PersonalFolderThroughTheShellIdList) {
  SetDocumentsFolderOverride(std::string("/home/player/Documents"));
  ITEMIDLIST* list = nullptr;
  ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_PERSONAL, &list), S_OK);
  char16_t path[MAX_PATH];
  ASSERT_TRUE(SHGetPathFromIDListW(list, path));
  EXPECT_EQ(std::u16string(path), u"\\home\\player\\Documents");
  CoTaskMemFree(list);
  EXPECT_NE(SHGetSpecialFolderLocation(nullptr, 0x1A, &list), S_OK);  // other folders are not offered
  EXPECT_EQ(list, nullptr);
  SetDocumentsFolderOverride(std::nullopt);
}

}  // namespace
}  // namespace Platform
