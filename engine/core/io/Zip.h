// Zip extraction: an archive's entries written into a folder, on a thread of
// the extractor's own, with a progress value the main thread may read and a
// stop request that ends the extraction between two entries.
//
// Entries are written through cFile, so a destination that is not a "raw:"
// path lies in the write folder. An entry whose name steps up a level or is
// absolute would land outside the destination and is refused. Encrypted
// entries need the password, and the zip library this engine is built with
// cannot decrypt: they are skipped, as with a wrong password.
#pragma once

#include <atomic>

#include "core/base/String.h"
#include "core/base/Thread.h"

namespace TYN {

// Extracts the archive (found as a "raw:" path, in the write folder or in the
// read folder) into the destination folder. Progress, when given, runs from 0
// to 100; a stop flag, when given, is looked at after each entry. True when
// the end of the archive was reached. Errors are reported from the calling
// thread.
bool ExtractZip(const char* zipPath, const char* destination, const char* password,
                std::atomic<float>* progress, const std::atomic<bool>* stop);

// True when an entry name would leave the folder it is extracted into.
bool ZipEntryLeavesFolder(const char* name);

class ZipExtracter : public TYNThread {
 public:
  ZipExtracter() = default;
  // Stops the extraction after the current entry and waits for it.
  ~ZipExtracter() override;

  // The archive, destination and password (null or empty for none) of the
  // next Start; false, changing nothing, while the thread runs.
  bool SetPaths(const char* zipPath, const char* destination, const char* password);
  // 0 to 100; 100 once an extraction reached the end of its archive.
  float GetProgress() const { return m_fProgress.load(); }

 protected:
  // Extracts once, when a zip path is set, and empties the zip path.
  void Run() override;

 private:
  cString m_sZipPath;
  cString m_sDestination;
  cString m_sPassword;
  std::atomic<float> m_fProgress{0};
};

// The engine's extractor; nothing in the engine starts it.
extern ZipExtracter g_ZipExtracter;

}  // namespace TYN
