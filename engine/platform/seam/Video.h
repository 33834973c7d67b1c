// Video playback and the capture window, as far as the engine ends them.
#pragma once

namespace TYN {

// Hides the video sprite, stops playback and rewinds.
void PlatformStopVideo();
// Whether a video is open.
bool PlatformHasVideo();
// Stops the video and frees everything it holds.
void PlatformDeleteVideo();
// Closes the capture window.
void PlatformEndImageCapture();

}  // namespace TYN
