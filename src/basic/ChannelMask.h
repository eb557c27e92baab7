#pragma once
// A set of device channels: bit i is channel i (0-based), so a device can route at most
// 64 channels. Shared by the routing documents and the waveform display.

#include <QString>

#include <cstdint>

using ChannelMask = std::uint64_t;

// Number of set channels.
inline int channelMaskCount(ChannelMask mask)
{
    int n = 0;
    for (; mask; mask &= mask - 1)
        ++n;
    return n;
}

// The channels below channelCount; a stored mask may name channels that the current
// device does not have, and those must never reach a device buffer.
inline ChannelMask channelMaskWithin(ChannelMask mask, int channelCount)
{
    if (channelCount <= 0)
        return 0;
    if (channelCount >= 64)
        return mask;
    return mask & ((ChannelMask(1) << channelCount) - 1);
}

// Index of the lowest set channel, 64 for the empty mask.
inline int channelMaskFirst(ChannelMask mask)
{
    if (!mask)
        return 64;
    int i = 0;
    while (!(mask & (ChannelMask(1) << i)))
        ++i;
    return i;
}

// "2,3": the set channels in ascending order, decimal, separated by ","; "" when empty.
QString channelMaskToText(ChannelMask mask);
// Reads the ","-separated numbers from the left and stops at the first piece that is not
// a number; numbers outside 0..63 set nothing.
ChannelMask textToChannelMask(const QString &text);
