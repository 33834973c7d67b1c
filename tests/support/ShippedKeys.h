// The keys of the shipped keyboard profile ("keyboard.txt") as Windows
// virtual-key codes, for the programs that play the game by its keys: the
// scripted play test and the benchmarks.
#pragma once

#include <windows.h>

namespace shipped_keys {

constexpr unsigned int kNoseDown = 'W', kNoseUp = 'S', kYawLeft = 'A', kYawRight = 'D', kRollRight = 'E';
constexpr unsigned int kThrottleUp = VK_UP, kFullAhead = VK_HOME, kFullStop = 'X';
constexpr unsigned int kFire = VK_SPACE, kTargetAhead = 'T', kTargetScan = 'G';
constexpr unsigned int kTargetNext = 'Y', kFilterPrevious = 'N', kDrive = 'J', kSystemsPip = '1',
                       kEnginePip = '2';
constexpr unsigned int kWeaponsPip = '3';
constexpr unsigned int kPause = 'P', kRestart = VK_F9, kScreenshot = VK_F12, kCamera = 'C', kHud = 'H';

}  // namespace shipped_keys
