// DirectShow: the filter graph and the interfaces that play a media file
// through it, and what the engine's video and image capture consume of a
// graph: media types with their video format, the video window and the
// capture graph builder. The stand-in has no DirectShow: CoCreateInstance
// finds no filter graph class, so no object of these interfaces ever exists
// here.
// The interfaces are declared whole, in the order of their tables; types
// that only their unused methods take are declared by name alone.
#pragma once
#include <windows.h>

// Describes DirectShow's COM objects as abstract structs whose virtual methods stand for table
// slots, so callers reach a graph by slot position and not by name. A graph builder loads a file,
// and QueryInterface on that same object yields the interfaces that run it, seek in it, set its
// volume, place its window and report its events. These pointers share one graph, and each holds a
// counted reference that needs its own Release. Methods answer with an HRESULT and hand results
// back through pointer parameters. Inserting, dropping or reordering a method shifts the slots
// behind it and sends calls to the wrong function.
typedef LONGLONG REFERENCE_TIME;
typedef double REFTIME;
// A window handle travels as a pointer-wide integer, so callers cast their HWND to it; a plain
// long would cut the handle on 64-bit Windows.
typedef LONG_PTR OAHWND;
typedef LONG_PTR OAEVENT;
typedef LONG OAFilterState;
typedef WCHAR OLECHAR;
// To the compiler this is an ordinary wide-character pointer, but COM expects a length stored in
// front of the text. Strings for BSTR parameters therefore come from SysAllocString and go back
// through SysFreeString.
typedef OLECHAR* BSTR;
typedef OLECHAR* LPOLESTR;
typedef DWORD LCID;
typedef LONG DISPID;
typedef const OLECHAR* LPCOLESTR;
typedef ULONGLONG DWORDLONG;

// Incomplete types suffice for pointer parameters. While a type stays incomplete, nothing can be
// called through its pointer, not even Release.
struct ITypeInfo;
struct IReferenceClock;
struct IEnumPins;
struct IEnumMediaTypes;
typedef struct tagDISPPARAMS DISPPARAMS;
typedef struct tagVARIANT VARIANT;
typedef struct tagEXCEPINFO EXCEPINFO;
// Named ahead of its definition because the pin methods take pointers to it before the structure
// is laid out further down.
typedef struct _AMMediaType AM_MEDIA_TYPE;
typedef struct _FilterInfo FILTER_INFO;
typedef struct _PinInfo PIN_INFO;

typedef enum _FilterState { State_Stopped = 0, State_Paused = 1, State_Running = 2 } FILTER_STATE;
typedef enum _PinDirection { PINDIR_INPUT = 0, PINDIR_OUTPUT = 1 } PIN_DIRECTION;

// Automation's true has all bits set and is not 1, so a returned flag is better compared with
// OAFALSE than with TRUE.
#define OATRUE (-1)
#define OAFALSE (0)

// Event codes of IMediaEvent: the graph has played to its end.
#define EC_COMPLETE 0x01

// Flags of IMediaSeeking::SetPositions.
#define AM_SEEKING_NoPositioning 0x0
// The position given is the target itself: a current position of 0 with this flag rewinds, while
// AM_SEEKING_NoPositioning for the stop position leaves the end alone.
#define AM_SEEKING_AbsolutePositioning 0x1
// The value is an offset from the present position: -10000000 goes back one second, as a second
// has 10,000,000 units of 100 nanoseconds.
#define AM_SEEKING_RelativePositioning 0x2

// Filters, pins and graphs refer to each other, so these two names must exist before IBaseFilter
// uses them.
struct IFilterGraph;
struct IPin;

// IUnknown fills slots 0 to 2, which puts GetClassID in slot 3 and the first method of
// IMediaFilter in slot 4.
struct IPersist : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetClassID(CLSID* pClassID) = 0;
};

