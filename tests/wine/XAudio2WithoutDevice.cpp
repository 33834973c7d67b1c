// Makes the engine's XAudio2 start on its own, call for call: COM for many
// threads, "XAudio2_9.dll" (or "XAudio2_8.dll") and its XAudio2Create with
// flags 0 on any processor, then a mastering voice of 2 channels at 44100 Hz
// on the default device for game effects, which is destroyed and the object
// released. First it asks the device enumerator for the default render
// device, which XAudio2 opens for its mastering voice.
//
// Each step's result is printed. The status: 0 the mastering voice was made
// and released; 2 it was refused with a failure code, as a system without a
// sound device should answer; 3 XAudio2 ended the program with an exception
// (its code, the address and the module that raised it are printed); 1 no
// XAudio2 to call.
#include <windows.h>
#include <initguid.h>
#include <mmdeviceapi.h>
#include <xaudio2.h>

#include <cstdio>

namespace {

typedef HRESULT(WINAPI* XAudio2CreateFunction)(IXAudio2** xaudio2, UINT32 flags, XAUDIO2_PROCESSOR processor);

// Names the exception, and the module and offset of its address, then ends
// the program: the mastering voice call never returns.
LONG WINAPI ReportException(EXCEPTION_POINTERS* pointers)
{
  const EXCEPTION_RECORD* record = pointers->ExceptionRecord;
  char module[MAX_PATH] = "(no module)";
  HMODULE owner = nullptr;
  auto* address = static_cast<char*>(record->ExceptionAddress);
  if (GetModuleHandleExA(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, address,
          &owner)) {
    GetModuleFileNameA(owner, module, sizeof(module));
  }
  std::printf("exception 0x%08lx at %s+0x%llx", static_cast<unsigned long>(record->ExceptionCode), module,
              static_cast<unsigned long long>(address - reinterpret_cast<char*>(owner)));
  if (record->ExceptionCode == EXCEPTION_ACCESS_VIOLATION && record->NumberParameters >= 2) {
    std::printf(": %s address 0x%llx", record->ExceptionInformation[0] ? "writing" : "reading",
                static_cast<unsigned long long>(record->ExceptionInformation[1]));
  }
  std::printf("\n");
  std::fflush(stdout);
  TerminateProcess(GetCurrentProcess(), 3);
  return EXCEPTION_CONTINUE_SEARCH;
}

void Step(const char* name, HRESULT result)
{
  std::printf("%s: 0x%08lx\n", name, static_cast<unsigned long>(result));
  std::fflush(stdout);
}

void ReportDefaultDevice()
{
  IMMDeviceEnumerator* devices = nullptr;
  HRESULT result = CoCreateInstance(CLSID_MMDeviceEnumerator, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_IMMDeviceEnumerator, reinterpret_cast<void**>(&devices));
  Step("device enumerator", result);
  if (FAILED(result)) return;
  IMMDevice* device = nullptr;
  result = devices->GetDefaultAudioEndpoint(eRender, eConsole, &device);
  Step("default render device", result);
  if (device) device->Release();
  devices->Release();
}

}  // namespace

int main()
{
  AddVectoredExceptionHandler(1, ReportException);
  Step("CoInitializeEx", CoInitializeEx(nullptr, COINIT_MULTITHREADED));
  ReportDefaultDevice();

  HMODULE dll = LoadLibraryA("XAudio2_9.dll");
  if (!dll) dll = LoadLibraryA("XAudio2_8.dll");
  auto create = dll ? reinterpret_cast<XAudio2CreateFunction>(
                          reinterpret_cast<void*>(GetProcAddress(dll, "XAudio2Create")))
                    : nullptr;
  if (!create) {
    std::printf("no XAudio2_9.dll or XAudio2_8.dll with XAudio2Create\n");
    return 1;
  }
  IXAudio2* xaudio2 = nullptr;
  HRESULT result = create(&xaudio2, 0, XAUDIO2_ANY_PROCESSOR);
  Step("XAudio2Create", result);
  if (FAILED(result) || !xaudio2) return 1;

  IXAudio2MasteringVoice* master = nullptr;
  std::printf("CreateMasteringVoice ...\n");
  std::fflush(stdout);
  result = xaudio2->CreateMasteringVoice(&master, 2, 44100, 0, nullptr, nullptr, AudioCategory_GameEffects);
  Step("CreateMasteringVoice", result);
  int status = SUCCEEDED(result) && master ? 0 : 2;
  if (master) master->DestroyVoice();
  xaudio2->Release();
  FreeLibrary(dll);
  CoUninitialize();
  std::printf("ended cleanly\n");
  return status;
}
