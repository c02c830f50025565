#include "Component/source/Tovi/Markup/XamlReader.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <limits>
#include <string>
#include <thread>

#include "Component/source/Tovi/Common.h"
#include "Component/source/Tovi/DependencyObject.h"
#include "Component/source/Tovi/Markup/MarkupObject.h"
#include "Component/source/Tovi/Markup/XamlReaderAsync.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "Component/source/Tovi/ToolkitShutdown.h"
#include "Component/source/Tovi/Utility/File.h"
#include "Component/source/Tovi/Utility/ToolkitRoots.h"
#include "Component/source/Xml/DOMParser.h"
#include "Component/source/Xml/DOM_Node.h"

namespace Tovi::Markup {

namespace {

using Yorb::Misc::Utf8String;

// Each thread is started once per load; its parameter says nothing.
constexpr int kThreadParameter = 0;
// The system's default stack for the reader's own worker.
constexpr std::uint32_t kDefaultStackSize = 0;
// The poll timer fires at the first pass after the start, then every pass.
constexpr Threading::ClockTime kPollDelay = 0;
constexpr Threading::ClockTime kPollPeriod = 1;
constexpr auto kDestroyRetry = std::chrono::milliseconds(1);
// The parser reads lengths as 32-bit signed numbers.
constexpr std::uint32_t kMaxTextLength = static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max());

std::string ToPath(const Utf8String& path) {
  return std::string(path.GetBuffer(), path.GetByteLength());
}

// A program path ("\system\errordialog\ErrorDialogOk.form") names a
// file below the toolkit's directory, as the style and skin files do; any
// other path is the system's, taken as written.
bool IsToolkitPath(const Utf8String& path) {
  return !path.IsEmpty() && path.GetByteAt(0) == Utility::kPathSeparator;
}

bool ReadWholeFile(const Utf8String& path, std::vector<char>& out) {
  out.clear();
  if (IsToolkitPath(path)) {
    Utility::File file;
    if (file.Load(path) == nullptr) return false;
    out.assign(file.GetBuffer(), file.GetBuffer() + file.GetSize());
    return true;
  }
  std::ifstream file(ToPath(path), std::ios::binary | std::ios::ate);
  if (!file) {
    return false;
  }
  const std::streamoff size = file.tellg();
  if (size < 0 || static_cast<std::uint64_t>(size) > kMaxTextLength) {
    return false;
  }
  out.resize(static_cast<std::size_t>(size));
  file.seekg(0);
  return size == 0 || static_cast<bool>(file.read(out.data(), size));
}

bool FileExists(const Utf8String& path) {
  if (IsToolkitPath(path)) return Utility::FileExists(path);
  return !path.IsEmpty() && std::ifstream(ToPath(path), std::ios::binary).good();
}

}  // namespace

// --- process-wide markup object factory ---

namespace {

std::atomic<MarkupObjectFactory*>& DefaultFactory() {
  static std::atomic<MarkupObjectFactory*> factory{nullptr};
  return factory;
}

}  // namespace

MarkupObjectFactory* MarkupObjectFactory::GetDefault() {
  return DefaultFactory().load(std::memory_order_acquire);
}

MarkupObjectFactory* MarkupObjectFactory::SetDefault(MarkupObjectFactory* factory) {
  return DefaultFactory().exchange(factory, std::memory_order_acq_rel);
}

// --- reader ---

XamlReader::XamlReader()
    : workerCall_(this, &XamlReader::Run),
      thread_(&workerCall_, kDefaultStackSize),
      pollCallback_(this, &XamlReader::OnLoadTimer),
      pollTimer_(&pollCallback_, 0, Threading::kNoTime, Threading::kNoTime) {
  BuildTypePath<XamlReader>("XamlReader");
}

XamlReader::~XamlReader() {
  while (!TryFinish(true)) {
    std::this_thread::sleep_for(kDestroyRetry);
  }
  thread_.Stop();
  pollTimer_.Stop();
  // A Completed handler is destroying us: its dispatch calls no one else
  // and ends without touching the reader (the handler walk sees its
  // collection go).
  if (RoutedEventArgs* running = completed_.GetCurrentArgs()) {
    running->handled = 1;
  }
  if (XamlReaderAsync* loader = XamlReaderAsync::Get()) {
    loader->Remove(this);
  }
  delete context_;
  context_ = nullptr;
}

std::unique_ptr<XamlControlContainer> XamlReader::LoadFromMemory(const char* data, std::uint32_t size) {
  auto container = std::make_unique<XamlControlContainer>();
  if (data != nullptr) {
    Parse(data, size, *container, nullptr);
  }
  return container;
}

