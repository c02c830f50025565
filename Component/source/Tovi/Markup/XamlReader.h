#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Component/source/Tovi/AutoPtr.h"
#include "Component/source/Tovi/EventHandlerCollection.h"
#include "Component/source/Tovi/Markup/AsyncCompletedEventArgs.h"
#include "Component/source/Tovi/Markup/XamlControlContainer.h"
#include "Component/source/Tovi/Object.h"
#include "Component/source/Tovi/Threading/ParameterizedThreadStart.h"
#include "Component/source/Tovi/Threading/Thread.h"
#include "Component/source/Tovi/Threading/Timer.h"
#include "Component/source/Tovi/Threading/TimerCallback.h"
#include "yorb/Misc/Utf8String.h"

namespace Component::Xml {
class DOM_Node;
}

namespace Tovi {
class ThreadContext;
}

namespace Tovi::Markup {

class MarkupObject;

// Loads one markup text into a container: at once on the calling thread
// (the static loads), or in the background. A background load builds the
// elements on a worker thread inside the reader's own toolkit context; the
// UI thread, once the worker has ended, merges that context into its own
// and raises Completed. The worker is the shared loader's when one exists
// (XamlReaderAsync), else the reader's own thread, polled by its timer
// every frame. A reader is made, used and destroyed on its UI thread.
class XamlReader : public Object {
 public:
  XamlReader();
  XamlReader(const XamlReader&) = delete;
  XamlReader& operator=(const XamlReader&) = delete;
  // Blocks until a running worker is done; a load still in progress is
  // dropped (no Completed, nothing merged). Safe from one of its own
  // Completed handlers: that dispatch ends without calling another one.
  ~XamlReader() override;

  // The markup parsed and built on the calling thread with the installed
  // markup object factory. Empty when there is no text, or the text has
  // no document element.
  static std::unique_ptr<XamlControlContainer> LoadFromMemory(const char* data, std::uint32_t size);
  // The whole file loaded the same way; empty when it cannot be read.
  static std::unique_ptr<XamlControlContainer> LoadFromFile(const Yorb::Misc::Utf8String& path);
  // Parses the text and hands the document to ProcessDocument when it has a
  // document element.
  static void Parse(const char* text, std::uint32_t length, XamlControlContainer& container,
                    MarkupObject* markup, XamlReader* reader = nullptr);
  // The markup object's walk over the document node; without one, the
  // factory's object for (reader, container) does it.
  static void ProcessDocument(const Component::Xml::DOM_Node& document, XamlControlContainer& container,
                              MarkupObject* markup, XamlReader* reader = nullptr);

  // Starts a background load of the file into a new result container.
  // False when the file does not exist or a load is in progress.
  bool LoadFromFileAsync(const Yorb::Misc::Utf8String& path);
  // The same for a text in memory; the buffer must stay valid and unchanged
  // until Completed (or the reader's end). False while a load is in
  // progress.
  bool LoadFromMemoryAsync(const char* data, std::uint32_t size);

  // The Completed handlers: called in the order they were added, on the UI
  // thread, with this reader as sender, until one marks the arguments
  // handled. The reader owns the handlers it is given; null is ignored.
  void AddCompleted(Delegate* handler);
  void RemoveCompleted(Delegate* handler);

  bool IsLoading() const { return context_ != nullptr; }
  // The container of the last background load until a handler takes it.
  AutoPtr<XamlControlContainer>& GetResult() { return result_; }

  // The worker's body: reads the file, builds the elements inside the
  // reader's context and runs its initialisation queues.
  void Run(int parameter);
  // When the worker has ended: joins it, merges the context into the
  // calling thread's (unless destroying or shutting down) and frees it.
  // False while the worker still runs.
  bool TryFinish(bool destroying);
  // Completes a finished background load: TryFinish, then Completed.
  void OnLoadTimer(int userData);

 private:
  friend class XamlReaderAsync;

  // The loader runs this reader's load on its thread: `ran` is false when
  // the loader goes before it started the load (the reader then runs it
  // itself), true when it ran it and the completion is left to the reader.
  void OnLoaderGone(bool ran);
  void StartBackgroundLoad();
  void StartOwnLoad();

  EventHandlerCollectionBase completed_;
  Threading::ParameterizedThreadStart<XamlReader> workerCall_;
  Threading::Thread thread_;
  Threading::TimerCallback<XamlReader> pollCallback_;
  Threading::Timer pollTimer_;
  AutoPtr<XamlControlContainer> result_;
  // Owned; non-null exactly while a background load is in progress.
  ThreadContext* context_ = nullptr;
  // The thread that runs the load in progress (the loader's or ours); null
  // when it is known to have ended.
  Threading::Thread* runner_ = nullptr;
  Yorb::Misc::Utf8String path_;
  const char* data_ = nullptr;
  std::uint32_t size_ = 0;
  // The bytes of a file load.
  std::vector<char> fileData_;
};

}  // namespace Tovi::Markup
