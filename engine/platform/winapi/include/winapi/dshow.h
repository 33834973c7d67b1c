// DirectShow, as the engine's video playback and image capture consume it:
// filter graphs and their control, seeking and events, the video window,
// media types with their video format, and the sample grabber of a capture
// graph. The stand-in has no filters and no graph to build: these are the
// shapes a producer's objects take.
#pragma once
#include "winapi/com.h"
#include "winapi/propvariant.h"  // task memory

typedef LONGLONG REFERENCE_TIME;
typedef LONG_PTR OAHWND;
#define OATRUE (-1)
#define OAFALSE (0)

// The events of a filter graph.
#define EC_COMPLETE 0x01

// Seeking flags of IMediaSeeking::SetPositions.
#define AM_SEEKING_NoPositioning 0x0
#define AM_SEEKING_AbsolutePositioning 0x1

typedef struct tagBITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
} BITMAPINFOHEADER, *PBITMAPINFOHEADER, *LPBITMAPINFOHEADER;

// The format block of a media type whose format type is FORMAT_VideoInfo.
typedef struct tagVIDEOINFOHEADER {
  RECT rcSource;
  RECT rcTarget;
  DWORD dwBitRate;
  DWORD dwBitErrorRate;
  REFERENCE_TIME AvgTimePerFrame;
  BITMAPINFOHEADER bmiHeader;
} VIDEOINFOHEADER;

// A media type; the format block (pbFormat, cbFormat bytes) is task memory.
typedef struct _AMMediaType {
  GUID majortype;
  GUID subtype;
  BOOL bFixedSizeSamples;
  BOOL bTemporalCompression;
  ULONG lSampleSize;
  GUID formattype;
  IUnknown* pUnk;
  ULONG cbFormat;
  BYTE* pbFormat;
} AM_MEDIA_TYPE;

extern const GUID FORMAT_VideoInfo;

struct IBaseFilter : public IUnknown {};
struct IGraphBuilder : public IUnknown {};
struct ICaptureGraphBuilder2 : public IUnknown {};

struct IMediaControl : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Run() = 0;
  virtual HRESULT STDMETHODCALLTYPE Pause() = 0;
  virtual HRESULT STDMETHODCALLTYPE Stop() = 0;
};

struct IMediaSeeking : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG* stop,
                                                 DWORD stopFlags) = 0;
};

struct IMediaEvent : public IUnknown {
  // The next event within the timeout (milliseconds); E_ABORT when none came.
  virtual HRESULT STDMETHODCALLTYPE GetEvent(long* code, LONG_PTR* param1, LONG_PTR* param2,
                                             long timeout) = 0;
  virtual HRESULT STDMETHODCALLTYPE FreeEventParams(long code, LONG_PTR param1, LONG_PTR param2) = 0;
};
struct IMediaEventEx : public IMediaEvent {};

struct IVideoWindow : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE put_Visible(long visible) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Owner(OAHWND owner) = 0;
};

extern const IID IID_IVideoWindow;

struct IMediaSample;
struct ISampleGrabberCB;

// A filter that keeps the last sample passing through it.
struct ISampleGrabber : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE SetOneShot(BOOL oneShot) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetMediaType(const AM_MEDIA_TYPE* type) = 0;
  // The type of the connection; the caller frees its format block.
  virtual HRESULT STDMETHODCALLTYPE GetConnectedMediaType(AM_MEDIA_TYPE* type) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetBufferSamples(BOOL buffer) = 0;
  // With a null buffer: the size in bytes of the kept sample. Otherwise
  // copies up to *bufferSize bytes of it into the buffer.
  virtual HRESULT STDMETHODCALLTYPE GetCurrentBuffer(long* bufferSize, long* buffer) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetCurrentSample(IMediaSample** sample) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetCallback(ISampleGrabberCB* callback, long whichMethod) = 0;
};
