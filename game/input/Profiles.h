// The binding profile reader's own text test, and the device kinds that
// read a controller of the profile.
#pragma once

#include <cstdint>
#include <string>

// True when open occurs in text and close follows it later with at least
// one byte between them.
bool StrHasEnclosed(std::string text, std::string open, std::string close);

// Devices 1 to 4: a controller's axis, button, slider or hat.
bool IsControllerDevice(int32_t device);
