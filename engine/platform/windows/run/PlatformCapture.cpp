// The consumers of video and camera frames and of the image capture window:
// the per-frame updates, the video's events, its stop and delete, the capture
// window's two buttons and the still picture from the capture graph's
// sample grabber.
#include "platform/windows/run/PlatformCapture.h"

#include <objbase.h>

#include <memory>

#include "core/video/Capture.h"
#include "core/run/Engine.h"
#include "core/base/Error.h"
#include "core/base/IdTable.h"
#include "render/Image.h"
#include "render/ImageCommands.h"
#include "scene2d/Sprite.h"

namespace TYN {

namespace {

cVideoState g_video;
cFrameHandOver g_camera;
cImageCaptureState g_capture;

// The frame size when the grabber's media type does not give one.
constexpr int kDefaultCaptureWidth = 640;
constexpr int kDefaultCaptureHeight = 480;

// Clears the pointer after the release, so a repeated call does nothing and later null tests hold.
template <class Interface>
void Release(Interface*& object)
{
  if (object) object->Release();
  object = nullptr;
}

void DestroyAndForget(HWND& window)
{
  if (window) DestroyWindow(window);
  window = nullptr;
}

typedef bool (*cConversion)(const unsigned char*, size_t, int, int, unsigned char*);

// Converts a new frame under the hand-over's lock and loads it into the
// image; the flag is tested before taking the lock and again inside it.
void TakeFrame(cFrameHandOver& frames, cConversion convert)
{
  // A quick way out without the lock when there is nothing new. The buffers may be freed before
  // the lock is taken, hence the second test inside it.
  if (!frames.frame || !frames.converted || !frames.newFrame.load()) return;
  EnterCriticalSection(&frames.lock);
  bool taken = false;
  if (frames.frame && frames.converted && frames.newFrame.load()) {
    taken = convert(frames.frame, frames.frameBytes, frames.width, frames.height, frames.converted);
    // Cleared even when the conversion fails, so a bad frame is dropped and not tried again on
    // each update.
    frames.newFrame.store(false);
  }
  // The image is loaded after the lock is left, so whoever fills the next frame does not wait for
  // the load.
  LeaveCriticalSection(&frames.lock);
  if (taken && frames.image)
    frames.image->LoadFromData(frames.width, frames.height, frames.converted, cImage::FORMAT_RGBA);
}

void FreeMediaType(AM_MEDIA_TYPE& type)
{
  // The format block belongs to the receiver of the media type and comes from the COM allocator;
  // the structure itself is the caller's.
  if (type.cbFormat && type.pbFormat) CoTaskMemFree(type.pbFormat);
  type.cbFormat = 0;
  type.pbFormat = nullptr;
  Release(type.pUnk);
}

// The frame size of the grabber's connection: the bitmap header of a video
// info format block, else 640 x 480.
void GetCaptureSize(ISampleGrabber* grabber, int* width, int* height)
{
  *width = kDefaultCaptureWidth;
  *height = kDefaultCaptureHeight;
  AM_MEDIA_TYPE type = {};
  // On failure the default size set above stands.
  if (FAILED(grabber->GetConnectedMediaType(&type))) return;
  // The block is read as a video header only when its type says so and it is large enough to hold
  // one.
  if (IsEqualGUID(type.formattype, FORMAT_VideoInfo) && type.cbFormat >= sizeof(VIDEOINFOHEADER) &&
      type.pbFormat) {
    const VIDEOINFOHEADER* info = reinterpret_cast<const VIDEOINFOHEADER*>(type.pbFormat);
    *width = int(info->bmiHeader.biWidth);
    *height = int(info->bmiHeader.biHeight);
  }
  FreeMediaType(type);
}

}  // namespace

cVideoState& VideoState() { return g_video; }
cFrameHandOver& CameraImageState() { return g_camera; }
cImageCaptureState& ImageCaptureState() { return g_capture; }

// --- video ------------------------------------------------------------------

void UpdateVideo()
{
  cVideoState& v = g_video;
  if (v.sprite) {
    v.sprite->SetPosition(v.x, v.y);
    v.sprite->SetSize(v.width, v.height, true);
    v.sprite->Draw();
  }
  const bool mediaFoundation = v.backEnd == cVideoBackEnd::kMediaFoundation;
  if (mediaFoundation && v.sessionEvents) {
    IMFMediaEvent* event = nullptr;
    // The call does not wait: with no event queued it fails, which ends the loop.
    while (SUCCEEDED(v.sessionEvents->GetEvent(MF_EVENT_FLAG_NO_WAIT, &event)) && event) {
      MediaEventType type = 0;
      HRESULT known = event->GetType(&type);
      Release(event);
      // Stopping sets playing to 0, so the frame step below is skipped in this same update.
      if (SUCCEEDED(known) && type == MEEndOfPresentation) PlatformStopVideo();
    }
  }
  // Frames are taken in state 2 alone. The Media Foundation path delivers YUY2, the other one BGR.
  if (v.playing == 2) TakeFrame(v.frames, mediaFoundation ? ConvertYUY2Frame : ConvertBGRFrame);
}

void HandleVideoEvents()
{
  cVideoState& v = g_video;
  if (!v.events) return;
  long code = 0;
  LONG_PTR first = 0, second = 0;
  // The timeout of 0 makes the call return at once, with something other than S_OK when the queue
  // is empty.
  while (v.events && v.events->GetEvent(&code, &first, &second, 0) == S_OK) {
    if (code == EC_COMPLETE) PlatformStopVideo();
    // An event's parameters may own memory, so they are given back after each event, handled or
    // not.
    v.events->FreeEventParams(code, first, second);
  }
}

void PlatformStopVideo()
{
  cVideoState& v = g_video;
  if (v.sprite) v.sprite->SetVisible(0);
  if (v.backEnd == cVideoBackEnd::kMediaFoundation) {
    if (v.session) v.session->Stop();
  } else {
    if (v.seeking) {
      LONGLONG start = 0;
      // Rewinds to time 0 and leaves the end position as it is, so the next run begins at the
      // start.
      v.seeking->SetPositions(&start, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
    }
    if (v.control) v.control->Stop();
  }
  v.playing = 0;
}

bool PlatformHasVideo()
{
  const cVideoState& v = g_video;
  return v.session || v.sessionEvents || v.graph || v.sprite || v.frames.image;
}

void PlatformDeleteVideo()
{
  cVideoState& v = g_video;
  // Stopping needs the session, seeking and control interfaces, so it comes before their release.
  PlatformStopVideo();
  Release(v.sessionEvents);
  Release(v.session);
  Release(v.events);
  Release(v.seeking);
  Release(v.control);
  Release(v.graph);
  delete v.sprite;
  v.sprite = nullptr;
  v.path.SetStr("");

  cFrameHandOver& frames = v.frames;
  // The buffers are freed and nulled under the same lock TakeFrame converts under, so neither sees
  // the other's half-done work.
  EnterCriticalSection(&frames.lock);
  frames.width = -1;
  frames.height = -1;
  delete[] frames.frame;
  frames.frame = nullptr;
  frames.frameBytes = 0;
  delete[] frames.converted;
  frames.converted = nullptr;
  frames.newFrame.store(false);
  LeaveCriticalSection(&frames.lock);
  delete frames.image;  // leaves the image table
  frames.image = nullptr;
}

// --- camera image -------------------------------------------------------------

void UpdateCameraImage()
{
  if (!g_camera.image) return;
  TakeFrame(g_camera, ConvertBGRFrame);
}

// --- image capture --------------------------------------------------------------

bool IsCapturingImage() { return g_capture.active; }

void StoreCapturedImage()
{
  cImageCaptureState& c = g_capture;
  if (!c.active) return;
  if (c.capturedImage) {
    // One captured picture is kept at a time; the previous one goes before a new ID is sought,
    // even if the new capture then fails.
    DeleteImage(c.capturedImage);
    c.capturedImage = 0;
  }
  const unsigned int id = g_Images.GetFreeID(0x7FFFFFFF);
  if (!id) {
    ReportError(cString("Failed to capture image - no free image IDs found"));
    return;
  }
  cImage* image = new cImage();
  image->SetID(id);
  // The image enters the table only after it has loaded, so a failure leaves no entry behind and
  // capturedImage at 0.
  if (!image->LoadFromCameraFrame()) {
    delete image;
    return;
  }
  g_Images.AddItem(image, id);
  c.capturedImage = id;
}

void EndImageCapture()
{
  PlatformEndImageCapture();
  g_capture.active = false;
}

void PlatformEndImageCapture()
{
  cImageCaptureState& c = g_capture;
  HWND main = static_cast<HWND>(PlatformGetWindow());
  if (!main) return;
  if (c.control) c.control->Stop();
  if (c.graph) {
    IVideoWindow* video = nullptr;
    if (SUCCEEDED(c.graph->QueryInterface(IID_IVideoWindow, reinterpret_cast<void**>(&video))) && video) {
      video->put_Visible(OAFALSE);
      // The video window must give up its owner before the graph is released, or it could go on
      // sending messages to that owner.
      video->put_Owner(0);
      video->Release();
    }
  }
  Release(c.control);
  Release(c.graph);
  Release(c.builder);
  Release(c.sourceFilter);
  Release(c.grabberFilter);
  Release(c.grabber);
  // The buttons go before their window, and each handle is nulled, so a second call finds nothing
  // to destroy.
  DestroyAndForget(c.captureButton);
  DestroyAndForget(c.cancelButton);
  DestroyAndForget(c.window);
  if (c.wasFullscreen) {
    SetWindowLongW(main, GWL_STYLE, LONG(WS_POPUP | WS_VISIBLE));
    // A changed style takes effect on the frame only with SWP_FRAMECHANGED; the other flags keep
    // position, size, order and activation.
    SetWindowPos(main, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

}  // namespace TYN

// The grabber's current sample, read up to what its buffer holds.
bool cImage::LoadFromCameraFrame()
{
  ISampleGrabber* grabber = TYN::ImageCaptureState().grabber;
  if (!grabber) return false;
  int width = 0, height = 0;
  TYN::GetCaptureSize(grabber, &width, &height);
  // A negative height, as a top-down bitmap has, is refused here as well.
  if (width <= 0 || height <= 0 || width > TYN::kMaxFrameSide || height > TYN::kMaxFrameSide) return false;

  long size = 0;
  // With a null buffer the call only reports the size needed.
  if (FAILED(grabber->GetCurrentBuffer(&size, nullptr)) || size <= 0) return false;
  const long allocated = size;
  std::unique_ptr<unsigned char[]> buffer(new unsigned char[size_t(allocated)]);
  if (FAILED(grabber->GetCurrentBuffer(&size, reinterpret_cast<long*>(buffer.get())))) return false;
  // The second call may report another size, so the count is held between 0 and what was
  // allocated: with 921600 allocated, a report of 1000000 still counts as 921600.
  const size_t held = size_t(size < 0 ? 0 : size < allocated ? size : allocated);

  // RGBA takes four bytes a pixel, so 640 x 480 needs 1228800.
  std::unique_ptr<unsigned char[]> pixels(new unsigned char[size_t(width) * size_t(height) * 4]);
  TYN::ConvertBGRFrame(buffer.get(), held, width, height, pixels.get());
  LoadFromData(width, height, pixels.get(), FORMAT_RGBA);
  return true;
}
