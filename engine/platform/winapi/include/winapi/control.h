// Controls of the stand-in itself, for tests: they have no Windows
// counterpart and are never called by the engine.
#pragma once

// The next calls to _beginthreadex fail (returning 0), as when the system is
// out of threads; count 0 lets them succeed again.
void StandInFailThreadStarts(int count);

// While held, threads started by _beginthreadex wait before running their
// start routine; releasing lets every waiting one go on.
void StandInHoldNewThreads(bool hold);

// The processor count that GetSystemInfo answers; 0 answers the real one.
void StandInSetProcessorCount(unsigned count);

// While set, WSAStartup fails with WSASYSNOTREADY.
void StandInFailWinsockStartup(bool fail);
