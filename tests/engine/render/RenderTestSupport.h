#pragma once

// The render tests' fixture lives with the shared test helpers.
#include "tests/support/RenderTest.h"
