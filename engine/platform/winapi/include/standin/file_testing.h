// Test-only calls of the stand-in's module paths.
#pragma once

namespace standin {

// The path that GetModuleFileNameW answers for the program, copied, as if
// the program lay there; null answers its real path again.
void SetProgramPath(const char* path);

}  // namespace standin
