#include "src/foundation/Test.h"

// Nothing to set up: the references are only there to be looked at by hand.
void Test::Start() {}
