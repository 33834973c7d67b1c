// Video playback and camera / image capture hand-over.
#pragma once

namespace TYN {
bool IsCapturingImage();
void StoreCapturedImage();
void EndImageCapture();
void HandleVideoEvents();
void UpdateVideo();
void UpdateCameraImage();
bool PlatformHasVideo();
void PlatformDeleteVideo();
}  // namespace TYN