std::unique_ptr<XamlControlContainer> XamlReader::LoadFromFile(const Utf8String& path) {
  std::vector<char> bytes;
  if (!ReadWholeFile(path, bytes) || bytes.empty()) {
    return std::make_unique<XamlControlContainer>();
  }
  return LoadFromMemory(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

void XamlReader::Parse(const char* text, std::uint32_t length, XamlControlContainer& container,
                       MarkupObject* markup, XamlReader* reader) {
  if (text == nullptr || length > kMaxTextLength) {
    DebugPrint(__FILE__, __LINE__, __func__, "markup text of %u bytes not parsed", length);
    return;
  }
  Component::Xml::DOMParser parser;
  // A text the parser stops in keeps what was built before the error.
  parser.Parse(text, static_cast<std::int32_t>(length));
  const Component::Xml::DOM_Document& document = *parser.GetDocument();
  if (document.GetDocumentElement() != nullptr) {
    ProcessDocument(document, container, markup, reader);
  }
}

void XamlReader::ProcessDocument(const Component::Xml::DOM_Node& document, XamlControlContainer& container,
                                 MarkupObject* markup, XamlReader* reader) {
  if (markup != nullptr) {
    markup->Process(document);
    return;
  }
  MarkupObjectFactory* factory = MarkupObjectFactory::GetDefault();
  if (factory == nullptr) {
    return;
  }
  if (std::unique_ptr<MarkupObject> object = factory->Create(reader, container)) {
    object->Process(document);
  }
}

bool XamlReader::LoadFromFileAsync(const Utf8String& path) {
  if (IsLoading() || !FileExists(path)) {
    return false;
  }
  result_.Reset(new XamlControlContainer());
  path_ = path;
  data_ = nullptr;
  size_ = 0;
  context_ = new ThreadContext();
  StartBackgroundLoad();
  return true;
}

bool XamlReader::LoadFromMemoryAsync(const char* data, std::uint32_t size) {
  if (IsLoading()) {
    return false;
  }
  result_.Reset(new XamlControlContainer());
  path_ = Utf8String();
  data_ = data;
  size_ = size;
  context_ = new ThreadContext();
  StartBackgroundLoad();
  return true;
}

void XamlReader::StartBackgroundLoad() {
  // "{Binding" texts read on the worker become bindings as they would on
  // the thread that asked for the load.
  if (const ThreadContext* own = ThreadContext::Get()) {
    context_->SetBindingFactory(own->GetBindingFactory());
  }
  if (XamlReaderAsync* loader = XamlReaderAsync::Get()) {
    runner_ = &loader->GetThread();
    loader->Enqueue(this);
    return;
  }
  StartOwnLoad();
}

void XamlReader::StartOwnLoad() {
  runner_ = &thread_;
  pollTimer_.Start(kPollDelay, kPollPeriod);
  thread_.Start(kThreadParameter);
}

void XamlReader::OnLoaderGone(bool ran) {
  if (!IsLoading()) {
    return;
  }
  if (ran) {
    runner_ = nullptr;
    pollTimer_.Start(kPollDelay, kPollPeriod);
  } else {
    StartOwnLoad();
  }
}

void XamlReader::AddCompleted(Delegate* handler) {
  if (handler != nullptr) {
    completed_.GetHandlers().AddOwned(handler);
  }
}

void XamlReader::RemoveCompleted(Delegate* handler) {
  if (handler != nullptr) {
    completed_.GetHandlers().RemoveItem(*handler);
  }
}

void XamlReader::Run(int /*parameter*/) {
  if (IsShuttingDown() || context_ == nullptr) {
    return;
  }
  if (GetThreadContext() != nullptr) {
    // Installing would drop our context for the thread's own: build nothing.
    DebugPrint(__FILE__, __LINE__, __func__, "the worker thread already has a toolkit context");
    return;
  }
  if (!path_.IsEmpty()) {
    // A file that vanished since the start leaves the container empty.
    if (ReadWholeFile(path_, fileData_) && !fileData_.empty()) {
      data_ = fileData_.data();
      size_ = static_cast<std::uint32_t>(fileData_.size());
    }
  }
  // Everything the load makes lands in the reader's context, never in the
  // UI thread's: the UI thread takes it over in one merge after the join.
  InstallThreadContext(std::unique_ptr<ThreadContext>(context_));
  if (data_ != nullptr && result_.GetTyped() != nullptr) {
    Parse(data_, size_, *result_.GetTyped(), nullptr, this);
  }
  if (!IsShuttingDown()) {
    DependencyObject::RunInitializeQueue();
    DependencyObject::RunInitializedQueue();
  }
  // The context stays the reader's; the thread ends without one.
  (void)ThreadContext::Uninstall().release();
}

bool XamlReader::TryFinish(bool destroying) {
  if (context_ == nullptr) {
    return true;
  }
  if (runner_ != nullptr) {
    if (runner_->GetState() != Threading::Thread::kStopped) {
      return false;
    }
    // Joins the ended call: everything it wrote is visible from here on.
    runner_->Stop();
  }
  pollTimer_.Stop();
  path_ = Utf8String();
  data_ = nullptr;
  size_ = 0;
  fileData_.clear();
  if (!IsShuttingDown() && !destroying) {
    MergeThreadContext(*context_);
  }
  ThreadContext* context = context_;
  context_ = nullptr;
  runner_ = nullptr;
  delete context;
  return true;
}

void XamlReader::OnLoadTimer(int /*userData*/) {
  if (IsShuttingDown() || !IsLoading() || !TryFinish(false)) {
    return;
  }
  AsyncCompletedEventArgs args(&result_);
  // A handler may destroy this reader: nothing of it is touched afterwards.
  completed_.Invoke(this, args);
}

}  // namespace Tovi::Markup
