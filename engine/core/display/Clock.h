// The engine clock read by every floor: the frame time, the run time, the
// sync mode in force, and the frame statistics that the 2D passes count. The
// frame driver (core/run/FrameDriver.h) runs the frame and sets them.
#pragma once

#include "core/face/Display.h"
#include "platform/seam/Time.h"

namespace TYN {

// Frame statistics: the 2D passes add the pixels they fill and the 2D
// particles they draw; Render2DBack zeroes both before it draws.
extern unsigned int pixelFillCount;
extern unsigned int particleCount;

float GetRunTime();
int GetSeconds();
int GetUnixTime();

// 0 sleep then spin, 1 spin only, 2 no software limit (vsync).
int GetSyncMode();
// Seconds; 0 means no software limit.
float GetFramePeriod();
// Vsync was asked for and is in force.
bool GetVSyncActive();

// The frame time that GetFrameTime answers; the frame driver sets it at
// every swap.
void SetFrameTime(float seconds);

}  // namespace TYN