struct IMediaFilter : IPersist {
  virtual HRESULT STDMETHODCALLTYPE Stop() = 0;
  virtual HRESULT STDMETHODCALLTYPE Pause() = 0;
  // tStart is the reference clock's time at which the stream's time zero falls. This is the call
  // on a single filter; the whole graph is run through IMediaControl, whose Run takes no time.
  virtual HRESULT STDMETHODCALLTYPE Run(REFERENCE_TIME tStart) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetState(DWORD dwMilliSecsTimeout, FILTER_STATE* State) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetSyncSource(IReferenceClock* pClock) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetSyncSource(IReferenceClock** pClock) = 0;
};

struct IBaseFilter : IMediaFilter {
  virtual HRESULT STDMETHODCALLTYPE EnumPins(IEnumPins** ppEnum) = 0;
  virtual HRESULT STDMETHODCALLTYPE FindPin(LPCWSTR Id, IPin** ppPin) = 0;
  virtual HRESULT STDMETHODCALLTYPE QueryFilterInfo(FILTER_INFO* pInfo) = 0;
  // The graph calls this itself while adding or removing a filter; applications use AddFilter and
  // RemoveFilter, which keep both sides in step.
  virtual HRESULT STDMETHODCALLTYPE JoinFilterGraph(IFilterGraph* pGraph, LPCWSTR pName) = 0;
  virtual HRESULT STDMETHODCALLTYPE QueryVendorInfo(LPWSTR* pVendorInfo) = 0;
};

struct IPin : IUnknown {
  // Called on the output pin, which then calls ReceiveConnection on the input pin. A null media
  // type leaves the two pins to negotiate one.
  virtual HRESULT STDMETHODCALLTYPE Connect(IPin* pReceivePin, const AM_MEDIA_TYPE* pmt) = 0;
  virtual HRESULT STDMETHODCALLTYPE ReceiveConnection(IPin* pConnector, const AM_MEDIA_TYPE* pmt) = 0;
  virtual HRESULT STDMETHODCALLTYPE Disconnect() = 0;
  virtual HRESULT STDMETHODCALLTYPE ConnectedTo(IPin** pPin) = 0;
  // Fills the caller's structure with a copy; its format block is then the caller's to free with
  // CoTaskMemFree.
  virtual HRESULT STDMETHODCALLTYPE ConnectionMediaType(AM_MEDIA_TYPE* pmt) = 0;
  virtual HRESULT STDMETHODCALLTYPE QueryPinInfo(PIN_INFO* pInfo) = 0;
  virtual HRESULT STDMETHODCALLTYPE QueryDirection(PIN_DIRECTION* pPinDir) = 0;
  virtual HRESULT STDMETHODCALLTYPE QueryId(LPWSTR* Id) = 0;
  virtual HRESULT STDMETHODCALLTYPE QueryAccept(const AM_MEDIA_TYPE* pmt) = 0;
  virtual HRESULT STDMETHODCALLTYPE EnumMediaTypes(IEnumMediaTypes** ppEnum) = 0;
  virtual HRESULT STDMETHODCALLTYPE QueryInternalConnections(IPin** apPin, ULONG* nPin) = 0;
  virtual HRESULT STDMETHODCALLTYPE EndOfStream() = 0;
  virtual HRESULT STDMETHODCALLTYPE BeginFlush() = 0;
  virtual HRESULT STDMETHODCALLTYPE EndFlush() = 0;
  virtual HRESULT STDMETHODCALLTYPE NewSegment(REFERENCE_TIME tStart, REFERENCE_TIME tStop, double dRate) = 0;
};

// Next hands out counted references: each needs a Release.
struct IEnumFilters : IUnknown {
  // S_FALSE means fewer filters than asked for, and it still passes SUCCEEDED. A loop that asks
  // for one filter at a time must compare with S_OK, or it runs on past the end with no new
  // filter.
  virtual HRESULT STDMETHODCALLTYPE Next(ULONG cFilters, IBaseFilter** ppFilter, ULONG* pcFetched) = 0;
  virtual HRESULT STDMETHODCALLTYPE Skip(ULONG cFilters) = 0;
  virtual HRESULT STDMETHODCALLTYPE Reset() = 0;
  virtual HRESULT STDMETHODCALLTYPE Clone(IEnumFilters** ppEnum) = 0;
};

