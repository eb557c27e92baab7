#pragma once
#include <cstdint>

// A sample position and a length or distance, in frames at the project's sample rate.
using LocatorPos = int32_t;
using LocatorDiff = int32_t;
