// The state reset of the foundation's test programs.
#include "support/TestSupport.h"

void tyn_test::ResetState() { ResetFoundationState(); }

void tyn_test::PrepareProgram() {}
