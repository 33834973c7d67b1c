// Test-only calls of the stand-in's threads, system information, heap and
// WinSock.
#pragma once

namespace standin {

// The next `count` calls to _beginthreadex fail (returning 0), as when the
// system is out of threads; 0 lets them succeed again.
void FailThreadStarts(int count);

// While held, threads started by _beginthreadex wait before running their
// start routine; releasing lets every waiting one go on.
void HoldNewThreads(bool hold);

// The processor count that GetSystemInfo answers; 0 answers the real one.
void SetProcessorCount(unsigned count);

// While set, WSAStartup fails with WSASYSNOTREADY.
void FailWinsockStartup(bool fail);

// The buffer swaps between two returns of the C runtime heap's free pages
// to the system (the Windows heap gives its free blocks' pages back; the
// stand-in does it at every this many swaps).
constexpr unsigned kSwapsPerHeapTrim = 256;

// Makes a library of that name with one entry point, as a DLL on the search
// path that is not one of the program's imports: GetModuleHandleA finds it
// only while LoadLibraryA holds it. The names are copied.
void AddLibrary(const char* name, const char* entryName, void (*entry)());

}  // namespace standin
