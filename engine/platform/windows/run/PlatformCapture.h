// The state that video playback and camera / image capture share with their
// producers. The engine only consumes it (core/video/Capture.h); a producer fills
// it as follows.
//
// Video: the producer opens a Media Foundation session (with its event
// generator) when Media Foundation was started, else a DirectShow graph with
// its control, seeking and event interfaces, and says which in the back end.
// It makes the video sprite and the video image, allocates (new[]) the frame
// buffer and the converted buffer of width x height x 4 bytes, sets the width
// and height, and sets playing state 2. Each frame it writes the buffer, its
// byte count and the new-frame flag while holding the video's lock: YUY2 from
// Media Foundation, 24-bit bottom-up BGR from DirectShow.
//
// Camera image: the same hand-over of BGR frames into a target image, under
// its own lock.
//
// Image capture: the producer builds a capture graph with a sample grabber
// that buffers samples, opens the capture window with a capture button that
// sends command 124 and a cancel button that sends command 125 to the main
// window, notes whether the main window was full-screen, and sets the capture
// active.
#pragma once

#include <windows.h>
#include <dshow.h>
#include <mfidl.h>
#include <mfobjects.h>
#include <qedit.h>

#include <atomic>
#include <cstddef>

#include "core/base/String.h"

class cImage;
class cSprite;

namespace TYN {

// One kind of frame hand-over.
struct cFrameHandOver {
  cFrameHandOver() { InitializeCriticalSectionAndSpinCount(&lock, 4000); }
  cFrameHandOver(const cFrameHandOver&) = delete;
  cFrameHandOver& operator=(const cFrameHandOver&) = delete;

  // Guards the frame buffer, its size and the new-frame flag.
  CRITICAL_SECTION lock;
  unsigned char* frame = nullptr;  // new[]
  size_t frameBytes = 0;           // what the frame buffer holds
  int width = -1, height = -1;     // pixels
  std::atomic<bool> newFrame{false};
  unsigned char* converted = nullptr;  // new[], width x height x 4 bytes
  cImage* image = nullptr;             // receives the frames
};

enum class cVideoBackEnd { kDirectShow, kMediaFoundation };

struct cVideoState {
  cVideoBackEnd backEnd = cVideoBackEnd::kDirectShow;
  IMFMediaSession* session = nullptr;
  IMFMediaEventGenerator* sessionEvents = nullptr;
  IGraphBuilder* graph = nullptr;
  IMediaControl* control = nullptr;
  IMediaSeeking* seeking = nullptr;
  IMediaEventEx* events = nullptr;
  // 0 stopped, 2 playing; frames are taken over only while playing.
  int playing = 0;
  cSprite* sprite = nullptr;
  // The sprite's place in virtual coordinates.
  float x = 0, y = 0, width = 100, height = 100;
  cFrameHandOver frames;
  cString path;
};
cVideoState& VideoState();

// The camera's BGR frames into the target image (frames.image).
cFrameHandOver& CameraImageState();

struct cImageCaptureState {
  bool active = false;
  unsigned int capturedImage = 0;  // ID of the last stored capture; 0 = none
  ICaptureGraphBuilder2* builder = nullptr;
  IGraphBuilder* graph = nullptr;
  IMediaControl* control = nullptr;
  ISampleGrabber* grabber = nullptr;
  IBaseFilter* sourceFilter = nullptr;
  IBaseFilter* grabberFilter = nullptr;
  HWND window = nullptr;
  HWND captureButton = nullptr;
  HWND cancelButton = nullptr;
  // The main window was full-screen when the capture window opened.
  bool wasFullscreen = false;
};
cImageCaptureState& ImageCaptureState();

}  // namespace TYN