struct IFilterGraph : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE AddFilter(IBaseFilter* pFilter, LPCWSTR pName) = 0;
  // Changing the graph puts a running enumerator out of step, so a loop that removes filters has
  // to call Reset before its next Next.
  virtual HRESULT STDMETHODCALLTYPE RemoveFilter(IBaseFilter* pFilter) = 0;
  virtual HRESULT STDMETHODCALLTYPE EnumFilters(IEnumFilters** ppEnum) = 0;
  virtual HRESULT STDMETHODCALLTYPE FindFilterByName(LPCWSTR pName, IBaseFilter** ppFilter) = 0;
  // Joins exactly these two pins, whereas IGraphBuilder's Connect may insert further filters
  // between them to make the formats fit.
  virtual HRESULT STDMETHODCALLTYPE ConnectDirect(IPin* ppinOut, IPin* ppinIn, const AM_MEDIA_TYPE* pmt) = 0;
  virtual HRESULT STDMETHODCALLTYPE Reconnect(IPin* ppin) = 0;
  virtual HRESULT STDMETHODCALLTYPE Disconnect(IPin* ppin) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetDefaultSyncSource() = 0;
};

struct IGraphBuilder : IFilterGraph {
  virtual HRESULT STDMETHODCALLTYPE Connect(IPin* ppinOut, IPin* ppinIn) = 0;
  virtual HRESULT STDMETHODCALLTYPE Render(IPin* ppinOut) = 0;
  // The path is wide-character, so a char path has to be converted first. Some success codes
  // report that only part of the file's streams could be rendered, so SUCCEEDED alone does not
  // prove that both picture and sound play.
  virtual HRESULT STDMETHODCALLTYPE RenderFile(LPCWSTR lpcwstrFile, LPCWSTR lpcwstrPlayList) = 0;
  virtual HRESULT STDMETHODCALLTYPE AddSourceFilter(LPCWSTR lpcwstrFileName, LPCWSTR lpcwstrFilterName,
                                                    IBaseFilter** ppFilter) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetLogFile(DWORD_PTR hFile) = 0;
  virtual HRESULT STDMETHODCALLTYPE Abort() = 0;
  virtual HRESULT STDMETHODCALLTYPE ShouldOperationContinue() = 0;
};

// These four methods take slots 3 to 6 and must stay even if nobody calls them: IMediaControl's
// Run is slot 7, and without them it would land on slot 3, GetTypeInfoCount.
struct IDispatch : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* pctinfo) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid,
                                                  DISPID* rgDispId) = 0;
  virtual HRESULT STDMETHODCALLTYPE Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags,
                                           DISPPARAMS* pDispParams, VARIANT* pVarResult,
                                           EXCEPINFO* pExcepInfo, UINT* puArgErr) = 0;
};

struct IMediaControl : IDispatch {
  // May return S_FALSE while filters are still changing state, which is not a failure; GetState
  // with a timeout waits for the change to finish.
  virtual HRESULT STDMETHODCALLTYPE Run() = 0;
  virtual HRESULT STDMETHODCALLTYPE Pause() = 0;
  virtual HRESULT STDMETHODCALLTYPE Stop() = 0;
  virtual HRESULT STDMETHODCALLTYPE GetState(LONG msTimeout, OAFilterState* pfs) = 0;
  virtual HRESULT STDMETHODCALLTYPE RenderFile(BSTR strFilename) = 0;
  virtual HRESULT STDMETHODCALLTYPE AddSourceFilter(BSTR strFilename, IDispatch** ppUnk) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_FilterCollection(IDispatch** ppUnk) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_RegFilterCollection(IDispatch** ppUnk) = 0;
  // Pauses the graph until data is queued and then stops it, which lets the renderer show the
  // frame at a position sought while stopped.
  virtual HRESULT STDMETHODCALLTYPE StopWhenReady() = 0;
};

