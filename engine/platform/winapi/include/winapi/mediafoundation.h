// Media Foundation, as the engine's video playback consumes it: the media
// session's events. The stand-in has no session to make: these are the
// shapes a producer's objects take.
#pragma once
#include "winapi/com.h"

typedef DWORD MediaEventType;
enum { MEEndOfPresentation = 211 };

#define MF_EVENT_FLAG_NO_WAIT 0x00000001

struct IMFMediaEvent : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetType(MediaEventType* type) = 0;
};

struct IMFMediaEventGenerator : public IUnknown {
  // The next event; with MF_EVENT_FLAG_NO_WAIT, an error at once when there
  // is none.
  virtual HRESULT STDMETHODCALLTYPE GetEvent(DWORD flags, IMFMediaEvent** event) = 0;
};

struct IMFMediaSession : public IMFMediaEventGenerator {
  virtual HRESULT STDMETHODCALLTYPE Stop() = 0;
};
