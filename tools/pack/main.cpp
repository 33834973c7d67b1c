// orvane_pack <content folder> <pack file> [--depfile <file>]
// Writes the game's resource pack from the content folder; with --depfile
// also a make-style list of the files it read. Nothing is written when an
// entry is refused: the refusal goes to the error output and the program
// ends with status 1.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tools/pack/PackBuilder.h"

namespace {

// A path as make reads it in a dependency list.
std::string Escaped(const std::string& path)
{
  std::string out;
  for (char c : path) {
    if (c == ' ' || c == '#' || c == '\\') out += '\\';
    if (c == '$') out += '$';
    out += c;
  }
  return out;
}

bool WriteAll(const std::string& path, const void* data, size_t size)
{
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), std::streamsize(size));
  return bool(out);
}

}  // namespace

int main(int argc, char** argv)
{
  std::string depfile;
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--depfile" && i + 1 < argc) depfile = argv[++i];
    else args.push_back(arg);
  }
  if (args.size() != 2) {
    std::fprintf(stderr, "usage: orvane_pack <content folder> <pack file> [--depfile <file>]\n");
    return 2;
  }
  std::vector<unsigned char> pack;
  std::vector<std::string> inputs;
  std::string error;
  if (!packtool::BuildPack(args[0], packtool::GamePackEntries(), pack, error, &inputs)) {
    std::fprintf(stderr, "orvane_pack: %s\n", error.c_str());
    return 1;
  }
  if (!WriteAll(args[1], pack.data(), pack.size())) {
    std::fprintf(stderr, "orvane_pack: cannot write %s\n", args[1].c_str());
    return 1;
  }
  if (!depfile.empty()) {
    std::string list = Escaped(args[1]) + ":";
    for (const std::string& input : inputs) list += " \\\n  " + Escaped(input);
    list += "\n";
    if (!WriteAll(depfile, list.data(), list.size())) {
      std::fprintf(stderr, "orvane_pack: cannot write %s\n", depfile.c_str());
      return 1;
    }
  }
  return 0;
}