// Events wait in the graph until GetEvent takes them; each taken event's
// parameters are given back with FreeEventParams.
struct IMediaEvent : IDispatch {
  virtual HRESULT STDMETHODCALLTYPE GetEventHandle(OAEVENT* hEvent) = 0;
  // With a timeout of 0 this returns at once and fails when the queue is empty, so a handler can
  // loop until failure without blocking its thread.
  virtual HRESULT STDMETHODCALLTYPE GetEvent(long* lEventCode, LONG_PTR* lParam1, LONG_PTR* lParam2,
                                             long msTimeout) = 0;
  virtual HRESULT STDMETHODCALLTYPE WaitForCompletion(long msTimeout, long* pEvCode) = 0;
  virtual HRESULT STDMETHODCALLTYPE CancelDefaultHandling(long lEvCode) = 0;
  virtual HRESULT STDMETHODCALLTYPE RestoreDefaultHandling(long lEvCode) = 0;
  // Takes the same three values that GetEvent delivered, because some events carry strings or
  // references in their parameters that would otherwise leak.
  virtual HRESULT STDMETHODCALLTYPE FreeEventParams(long lEvCode, LONG_PTR lParam1, LONG_PTR lParam2) = 0;
};

// SetNotifyWindow: each new event posts the message to the window, with the
// instance data as its LPARAM.
struct IMediaEventEx : IMediaEvent {
  // The message only signals that events wait; the handler still fetches them with GetEvent. For
  // the video graph's WM_APP + 2 the number is 0x8002. Passing a window of 0 ends the
  // notification, which belongs before the graph is released, though messages already posted can
  // still arrive.
  virtual HRESULT STDMETHODCALLTYPE SetNotifyWindow(OAHWND hwnd, long lMsg, LONG_PTR lInstanceData) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetNotifyFlags(long lNoNotifyFlags) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetNotifyFlags(long* lplNoNotifyFlags) = 0;
};

// Volume in hundredths of a decibel, -10000 (silence) to 0 (full).
struct IBasicAudio : IDispatch {
  // The scale is logarithmic, so a linear level converts as 2000 * log10(level): 0.5 gives about
  // -602 and 0.1 gives -2000. Level 0 has no logarithm and needs -10000 directly.
  virtual HRESULT STDMETHODCALLTYPE put_Volume(long lVolume) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Volume(long* plVolume) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Balance(long lBalance) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Balance(long* plBalance) = 0;
};

// Positions in units of 100 nanoseconds.
struct IMediaSeeking : IUnknown {
  // This interface derives straight from IUnknown, so its methods start at slot 3 and not at slot
  // 7 like those of the IDispatch family.
  virtual HRESULT STDMETHODCALLTYPE GetCapabilities(DWORD* pCapabilities) = 0;
  virtual HRESULT STDMETHODCALLTYPE CheckCapabilities(DWORD* pCapabilities) = 0;
  virtual HRESULT STDMETHODCALLTYPE IsFormatSupported(const GUID* pFormat) = 0;
  virtual HRESULT STDMETHODCALLTYPE QueryPreferredFormat(GUID* pFormat) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetTimeFormat(GUID* pFormat) = 0;
  virtual HRESULT STDMETHODCALLTYPE IsUsingTimeFormat(const GUID* pFormat) = 0;
  // Changes the unit in which positions and durations are counted; the 100-nanosecond unit holds
  // for the default media time format.
  virtual HRESULT STDMETHODCALLTYPE SetTimeFormat(const GUID* pFormat) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetDuration(LONGLONG* pDuration) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetStopPosition(LONGLONG* pStop) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetCurrentPosition(LONGLONG* pCurrent) = 0;
  virtual HRESULT STDMETHODCALLTYPE ConvertTimeFormat(LONGLONG* pTarget, const GUID* pTargetFormat,
                                                      LONGLONG Source, const GUID* pSourceFormat) = 0;
  // Each position has its own flags, so one can move while the other stays. Both are passed by
  // pointer, so a constant such as 0 needs a variable of its own.
  virtual HRESULT STDMETHODCALLTYPE SetPositions(LONGLONG* pCurrent, DWORD dwCurrentFlags, LONGLONG* pStop,
                                                 DWORD dwStopFlags) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetPositions(LONGLONG* pCurrent, LONGLONG* pStop) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetAvailable(LONGLONG* pEarliest, LONGLONG* pLatest) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetRate(double dRate) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetRate(double* pdRate) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetPreroll(LONGLONG* pllPreroll) = 0;
};

