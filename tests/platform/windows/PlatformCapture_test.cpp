// Video and camera capture in a started engine: frames handed over as a
// producer hands them reach their images at the next frame, a video stops
// and is deleted, the capture window's two buttons store the grabber's
// frame under a free image ID and close the window, and every consumer does
// nothing while no producer has set it up.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/video/Capture.h"
#include "core/run/Engine.h"
#include "core/run/FrameDriver.h"
#include "core/base/Error.h"
#include "platform/windows/run/Entry.h"
#include "platform/windows/run/PlatformCapture.h"
#include "render/Image.h"
#include "render/ImageCommands.h"
#include "scene2d/Sprite.h"
#include "support/TestEngine.h"
#include "support/TestSupport.h"
#include "support/TestWindow.h"

namespace {

typedef std::vector<unsigned char> Bytes;

// The RGBA pixels of an image (empty without a texture).
Bytes PixelsOf(cImage* image)
{
  // GetPixelData hands back an array that the caller must free with delete[]. Starting from null
  // with a size of 0, the vector below comes out empty, and the video cases compare against that
  // to show that a frame was not taken.
  unsigned char* data = nullptr;
  const uint32_t size = image->GetPixelData(&data);
  Bytes pixels(data, data + size);
  delete[] data;
  return pixels;
}

// A producer's hand-over: the frame written and flagged under the lock.
void HandOver(TYN::cFrameHandOver& frames, const Bytes& frame, int width, int height)
{
  EnterCriticalSection(&frames.lock);
  // The hand-over owns its frame, so a second frame that arrives before the first is taken
  // replaces it and must free it first.
  delete[] frames.frame;
  frames.frame = new unsigned char[frame.size()];
  std::copy(frame.begin(), frame.end(), frames.frame);
  frames.frameBytes = frame.size();
  frames.width = width;
  frames.height = height;
  // The RGBA buffer is made once and kept for later frames, 4 bytes a pixel, so a 2 x 2 frame
  // needs 16. It does not grow: a hand-over of a larger size needs Forget first.
  if (!frames.converted) frames.converted = new unsigned char[size_t(width) * height * 4];
  // The flag goes up last, when the bytes and both sizes are in place, and still under the lock.
  frames.newFrame.store(true);
  LeaveCriticalSection(&frames.lock);
}

// Puts a hand-over back to its unused state, with sizes of -1, the same as after
// PlatformDeleteVideo. It takes no lock, so no producer may be writing, and it deletes the image
// by pointer, so an image listed in g_Images must not be left in it. Deleting null does nothing,
// so it may run on an unused hand-over or twice in a row.
void Forget(TYN::cFrameHandOver& frames)
{
  delete[] frames.frame;
  delete[] frames.converted;
  delete frames.image;
  frames.frame = frames.converted = nullptr;
  frames.image = nullptr;
  frames.frameBytes = 0;
  frames.width = frames.height = -1;
  frames.newFrame.store(false);
}

// The sample grabber of a capture graph, with a connection of a video info
// format block of the given size (none when 0) and a current sample.
class FakeGrabber : public ISampleGrabber {
 public:
  FakeGrabber(int width, int height, ULONG formatBytes, Bytes sample)
      : m_width(width), m_height(height), m_formatBytes(formatBytes), m_sample(std::move(sample))
  {
  }
  int References() const { return m_references; }
  // While set, GetCurrentBuffer fails for the size query as well as for the copy.
  bool m_failBuffer = false;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override
  {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // The count is kept but the object never deletes itself, so a test can still read References()
  // after the last Release and must free a heap grabber on its own.
  ULONG STDMETHODCALLTYPE AddRef() override { return ULONG(++m_references); }
  ULONG STDMETHODCALLTYPE Release() override { return ULONG(--m_references); }
  HRESULT STDMETHODCALLTYPE SetOneShot(BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetMediaType(const AM_MEDIA_TYPE*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetConnectedMediaType(AM_MEDIA_TYPE* type) override
  {
    // Zeroing first leaves the block pointer null and its length 0 for a grabber made with
    // formatBytes 0, which still returns S_OK. The result alone therefore does not tell a caller
    // that there is a format to read.
    std::memset(type, 0, sizeof(*type));
    if (m_formatBytes == 0) return S_OK;
    type->formattype = FORMAT_VideoInfo;
    type->cbFormat = m_formatBytes;
    // The receiver of a media type frees its block with CoTaskMemFree, so it has to come from
    // CoTaskMemAlloc. The allocation is never smaller than the header copied below, even when
    // cbFormat claims less: with 87 the block says 87 bytes but has room for the full 88.
    type->pbFormat =
        static_cast<BYTE*>(CoTaskMemAlloc(std::max<ULONG>(m_formatBytes, sizeof(VIDEOINFOHEADER))));
    VIDEOINFOHEADER info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = m_width;
    // A positive height in a bitmap header means that the bottom row comes first, which is how
    // kBgrFrame is laid out.
    info.bmiHeader.biHeight = m_height;
    info.bmiHeader.biBitCount = 24;
    std::memcpy(type->pbFormat, &info, sizeof(info));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetBufferSamples(BOOL) override { return E_NOTIMPL; }
  // Works in two steps, as the real interface does: a null buffer asks for the size in bytes, and
  // a second call copies the sample. The copy stops at the smaller of the caller's size and the
  // sample, so a sample of 3840 bytes fills just the start of a 640 x 480 buffer of 921600, and
  // size then tells how much was written.
  HRESULT STDMETHODCALLTYPE GetCurrentBuffer(long* size, long* buffer) override
  {
    if (m_failBuffer) return E_FAIL;
    if (!buffer) {
      *size = long(m_sample.size());
      return S_OK;
    }
    const size_t copied = std::min(size_t(*size), m_sample.size());
    std::memcpy(buffer, m_sample.data(), copied);
    *size = long(copied);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetCurrentSample(IMediaSample**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetCallback(ISampleGrabberCB*, long) override { return E_NOTIMPL; }

 private:
  // The creator's reference. OpenCapture passes it on without adding one, so closing the capture
  // takes the count from 1 to 0.
  int m_references = 1;
  int m_width, m_height;
  ULONG m_formatBytes;
  Bytes m_sample;
};

// A 2 x 2 BGR frame, bottom row first, and its RGBA pixels top row first.
const Bytes kBgrFrame = {1, 2, 3, 4, 5, 6, 10, 20, 30, 40, 50, 60};
// Each pixel turns from BGR to RGBA and the rows swap: 10, 20, 30 starts the second row of the
// frame and becomes 30, 20, 10, 255 at the top left, while 1, 2, 3 moves to the bottom left as 3,
// 2, 1, 255.
const Bytes kBgrPixels = {30, 20, 10, 255, 60, 50, 40, 255, 3, 2, 1, 255, 6, 5, 4, 255};
// A 2 x 2 YUY2 frame: black and white, then two pixels of Y 100, U 150, V 110.
const Bytes kYuy2Frame = {16, 128, 235, 128, 100, 150, 100, 110};
// The rows keep their order here. Y 16 and 235 with U and V at 128 are the ends of the video
// range, so they give 0 and 255. For Y 100, U 150, V 110 the usual integer formula uses 84, 22 and
// -18: red is (298 * 84 - 409 * 18 + 128) / 256 = 69, and green and blue come to 104 and 142.
const Bytes kYuy2Pixels = {0, 0, 0, 255, 255, 255, 255, 255, 69, 104, 142, 255, 69, 104, 142, 255};

// The video, camera and capture states are global to the engine, so whatever a test puts into them
// is taken out again in TearDown, also after a test that stopped at a failed assertion.
class PlatformCapture : public tyn_test::StartedEngineTest<320, 240> {
 protected:
  void SetUp() override
  {
    StartedEngineTest::SetUp();
    // The base set-up can skip or fail, and then there may be no engine to work on. GoogleTest
    // does not run the test body in that case, but it does run TearDown.
    if (IsSkipped() || HasFatalFailure()) return;
    TYN::SetErrorMode(1);
  }
  void TearDown() override
  {
    TYN::cVideoState& video = TYN::VideoState();
    delete video.sprite;
    video.sprite = nullptr;
    video.playing = 0;
    video.backEnd = TYN::cVideoBackEnd::kDirectShow;
    Forget(video.frames);
    Forget(TYN::CameraImageState());
    TYN::cImageCaptureState& capture = TYN::ImageCaptureState();
    // A stored capture is known by its ID, so it has to be deleted before the state that holds the
    // ID is reset.
    if (capture.capturedImage) TYN::DeleteImage(capture.capturedImage);
    capture = TYN::cImageCaptureState();
  }

  // Puts the capture state where an open window would have it, without creating windows. The
  // grabber is stored as it is, with no AddRef, and may be null.
  static void OpenCapture(FakeGrabber* grabber)
  {
    TYN::cImageCaptureState& capture = TYN::ImageCaptureState();
    capture.active = true;
    capture.grabber = grabber;
  }
};

TEST_F(PlatformCapture, VideoFramesReachTheVideoImageAtTheNextFrame)
{
  struct Case {
    const char* name;
    TYN::cVideoBackEnd backEnd;
    int playing;
    const Bytes& frame;
    Bytes expected;  // empty: not taken
  };
  const Case cases[] = {
      {"media foundation gives yuy2", TYN::cVideoBackEnd::kMediaFoundation, 2, kYuy2Frame, kYuy2Pixels},
      {"directshow gives bgr", TYN::cVideoBackEnd::kDirectShow, 2, kBgrFrame, kBgrPixels},
      {"stopped takes nothing", TYN::cVideoBackEnd::kDirectShow, 0, kBgrFrame, {}},
  };
  TYN::cVideoState& video = TYN::VideoState();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Forget(video.frames);
    // A new image for each case starts without a texture, so pixels from the case before cannot
    // pass for this one's.
    video.frames.image = new cImage();
    video.backEnd = c.backEnd;
    video.playing = c.playing;
    HandOver(video.frames, c.frame, 2, 2);
    TYN::Swap();
    EXPECT_EQ(PixelsOf(video.frames.image), c.expected);
    // Taking a frame lowers the flag. The stopped video leaves it raised, and its frame stays
    // untaken.
    EXPECT_EQ(video.frames.newFrame.load(), c.expected.empty());
  }
}

TEST_F(PlatformCapture, CameraFramesReachTheirTargetImage)
{
  TYN::cFrameHandOver& camera = TYN::CameraImageState();
  HandOver(camera, kBgrFrame, 2, 2);
  TYN::Swap();  // no target image yet: the frame waits
  EXPECT_TRUE(camera.newFrame.load());

  // No second hand-over is made: the frame that waited through the first Swap is the one that must
  // arrive now.
  camera.image = new cImage();
  TYN::Swap();
  EXPECT_EQ(PixelsOf(camera.image), kBgrPixels);
  EXPECT_FALSE(camera.newFrame.load());
}

TEST_F(PlatformCapture, AVideoStopsAndIsDeleted)
{
  TYN::cVideoState& video = TYN::VideoState();
  video.sprite = new cSprite();
  video.playing = 2;
  video.path.SetStr("/intro.mp4");
  video.frames.image = new cImage();
  // The image is both listed under 900 and told its ID, so that the check after the deletion can
  // see that the list entry went too, not just the pointer.
  TYN::g_Images.AddItem(video.frames.image, 900);
  video.frames.image->SetID(900);
  HandOver(video.frames, kBgrFrame, 2, 2);
  EXPECT_TRUE(TYN::PlatformHasVideo());

  TYN::PlatformStopVideo();
  // Stopping hides the sprite but keeps it, along with the frames and the image; those go with
  // PlatformDeleteVideo.
  EXPECT_FALSE(video.sprite->GetVisible());
  EXPECT_EQ(video.playing, 0);

  TYN::PlatformDeleteVideo();
  EXPECT_EQ(video.sprite, nullptr);
  EXPECT_EQ(video.frames.frame, nullptr);
  EXPECT_EQ(video.frames.converted, nullptr);
  EXPECT_EQ(video.frames.image, nullptr);
  EXPECT_EQ(TYN::GetImageExists(900), 0);
  EXPECT_EQ(video.frames.width, -1);
  EXPECT_EQ(video.frames.height, -1);
  EXPECT_STREQ(video.path.GetStr(), "");
  EXPECT_FALSE(TYN::PlatformHasVideo());
}

TEST_F(PlatformCapture, WithoutAProducerNothingHappens)
{
  // Asked again after the calls: the same answer shows that none of them registered an image.
  const unsigned int freeId = TYN::g_Images.GetFreeID(0x7FFFFFFF);
  TYN::UpdateVideo();
  TYN::UpdateCameraImage();
  TYN::HandleVideoEvents();
  TYN::PlatformStopVideo();
  TYN::PlatformDeleteVideo();
  EXPECT_FALSE(TYN::IsCapturingImage());
  TYN::StoreCapturedImage();
  TYN::EndImageCapture();
  EXPECT_EQ(TYN::ImageCaptureState().capturedImage, 0u);
  EXPECT_EQ(TYN::g_Images.GetFreeID(0x7FFFFFFF), freeId);
  EXPECT_EQ(tyn_test::LastError(), "");

  // An open capture window without a grabber stores nothing either.
  OpenCapture(nullptr);
  TYN::StoreCapturedImage();
  EXPECT_EQ(TYN::ImageCaptureState().capturedImage, 0u);
  EXPECT_EQ(TYN::GetImageExists(freeId), 0);
}

TEST_F(PlatformCapture, TheGrabbersFrameBecomesAnImageUnderAFreeId)
{
  // 640 x 480 BGR rows, bottom first, of which the sample holds two.
  Bytes twoRows(640 * 3 * 2);
  for (size_t i = 0; i < twoRows.size(); i += 3) {
    twoRows[i] = 10;
    twoRows[i + 1] = 20;
    twoRows[i + 2] = 30;
  }
  struct Pixel {
    int row, x, red;
  };
  struct Case {
    const char* name;
    FakeGrabber grabber;
    int width, height;
    std::vector<Pixel> pixels;  // rows top-down
  };
  // The grabbers are held by value and the table is not const, because OpenCapture needs a pointer
  // it can modify. In the 640 x 480 cases the sample's two rows, 3840 bytes, are the bottom of the
  // picture: they land in rows 479 and 478 with red 30, and row 477 and those above stay at red 0.
  // A format block of 87 bytes is one short of the 88 a video info header takes, so it counts as
  // no format.
  Case cases[] = {
      {"video info",
       FakeGrabber(2, 2, sizeof(VIDEOINFOHEADER), kBgrFrame),
       2,
       2,
       {{0, 0, 30}, {0, 1, 60}, {1, 0, 3}, {1, 1, 6}}},
      {"no format block: 640 x 480, the sample read only as far as it goes",
       FakeGrabber(0, 0, 0, twoRows),
       640,
       480,
       {{0, 0, 0}, {0, 639, 0}, {477, 0, 0}, {478, 0, 30}, {479, 639, 30}}},
      {"a format block too short for video info",
       FakeGrabber(2, 2, 87, twoRows),
       640,
       480,
       {{0, 0, 0}, {479, 0, 30}}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenCapture(&c.grabber);
    // From the second case on, the previous capture still holds its ID at this point, so the new
    // image has to get a different one.
    const unsigned int freeId = TYN::g_Images.GetFreeID(0x7FFFFFFF);
    TYN::StoreCapturedImage();
    const unsigned int id = TYN::ImageCaptureState().capturedImage;
    EXPECT_EQ(id, freeId);
    cImage* image = TYN::GetImagePtr(id);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetID(), id);
    // The sizes are asserted, not just expected, because the pixel index below would run past the
    // array if the image were smaller.
    ASSERT_EQ(image->GetWidth(), c.width);
    ASSERT_EQ(image->GetHeight(), c.height);
    const Bytes pixels = PixelsOf(image);
    for (const Pixel& p : c.pixels) {
      // Four bytes a pixel, rows from the top: row 478, x 0 in a width of 640 starts at byte
      // 1223680.
      const size_t at = (size_t(p.row) * c.width + p.x) * 4;
      EXPECT_EQ(pixels[at], p.red) << "row " << p.row << " x " << p.x;
      // Alpha is 255 even in the rows that the sample did not reach.
      EXPECT_EQ(pixels[at + 3], 255);
    }
  }
}

TEST_F(PlatformCapture, AStoredCaptureReplacesThePreviousOne)
{
  FakeGrabber grabber(2, 2, sizeof(VIDEOINFOHEADER), kBgrFrame);
  OpenCapture(&grabber);
  TYN::StoreCapturedImage();
  const unsigned int first = TYN::ImageCaptureState().capturedImage;
  ASSERT_NE(first, 0u);
  TYN::StoreCapturedImage();
  const unsigned int second = TYN::ImageCaptureState().capturedImage;
  EXPECT_NE(second, 0u);
  // The replacement gets an ID of its own, not the one that its predecessor gives up.
  EXPECT_NE(second, first);
  EXPECT_EQ(TYN::GetImageExists(first), 0);
  EXPECT_EQ(TYN::GetImageExists(second), 1);

  // A grabber without a sample to give stores nothing, and the old one is gone.
  grabber.m_failBuffer = true;
  TYN::StoreCapturedImage();
  EXPECT_EQ(TYN::ImageCaptureState().capturedImage, 0u);
  EXPECT_EQ(TYN::GetImageExists(second), 0);
}

TEST_F(PlatformCapture, TheCaptureWindowsButtonsStoreAndClose)
{
  struct Case {
    const char* name;
    WORD command;
    bool wasFullscreen;
    bool stores;
  };
  const Case cases[] = {
      {"capture", 124, false, true},
      {"cancel", 125, false, false},
      {"capture from full screen", 124, true, true},
  };
  HWND main = static_cast<HWND>(TYN::PlatformGetWindow());
  ASSERT_NE(main, nullptr);
  // The cases overwrite the main window's style, so it is kept here and put back after the loop.
  const LONG style = GetWindowLongW(main, GWL_STYLE);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // This style has no WS_POPUP, so finding that bit after the command means that closing the
    // capture brought full screen back.
    SetWindowLongW(main, GWL_STYLE, LONG(WS_OVERLAPPEDWINDOW | WS_VISIBLE));
    FakeGrabber* grabber = new FakeGrabber(2, 2, sizeof(VIDEOINFOHEADER), kBgrFrame);
    OpenCapture(grabber);
    TYN::cImageCaptureState& capture = TYN::ImageCaptureState();
    capture.wasFullscreen = c.wasFullscreen;
    capture.window = tyn_test::MakeTestWindow(L"TYNCAPTURE", L"Capture", WS_POPUP, 64, 48);
    capture.captureButton = tyn_test::MakeTestWindow(L"TYNCAPTURE", L"Capture", WS_POPUP, 32, 16);
    capture.cancelButton = tyn_test::MakeTestWindow(L"TYNCAPTURE", L"Cancel", WS_POPUP, 32, 16);
    // The handles are copied before the command, since closing may clear them in the state and
    // they are still needed to ask whether the windows are gone.
    const HWND windows[] = {capture.window, capture.captureButton, capture.cancelButton};

    // The procedure is called directly with the button's command in the low word, so storing and
    // closing are finished when it returns.
    WndProc(main, WM_COMMAND, MAKEWPARAM(c.command, 0), 0);
    EXPECT_FALSE(TYN::IsCapturingImage());
    EXPECT_EQ(capture.capturedImage != 0, c.stores);
    EXPECT_EQ(grabber->References(), 0);
    EXPECT_EQ(capture.grabber, nullptr);
    for (HWND window : windows) {
      RECT rect;
      EXPECT_FALSE(GetWindowRect(window, &rect));  // destroyed
    }
    EXPECT_EQ((GetWindowLongW(main, GWL_STYLE) & LONG(WS_POPUP)) != 0, c.wasFullscreen);
    // Cleared between cases, so that an ID left by a capture cannot make the cancel case look as
    // if it had stored something.
    if (capture.capturedImage) TYN::DeleteImage(capture.capturedImage);
    capture.capturedImage = 0;
    delete grabber;
  }
  SetWindowLongW(main, GWL_STYLE, style);

  // Other commands leave an open capture alone.
  FakeGrabber grabber(2, 2, sizeof(VIDEOINFOHEADER), kBgrFrame);
  OpenCapture(&grabber);
  WndProc(main, WM_COMMAND, MAKEWPARAM(126, 0), 0);
  EXPECT_TRUE(TYN::IsCapturingImage());
  EXPECT_EQ(grabber.References(), 1);
}

}  // namespace
