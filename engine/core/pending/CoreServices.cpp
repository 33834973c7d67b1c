// Empty bodies of engine services that are not built yet.
#include "core/Capture.h"
#include "core/Sensors.h"
#include "core/TextEntry.h"

namespace TYN {

void CreateTextEntryOverlay() {}
void UpdateTextEntry() {}
void DrawTextEntry() {}

bool IsCapturingImage() { return false; }
void StoreCapturedImage() {}
void EndImageCapture() {}
void HandleVideoEvents() {}
void UpdateVideo() {}
void UpdateCameraImage() {}
bool PlatformHasVideo() { return false; }
void PlatformDeleteVideo() {}

void PlatformStartSensors() {}
void PlatformReleaseSensors() {}

}  // namespace TYN
