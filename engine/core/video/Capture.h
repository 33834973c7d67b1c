// Video playback and camera / image capture: the consumers of the frames
// that a producer hands over. Producers (opening a video, starting a camera,
// showing the capture window) are not part of the engine: what they set up
// is described with the platform's capture state.
//
// The per-frame video and camera-image updates run at the buffer swap; the
// video events and the capture window's buttons arrive as window messages.
#pragma once

#include <cstddef>

#include "platform/seam/Video.h"

namespace TYN {

// --- consumers -------------------------------------------------------------

// Draws the video sprite, takes the session's pending events and loads a new
// video frame into the video image.
void UpdateVideo();
// Loads a new camera frame into its target image.
void UpdateCameraImage();
// The video graph's pending events (the window message WM_APP + 2).
void HandleVideoEvents();

// Whether the capture window is open (the main loop then only sleeps).
bool IsCapturingImage();
// The capture button: the camera's current frame becomes an image under a
// free ID, replacing the one stored before.
void StoreCapturedImage();
// Closes the capture window.
void EndImageCapture();

// --- frame conversion ------------------------------------------------------

// Frames hold at most this many pixels along each side.
constexpr int kMaxFrameSide = 16384;

// Converts a frame of width x height pixels to RGBA, rows top-down, alpha
// 255, into dst (width x height x 4 bytes). Only the sourceBytes bytes of the
// source are read; pixels it does not reach become opaque black. False, with
// nothing written, when a side is not positive or above kMaxFrameSide.
//
// 24-bit BGR: rows bottom-up, width x 3 bytes per row without padding.
bool ConvertBGRFrame(const unsigned char* source, size_t sourceBytes, int width, int height,
                     unsigned char* dst);
// YUY2 (4:2:2): rows top-down, 4 bytes (Y0, U, Y1, V) for each two pixels
// (a row of odd width ends in half a pair).
bool ConvertYUY2Frame(const unsigned char* source, size_t sourceBytes, int width, int height,
                      unsigned char* dst);

}  // namespace TYN