// The class ID goes to CoCreateInstance and the interface IDs to QueryInterface. Results come back
// through void**, so the compiler cannot check that an ID matches the pointer type receiving it.
// These are declarations only; each one used needs a definition at link time.
extern const CLSID CLSID_FilterGraph;
extern const IID IID_IGraphBuilder;
extern const IID IID_IMediaControl;
extern const IID IID_IMediaSeeking;
extern const IID IID_IMediaEventEx;
extern const IID IID_IBasicAudio;

// --- video and capture ---

// A media type; the format block (pbFormat, cbFormat bytes) is task memory.
struct _AMMediaType {
  GUID majortype;
  GUID subtype;
  BOOL bFixedSizeSamples;
  BOOL bTemporalCompression;
  // Meaningful only when bFixedSizeSamples is set; samples of varying size report their length one
  // by one.
  ULONG lSampleSize;
  // Tells what pbFormat points to, so it is checked, along with cbFormat, before the block is cast
  // to a structure such as VIDEOINFOHEADER.
  GUID formattype;
  // Usually null; when set, it is a reference to release together with freeing the format block.
  IUnknown* pUnk;
  ULONG cbFormat;
  BYTE* pbFormat;
};

// The format block of a media type whose format type is FORMAT_VideoInfo.
typedef struct tagVIDEOINFOHEADER {
  RECT rcSource;
  RECT rcTarget;
  DWORD dwBitRate;
  DWORD dwBitErrorRate;
  // The length of one frame in 100-nanosecond units: 400000 is 40 milliseconds, or 25 frames a
  // second.
  REFERENCE_TIME AvgTimePerFrame;
  // Width and height of the picture are read here. For RGB a positive biHeight means rows stored
  // bottom-up and a negative one top-down, so the sign must be dealt with before the value serves
  // as a count of rows.
  BITMAPINFOHEADER bmiHeader;
} VIDEOINFOHEADER;

extern const GUID FORMAT_VideoInfo;

