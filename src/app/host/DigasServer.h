#pragma once
// The DIGAS hand-over as the main controller calls it (the interface lives below, with the
// merge tools that register their files through it).

#include "app/host/DatabaseServers.h"
#include "control/IDigasServer.h"
