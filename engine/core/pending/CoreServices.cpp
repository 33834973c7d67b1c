// Empty bodies of engine services that are not built yet.
#include "core/Advert.h"
#include "core/Memblock.h"
#include "core/Capture.h"
#include "core/Joystick.h"
#include "core/Music.h"
#include "core/Sensors.h"
#include "core/TextEntry.h"

void cMusicOGG::UpdateAll() {}
void cMusicOGG::DeleteAll() {}

void cJoystick::Update() {}
void cScreenJoystick::Update() {}
void cScreenJoystick::Draw() {}
void cScreenButton::Update() {}
void cScreenButton::Draw() {}

namespace TYN {

void HandleMusicEvents(void*) {}
bool GetMemblockBytes(unsigned int, const unsigned char**, unsigned int*) { return false; }

cJoystick* g_pJoystick[kMaxJoysticks] = {};
cScreenJoystick* g_pVirtualJoystick[kMaxVirtualJoysticks] = {};
cScreenButton* g_pVirtualButton[kMaxVirtualButtons] = {};
unsigned int JoystickEnumThread(void*) { return 0; }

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

void UpdateAdvert() {}
cSprite* GetAdvertSprite() { return nullptr; }

void PlatformStartSensors() {}
void PlatformReleaseSensors() {}

}  // namespace TYN

namespace TYN {
cIdTable<cMemblock> g_Memblocks(cIdBuckets::kMemblocks);
}  // namespace TYN
