// The DirectShow half of the window-bound music player: one filter graph for
// the engine, made on first use and kept to the end of the process, whose
// events go to the engine's window.
#include <windows.h>
#include <dshow.h>

#include <vector>

#include "core/base/Error.h"
#include "core/base/String.h"
#include "platform/seam/Music.h"
#include "platform/windows/PlatformMusicPlayer.h"
#include "platform/windows/base/PlatformState.h"
#include "platform/windows/base/WideText.h"

namespace {

// The message that carries the graph's events to the window.
constexpr UINT kMusicEventMessage = WM_APP + 1;

// The other interfaces are views of the same graph object, each with its own counted reference. A
// non-null builder means that the graph is complete, as a failed MakeGraph leaves it null. The
// source belongs to the loaded file and is null between files.
struct cGraph {
  IGraphBuilder* builder = nullptr;
  IMediaControl* control = nullptr;
  IMediaSeeking* seeking = nullptr;
  IMediaEventEx* events = nullptr;
  IBasicAudio* audio = nullptr;
  IBaseFilter* source = nullptr;
};
cGraph g_graph;
void (*g_EventHandler)(void* parameter) = nullptr;

// Takes the pointer by reference and clears it, so a second release does nothing and the null
// tests elsewhere stay valid.
template <class Interface>
void Release(Interface*& object)
{
  if (object) object->Release();
  object = nullptr;
}

bool Fail(const char* text)
{
  TYN::ReportError(cString(text));
  return false;
}

// A graph that cannot be completed is given up whole, so that the next use
// tries again.
bool GiveUpGraph(const char* text)
{
  Release(g_graph.audio);
  Release(g_graph.events);
  Release(g_graph.seeking);
  Release(g_graph.control);
  Release(g_graph.builder);
  return Fail(text);
}

// Asks the new graph for each interface in turn and gives everything up at the first one missing.
// eventParameter comes back with each window message and ends up in DeliverMusicEvents.
bool MakeGraph(void* eventParameter)
{
  if (FAILED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                              reinterpret_cast<void**>(&g_graph.builder))) ||
      !g_graph.builder) {
    g_graph.builder = nullptr;
    return Fail("DirectShow could not be initialised. Failed to CoCreateInstance");
  }
  IGraphBuilder* builder = g_graph.builder;
  if (FAILED(builder->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&g_graph.control))))
    return GiveUpGraph("DirectShow could not be initialised. Failed to get the IMediaControl Interface");
  if (FAILED(builder->QueryInterface(IID_IMediaSeeking, reinterpret_cast<void**>(&g_graph.seeking))))
    return GiveUpGraph("DirectShow could not be initialised. Failed to get the IMediaSeeking Interface");
  if (FAILED(builder->QueryInterface(IID_IMediaEventEx, reinterpret_cast<void**>(&g_graph.events))))
    return GiveUpGraph("DirectShow could not be initialised. Failed to get the IMediaEventEx Interface");
  if (FAILED(builder->QueryInterface(IID_IBasicAudio, reinterpret_cast<void**>(&g_graph.audio))))
    return GiveUpGraph("DirectShow could not be initialised. Failed to get the IBasicAudio Interface");
  // Without notification set up here, the graph still plays, but posts no messages to a window.
  if (TYN::PlatformState().glInitialised)
    g_graph.events->SetNotifyWindow(reinterpret_cast<OAHWND>(TYN::PlatformState().window), kMusicEventMessage,
                                    reinterpret_cast<LONG_PTR>(eventParameter));
  return true;
}

// The graph's filters, each a counted reference.
bool ListFilters(std::vector<IBaseFilter*>* filters)
{
  // The whole list is collected before callers touch the graph, because adding or removing filters
  // invalidates a running enumeration. The caller must release each filter in the vector.
  IEnumFilters* list = nullptr;
  if (FAILED(g_graph.builder->EnumFilters(&list)) || !list) return false;
  IBaseFilter* filter = nullptr;
  while (list->Next(1, &filter, nullptr) == S_OK) filters->push_back(filter);
  list->Release();
  return true;
}

}  // namespace

