#pragma once
#include <CoreThing>
