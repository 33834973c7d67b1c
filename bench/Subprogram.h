// The benchmark programs that measure a side in a program of its own: that
// program, beside the caller, run and its first number read.
#pragma once

#include <cstdio>
#include <string>

namespace bench {

// The folder of the program path (".", without one).
inline std::string FolderOf(const std::string& program)
{
  const std::string::size_type slash = program.rfind('/');
  return slash == std::string::npos ? std::string(".") : program.substr(0, slash);
}

// Runs the program of that name in the folder with the arguments, and
// answers the number it printed first; negative when it did not run, or
// printed none, or failed.
inline double RunForNumber(const std::string& folder, const std::string& name, const std::string& arguments)
{
  const std::string command = "'" + folder + "/" + name + "' " + arguments;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  double number = -1;
  if (std::fscanf(pipe, "%lf", &number) != 1) number = -1;
  if (pclose(pipe) != 0) return -1;
  return number;
}

}  // namespace bench
