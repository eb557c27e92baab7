#include "low/Low.h"

#include "high/High.h"

#include <WindowThing>
#include <mystery.h>
#include <vector>
