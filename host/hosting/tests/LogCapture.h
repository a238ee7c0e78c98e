#pragma once

// The log capture lives with the test support that every area's tests share.
#include "tests/support/LogCapture.h"