namespace TYN {

bool PlatformCanPlayMusicFiles() { return PlatformState().window != nullptr; }

// Empties the graph of the last file, adds a source filter for the new one and lets DirectShow
// build the rest. It does not start playback; PlatformRunMusic does. eventParameter counts only in
// the call that makes the graph.
bool PlatformLoadMusicFile(const char* file, void* eventParameter)
{
  if (!g_graph.builder && !MakeGraph(eventParameter)) return false;

  // The graph must be stopped before its filters are taken out.
  g_graph.control->Stop();
  if (g_graph.source) {
    g_graph.builder->RemoveFilter(g_graph.source);
    Release(g_graph.source);
    // Rendering the last file brought in filters of its own, such as decoders and the audio
    // renderer. They go too, so that the new file is rendered from its source alone.
    std::vector<IBaseFilter*> left;
    ListFilters(&left);
    for (IBaseFilter* filter : left) {
      g_graph.builder->RemoveFilter(filter);
      filter->Release();
    }
  }

  // DirectShow takes wide paths, so the UTF-8 name is converted first.
  std::wstring path = WideFromUtf8(file);
  if (FAILED(g_graph.builder->AddSourceFilter(path.c_str(), path.c_str(), &g_graph.source)) ||
      !g_graph.source) {
    g_graph.source = nullptr;
    return Fail("Failed to load music source filter");
  }
  IPin* output = nullptr;
  // The pin is looked up by its id. From here until Render it is a counted reference, so the ways
  // out below release it.
  if (FAILED(g_graph.source->FindPin(L"Output", &output)) || !output)
    return Fail("Failed load get music source pin, are the necessary codecs installed?");

  // Each filter is taken out and added again without a name. The list's own reference keeps it
  // alive while it is outside the graph.
  std::vector<IBaseFilter*> filters;
  bool listed = ListFilters(&filters);
  bool added = true;
  for (IBaseFilter* filter : filters) {
    g_graph.builder->RemoveFilter(filter);
    if (FAILED(g_graph.builder->AddFilter(filter, nullptr))) added = false;
    filter->Release();
  }
  // A failure keeps g_graph.source set, so the next load finds it and clears the graph before
  // adding another.
  if (!listed || !added) {
    output->Release();
    return Fail(listed ? "Failed to add graph filter" : "Failed to enum graph filters");
  }

  // DirectShow picks and connects the filters needed to play this pin. Partial success codes are
  // not failures and count as loaded.
  HRESULT rendered = g_graph.builder->Render(output);
  output->Release();
  if (FAILED(rendered)) {
    cString error;
    error.Format("Failed to render music graph: %x", unsigned(rendered));
    ReportError(error);
    return false;
  }
  return true;
}

void PlatformRewindMusic()
{
  // Does nothing before the first load has made a graph. The position is absolute, and the stop
  // position is left as it is.
  if (!g_graph.seeking) return;
  LONGLONG start = 0;
  g_graph.seeking->SetPositions(&start, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
}

// Run may return S_FALSE while the graph is still changing state, which counts as success here.
bool PlatformRunMusic() { return g_graph.control && SUCCEEDED(g_graph.control->Run()); }

// DirectShow's scale runs from -10000, silence, to 0, full volume: -600 is 6 dB below full.
void PlatformSetMusicVolume(long hundredthsOfDecibel)
{
  if (g_graph.audio) g_graph.audio->put_Volume(hundredthsOfDecibel);
}

// Takes one event off the queue; call it until it returns false, since one window message may
// stand for several events. *complete is written only when the result is true.
bool PlatformNextMusicEvent(bool* complete)
{
  if (!g_graph.events) return false;
  long code = 0;
  LONG_PTR first = 0, second = 0;
  // A timeout of 0 makes an empty queue return at once instead of blocking the caller.
  if (g_graph.events->GetEvent(&code, &first, &second, 0) != S_OK) return false;
  // Each event taken must have its parameters freed, as some carry allocated strings or
  // references. The code itself is a plain number and stays usable.
  g_graph.events->FreeEventParams(code, first, second);
  *complete = code == EC_COMPLETE;
  return true;
}

void PlatformSetMusicEventHandler(void (*handler)(void* parameter)) { g_EventHandler = handler; }

void DeliverMusicEvents(void* parameter)
{
  if (g_EventHandler) g_EventHandler(parameter);
}

}  // namespace TYN
