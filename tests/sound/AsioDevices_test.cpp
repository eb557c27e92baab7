// The ASIO and MME services of the device layer on Linux.

#include "sound/AsioDevices.h"

#include <gtest/gtest.h>
#include <portaudio.h>

namespace {

TEST(AsioDevices, NoDeviceIsAnAsioOrMmeDevice)
{
    EXPECT_EQ(loadAsioDeviceInfo(0, 0), paHostApiNotFound);
    EXPECT_EQ(openAsioDriverControlPanel(), -1000);
    EXPECT_EQ(waveDeviceId(0), -1);
}

} // namespace
