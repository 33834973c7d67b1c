// The platform's player of whole music files: one file at a time, loaded,
// rewound, run and given a volume. Its events (a file played to its end among
// them) wait until they are taken; the handler registered is told when there
// are some, with the parameter of the load that made the player. Main thread
// only.
#pragma once

namespace TYN {

// The player needs the engine's window.
bool PlatformCanPlayMusicFiles();
// Loads the file (a full path) in place of the one held; false after an
// error report.
bool PlatformLoadMusicFile(const char* path, void* eventParameter);
// Back to the start of the file.
void PlatformRewindMusic();
bool PlatformRunMusic();
void PlatformSetMusicVolume(long hundredthsOfDecibel);
// Takes the next pending event; false when none. Complete is set when the
// file has played to its end.
bool PlatformNextMusicEvent(bool* complete);
void PlatformSetMusicEventHandler(void (*handler)(void* parameter));

}  // namespace TYN
