// The window procedure fed random messages: the ones it handles, with any
// parameters and keys held, touch records of any count and position, and
// any other message number. The program's own WM_APP + 1, whose lParam is a
// pointer it made itself, is left out.
#include <windows.h>

#include <fuzzer/FuzzedDataProvider.h>

#include <vector>

#include "core/display/Display.h"
#include "core/input/Input.h"
#include "platform/windows/run/Entry.h"
#include "standin/testing.h"
#include "fuzz/FuzzSupport.h"

namespace {

const UINT kWindowMessages[] = {WM_SIZE,
                                WM_ACTIVATE,
                                WM_PAINT,
                                WM_ERASEBKGND,
                                WM_CLOSE,
                                WM_NCHITTEST,
                                WM_SYSCOMMAND,
                                WM_COMMAND,
                                WM_SETCURSOR,
                                WM_SETFOCUS,
                                WM_DWMCOMPOSITIONCHANGED,
                                WM_APP + 2};
const UINT kInputMessages[] = {WM_KEYDOWN,     WM_SYSKEYDOWN,  WM_KEYUP,       WM_SYSKEYUP,   WM_CHAR,
                               WM_UNICHAR,     WM_MOUSEMOVE,   WM_LBUTTONDOWN, WM_LBUTTONUP,  WM_RBUTTONDOWN,
                               WM_RBUTTONUP,   WM_MBUTTONDOWN, WM_MBUTTONUP,   WM_MOUSEWHEEL, WM_MOUSEHWHEEL,
                               WM_XBUTTONDOWN, WM_XBUTTONUP,   WM_TOUCH};

// A touch handle of random records, as WM_TOUCH carries in lParam.
LPARAM TouchRecords(FuzzedDataProvider& in)
{
  std::vector<TOUCHINPUT> records(in.ConsumeIntegralInRange(0, 12));
  for (TOUCHINPUT& r : records) {
    r.x = in.ConsumeIntegral<LONG>();
    r.y = in.ConsumeIntegral<LONG>();
    r.dwID = in.ConsumeIntegralInRange<DWORD>(0, 16);
    r.dwFlags = in.ConsumeIntegral<DWORD>();
  }
  return reinterpret_cast<LPARAM>(standin::CreateTouchInput(records.data(), UINT(records.size())));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  static const bool ready = [] {
    tyn_fuzz::TempHome();
    TYN::SetDeviceSize(1024, 768);
    TYN::SetVirtualResolution(1024, 768);
    return true;
  }();
  (void)ready;
  standin::ClearAsyncKeys();
  standin::SetAsyncKeyDown(VK_LSHIFT, false);  // faked keys from here on

  FuzzedDataProvider in(data, size);
  const HWND windows[] = {nullptr, reinterpret_cast<HWND>(LONG_PTR(0x1234))};
  while (in.remaining_bytes() > 0) {
    UINT message = 0;
    switch (in.ConsumeIntegralInRange(0, 2)) {
      case 0:
        message = in.PickValueInArray(kWindowMessages);
        break;
      case 1:
        message = in.PickValueInArray(kInputMessages);
        break;
      default:
        message = in.ConsumeIntegral<UINT>();
        break;
    }
    if (message == WM_APP + 1) continue;
    WPARAM wParam = in.ConsumeIntegral<WPARAM>();
    LPARAM lParam = in.ConsumeIntegral<LPARAM>();
    const bool touch = message == WM_TOUCH && in.ConsumeBool();
    if (touch) lParam = TouchRecords(in);
    for (int held = in.ConsumeIntegralInRange(0, 3); held > 0; --held)
      standin::SetAsyncKeyDown(in.ConsumeIntegralInRange(1, 255), in.ConsumeBool());
    WndProc(in.PickValueInArray(windows), message, wParam, lParam);
    // A handle the procedure left open (a count of 0) is not kept.
    if (touch) CloseTouchInputHandle(reinterpret_cast<HTOUCHINPUT>(lParam));
    if (in.ConsumeIntegralInRange(0, 7) == 0) TYN::UpdateInput();
  }
  standin::ClearMessageQueue();  // the quits that WM_CLOSE posted
  return 0;
}
