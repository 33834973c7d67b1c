// The folders that application paths resolve into, and files by full path.
// The foundation's folder state (core/base/Folders.h) is what these fill
// and read.
#pragma once

class cString;

namespace TYN {

// Builds the read folder, the application name and the write folder, creates
// the write folder and makes the read folder the working folder.
void PlatformCreateWriteFolder();
// Sets the process working folder; true on success.
bool PlatformSetCurrentFolder(const char* path);
// Turn an application path into a full path in the read or write folder.
void PlatformResolveReadPath(cString& path);
void PlatformResolveWritePath(cString& path);
// Creates every missing folder of an absolute path; the text after the last
// separator is a file name and is not created. 1 on success, 0 after an
// error report.
int PlatformCreatePath(const char* path);
// Deletes one file given by its full path; true on success.
bool PlatformDeleteFile(const char* path);

}  // namespace TYN
