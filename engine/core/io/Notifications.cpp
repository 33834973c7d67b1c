// Notification files: "/tyn_notification_1" to "_100" in the write folder,
// each holding a Unix time as a 32-bit little-endian integer; a file whose
// time has passed (or that cannot be read, which reads as 0) is deleted.
#include "core/base/File.h"
#include "core/base/Folders.h"
#include "core/display/Clock.h"
#include "core/display/FrameDriverInternal.h"
#include "core/base/String.h"

namespace TYN {

void ExpireNotificationFiles()
{
  cString path;
  for (int n = 1; n <= 100; ++n) {
    path.Format("/tyn_notification_%d", n);
    if (!WriteFileExists(path.GetStr())) continue;
    cFile file;
    int expires = 0;
    if (file.OpenToRead(path.GetStr())) expires = file.ReadInteger();
    file.Close();
    if (expires < GetUnixTime()) DeleteFile(path.GetStr());
  }
}

}  // namespace TYN
