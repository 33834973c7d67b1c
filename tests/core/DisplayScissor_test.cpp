// The user scissor in virtual units. Once given it replaces the viewport
// scissor for good, so these cases run in a program of their own.
#include <gtest/gtest.h>

#include <array>

#include "core/display/Display.h"

namespace {

std::array<int, 4> DeviceScissor()
{
  std::array<int, 4> s{};
  TYN::GetDeviceScissor(&s[0], &s[1], &s[2], &s[3]);
  return s;
}

TEST(DisplayScissor, UserScissorFollowsTheMapping)
{
  TYN::SetDeviceSize(1920, 1080);
  TYN::SetVirtualResolution(1024, 768);
  EXPECT_EQ(DeviceScissor(), (std::array<int, 4>{240, 0, 1440, 1080}));

  // Corners in any order give the same rectangle, lower edge first.
  TYN::SetScissor(100, 50, 200, 150);
  EXPECT_EQ(DeviceScissor(), (std::array<int, 4>{381, 869, 140, 141}));
  TYN::SetScissor(200, 150, 100, 50);
  EXPECT_EQ(DeviceScissor(), (std::array<int, 4>{381, 869, 140, 141}));
  TYN::SetScissor(0, 768, 1024, 0);
  EXPECT_EQ(DeviceScissor(), (std::array<int, 4>{240, 0, 1440, 1080}));

  // A resize maps the same virtual rectangle onto the new window.
  TYN::SetScissor(100, 50, 200, 150);
  TYN::UpdateDeviceSize(1024, 768);
  EXPECT_EQ(DeviceScissor(), (std::array<int, 4>{100, 618, 100, 100}));
}

TEST(DisplayScissor, AllZerosTurnItOffForGood)
{
  TYN::SetDeviceSize(1920, 1080);
  TYN::SetVirtualResolution(1024, 768);
  TYN::SetScissor(0, 0, 0, 0);
  EXPECT_EQ(DeviceScissor(), (std::array<int, 4>{0, 0, 0, 0}));
  TYN::UpdateDeviceSize(1280, 1024);
  TYN::SetVirtualResolution(640, 480);
  EXPECT_EQ(DeviceScissor(), (std::array<int, 4>{0, 0, 0, 0}));
}

}  // namespace
