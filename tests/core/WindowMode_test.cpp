// Orientation bookkeeping and the print commands.
#include <gtest/gtest.h>

#include <string>

#include "core/base/String.h"
#include "core/display/WindowMode.h"
#include "scene2d/PrintText.h"

namespace {

TEST(WindowMode, OrientationFollowsTheAllowedSet)
{
  EXPECT_EQ(TYN::GetOrientation(), 1);
  EXPECT_EQ(TYN::GetOrientationFlags(), 0x1Fu);

  TYN::SetOrientationAllowed(1, 1, 0, 0);
  EXPECT_EQ(TYN::GetOrientationFlags(), 0x13u);  // the resize bit stays
  TYN::OrientationChanged(3);
  EXPECT_EQ(TYN::GetOrientation(), 1);
  TYN::OrientationChanged(2);
  EXPECT_EQ(TYN::GetOrientation(), 2);

  // Forbidding the current orientation moves to the first allowed one.
  TYN::SetOrientationAllowed(0, 0, 0, 1);
  EXPECT_EQ(TYN::GetOrientation(), 4);
  TYN::SetOrientationAllowed(0, 0, 1, 1);
  EXPECT_EQ(TYN::GetOrientation(), 4);

  // Values outside 1..4 mean 1, here not allowed.
  TYN::OrientationChanged(9);
  EXPECT_EQ(TYN::GetOrientation(), 4);
  TYN::SetOrientationAllowed(1, 1, 1, 1);
  TYN::OrientationChanged(0);
  EXPECT_EQ(TYN::GetOrientation(), 1);

  // Nothing allowed: the orientation stays.
  TYN::SetOrientationAllowed(0, 0, 0, 0);
  EXPECT_EQ(TYN::GetOrientation(), 1);
  EXPECT_EQ(TYN::GetOrientationFlags(), 0x10u);
  TYN::SetOrientationAllowed(1, 1, 1, 1);
}

TEST(WindowMode, PrintLinesEndInALineBreak)
{
  cString& buffer = TYN::GetPrintBuffer();
  buffer.Clear();
  TYN::PrintLine("Score 10");
  TYN::PrintLine("");
  TYN::PrintLine(nullptr);
  TYN::PrintLine("caf\xC3\xA9");
  EXPECT_EQ(std::string(buffer.GetStr()), "Score 10\n\n\ncaf\xC3\xA9\n");
  buffer.Clear();
}

TEST(WindowMode, DeviceTypeAndImageScale)
{
  char* type = TYN::GetDeviceType();
  EXPECT_STREQ(type, "windows");
  delete[] type;
  EXPECT_EQ(TYN::PlatformGetImageScale(), 1.0f);
}

}  // namespace
