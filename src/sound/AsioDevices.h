#pragma once
// Driver services of the audio-device layer that the routing documents call. ASIO drivers
// and the multimedia (MME) wave device numbers do not exist on Linux, where the device
// layer reaches cards through ALSA and JACK; these keep the callers' code paths and answer
// as for a device that is not an ASIO or MME device.

// Loads the channel information of an ASIO device. On Linux no device is an ASIO device:
// the answer is the device layer's "host API not found" code and nothing changes.
int loadAsioDeviceInfo(int deviceIndex, int flag);

// Shows the control panel of the open ASIO driver: -1000, no driver is ever open here.
int openAsioDriverControlPanel();

// The wave device number the MME host API keeps for a device: -1, there is none.
int waveDeviceId(int deviceIndex);