// The window a video renderer shows its pictures in.
struct IVideoWindow : IDispatch {
  virtual HRESULT STDMETHODCALLTYPE put_Caption(BSTR strCaption) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Caption(BSTR* strCaption) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_WindowStyle(long WindowStyle) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_WindowStyle(long* WindowStyle) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_WindowStyleEx(long WindowStyleEx) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_WindowStyleEx(long* WindowStyleEx) = 0;
  // Decides whether the renderer's window appears by itself once the graph runs; OAFALSE leaves
  // showing it to put_Visible.
  virtual HRESULT STDMETHODCALLTYPE put_AutoShow(long AutoShow) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_AutoShow(long* AutoShow) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_WindowState(long WindowState) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_WindowState(long* WindowState) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_BackgroundPalette(long pBackgroundPalette) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_BackgroundPalette(long* pBackgroundPalette) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Visible(long Visible) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Visible(long* pVisible) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Left(long Left) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Left(long* pLeft) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Width(long Width) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Width(long* pWidth) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Top(long Top) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Top(long* pTop) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Height(long Height) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Height(long* pHeight) = 0;
  // Makes the video window a child of the given window. Before the graph is released, the video is
  // hidden and the owner set back to 0, so that the renderer sends no more messages to the former
  // owner.
  virtual HRESULT STDMETHODCALLTYPE put_Owner(OAHWND Owner) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Owner(OAHWND* Owner) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_MessageDrain(OAHWND Drain) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_MessageDrain(OAHWND* Drain) = 0;
  // From here the getter comes before the setter, for the border colour and the full-screen mode,
  // unlike the pairs above. Tidying the order would turn reads into writes.
  virtual HRESULT STDMETHODCALLTYPE get_BorderColor(long* Color) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_BorderColor(long Color) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_FullScreenMode(long* FullScreenMode) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_FullScreenMode(long FullScreenMode) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetWindowForeground(long Focus) = 0;
  virtual HRESULT STDMETHODCALLTYPE NotifyOwnerMessage(OAHWND hwnd, long uMsg, LONG_PTR wParam,
                                                       LONG_PTR lParam) = 0;
  // Takes a size and not a right and bottom edge: left 10 with width 640 ends at 650.
  virtual HRESULT STDMETHODCALLTYPE SetWindowPosition(long Left, long Top, long Width, long Height) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetWindowPosition(long* pLeft, long* pTop, long* pWidth,
                                                      long* pHeight) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetMinIdealImageSize(long* pWidth, long* pHeight) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetMaxIdealImageSize(long* pWidth, long* pHeight) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetRestorePosition(long* pLeft, long* pTop, long* pWidth,
                                                       long* pHeight) = 0;
  virtual HRESULT STDMETHODCALLTYPE HideCursor(long HideCursor) = 0;
  virtual HRESULT STDMETHODCALLTYPE IsCursorHidden(long* CursorHidden) = 0;
};

struct IFileSinkFilter;
struct IAMCopyCaptureFileProgress;

// Builds capture graphs: a source, its preview and capture streams.
struct ICaptureGraphBuilder2 : IUnknown {
  // Comes before any rendering, so that the streams are built in the caller's graph; without it
  // the builder makes a graph of its own.
  virtual HRESULT STDMETHODCALLTYPE SetFiltergraph(IGraphBuilder* pfg) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetFiltergraph(IGraphBuilder** ppfg) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetOutputFileName(const GUID* pType, LPCOLESTR lpstrFile,
                                                      IBaseFilter** ppf, IFileSinkFilter** ppSink) = 0;
  virtual HRESULT STDMETHODCALLTYPE FindInterface(const GUID* pCategory, const GUID* pType, IBaseFilter* pf,
                                                  REFIID riid, void** ppint) = 0;
  // A null compressor means none is inserted, and a null renderer asks for the default one, which
  // for a video preview is a window that IVideoWindow can then place.
  virtual HRESULT STDMETHODCALLTYPE RenderStream(const GUID* pCategory, const GUID* pType, IUnknown* pSource,
                                                 IBaseFilter* pfCompressor, IBaseFilter* pfRenderer) = 0;
  virtual HRESULT STDMETHODCALLTYPE ControlStream(const GUID* pCategory, const GUID* pType,
                                                  IBaseFilter* pFilter, REFERENCE_TIME* pstart,
                                                  REFERENCE_TIME* pstop, WORD wStartCookie,
                                                  WORD wStopCookie) = 0;
  virtual HRESULT STDMETHODCALLTYPE AllocCapFile(LPCOLESTR lpstr, DWORDLONG dwlSize) = 0;
  virtual HRESULT STDMETHODCALLTYPE CopyCaptureFile(LPOLESTR lpwstrOld, LPOLESTR lpwstrNew,
                                                    int fAllowEscAbort,
                                                    IAMCopyCaptureFileProgress* pCallback) = 0;
  // num counts matching pins from zero, so 0 asks for the first; the pin returned is a counted
  // reference to release.
  virtual HRESULT STDMETHODCALLTYPE FindPin(IUnknown* pSource, PIN_DIRECTION pindir, const GUID* pCategory,
                                            const GUID* pType, BOOL fUnconnected, int num, IPin** ppPin) = 0;
};

// Asked of the graph, which passes the calls on to its video renderer. A graph that plays only
// sound can still hand out the interface, so its method results need checking too.
extern const IID IID_IVideoWindow;
