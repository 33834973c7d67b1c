// The folders that application paths resolve into, and "raw:" paths.
//
// An application path is UTF-8 with "/" separators, relative to the current
// folder (or, with a leading "/", to the root) of the read folder (the
// executable's folder) and of the write folder (the per-user folder, the only
// place the engine writes to). Reads look in the write folder first. A path
// marked "raw:" is absolute and used as it stands. No application path may
// leave its folder.
#pragma once

#include "core/base/String.h"

// The Windows headers make DeleteFile a macro for DeleteFileA/DeleteFileW;
// the engine's command keeps its own name in every translation unit.
#ifdef DeleteFile
#undef DeleteFile
#endif

namespace TYN {

// Folder state, built by PlatformCreateWriteFolder. Both folders end in "/".
extern cString g_ReadFolder;
extern cString g_WriteFolder;
extern cString g_AppFolderName;
extern cString g_CompanyName;
// Empty (the root of both folders) or levels of "name/"; never starts with "/".
extern cString g_CurrentFolder;

// The company level of the write folder; set before the engine starts.
void SetCompanyName(const char* name);
// The application level of the write folder, made from the executable's
// file name without its extension.
void MakeAppFolderName(const char* exeName, cString& out);
// Builds the folders (PlatformCreateWriteFolder).
void InitWriteFolder();

// Moves the current folder; 1 on success, 0 after an error report.
int SetFolder(const char* path);

// True when the path steps up a level: it holds "../" or "..\", or its last
// level is "..". Such a path could leave its folder.
bool HasParentStep(const char* path);

// After an optional "raw:", an absolute path of this system.
bool IsAbsolutePath(const char* path);
bool RawFileExists(const char* path);
bool WriteFileExists(const char* path);
bool ReadFileExists(const char* path);
bool FileExists(const char* path);
// Finds the file to read (raw, then write folder, then read folder) and puts
// its full path in place; 0 when it exists nowhere (the path is unchanged).
int GetRealPath(cString& path);
// The full path that an application path names in the write folder, and in
// the read folder, put in place whether or not a file is there: the two
// places a read looks.
void GetWritePath(cString& path);
void GetReadPath(cString& path);

// Deletes a raw path's file or an application path's file in the write
// folder; files in the read folder are never deleted.
void DeleteFile(const char* path);

}  // namespace TYN
