// The fixture of the content tests that need the engine: started in a
// width x height window (skipped without a display), errors reported
// without stopping, and every report collected for the test to read.
#pragma once

#include "core/base/Error.h"
#include "support/TestEngine.h"

namespace tyn_test {

template <int Width, int Height>
class ContentEngineTest : public StartedEngineTest<Width, Height> {
 protected:
  void SetUp() override
  {
    StartedEngineTest<Width, Height>::SetUp();
    if (this->IsSkipped() || this->HasFatalFailure()) return;
    TYN::SetErrorMode(1);
    CaptureReports(true);
  }
  void TearDown() override { CaptureReports(false); }
};

}  // namespace tyn_test
