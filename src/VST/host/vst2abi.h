#pragma once
// The binary interface between a VST 2 plug-in and its host, as the interface is publicly
// described: one C structure that the plug-in's entry point returns, a dispatcher taking
// numbered requests, and one callback into the host taking numbered requests the other way.
// Written for this program (names are ours); the numbers and the layout are the interface
// itself and must not change. Plain C++ with no Qt, so the test plug-ins can include it.

#include <cstddef>
#include <cstdint>

namespace vst2 {

struct Effect;

// Callback into the host: (effect or null while loading, request, index, value, pointer, option).
using HostCallback = intptr_t (*)(Effect *, int32_t, int32_t, intptr_t, void *, float);
using DispatchFn = intptr_t (*)(Effect *, int32_t, int32_t, intptr_t, void *, float);
using ProcessFn = void (*)(Effect *, float **, float **, int32_t);
using ProcessDoubleFn = void (*)(Effect *, double **, double **, int32_t);
using SetParameterFn = void (*)(Effect *, int32_t, float);
using GetParameterFn = float (*)(Effect *, int32_t);
// What the library exports as "VSTPluginMain" (or, in old libraries, "main").
using EntryFn = Effect *(*)(HostCallback);

constexpr int32_t fourCC(char a, char b, char c, char d)
{
    return int32_t((uint32_t(uint8_t(a)) << 24) | (uint32_t(uint8_t(b)) << 16) |
                   (uint32_t(uint8_t(c)) << 8) | uint32_t(uint8_t(d)));
}

// The first word of every valid structure.
constexpr int32_t kMagic = fourCC('V', 's', 't', 'P');

struct Effect {
    int32_t magic;
    DispatchFn dispatcher;
    ProcessFn processAccumulating; // obsolete; never called by us
    SetParameterFn setParameter;
    GetParameterFn getParameter;
    int32_t numPrograms;
    int32_t numParams;
    int32_t numInputs;
    int32_t numOutputs;
    int32_t flags;
    intptr_t hostReserved1; // the host's to use: we keep our CEffect here
    intptr_t hostReserved2;
    int32_t initialDelay; // latency in frames
    int32_t realQualities;
    int32_t offQualities;
    float ioRatio;
    void *pluginObject; // the plug-in's own pointer
    void *userData;
    int32_t uniqueID;
    int32_t version;
    ProcessFn processReplacing;
    ProcessDoubleFn processDoubleReplacing;
    char reserved[56];
};

// Bits of Effect::flags.
namespace flag {
constexpr int32_t HasEditor = 1 << 0;
constexpr int32_t CanReplacing = 1 << 4;
constexpr int32_t ProgramChunks = 1 << 5;
constexpr int32_t IsSynth = 1 << 8;
constexpr int32_t NoSoundInStop = 1 << 9;
constexpr int32_t CanDoubleReplacing = 1 << 12;
} // namespace flag

// Requests the host sends through Effect::dispatcher.
namespace op {
constexpr int32_t Open = 0;
constexpr int32_t Close = 1;
constexpr int32_t SetProgram = 2;
constexpr int32_t GetProgram = 3;
constexpr int32_t SetProgramName = 4;
constexpr int32_t GetProgramName = 5;
constexpr int32_t GetParamLabel = 6;
constexpr int32_t GetParamDisplay = 7;
constexpr int32_t GetParamName = 8;
constexpr int32_t SetSampleRate = 10;
constexpr int32_t SetBlockSize = 11;
constexpr int32_t MainsChanged = 12;
constexpr int32_t EditGetRect = 13;
constexpr int32_t EditOpen = 14;
constexpr int32_t EditClose = 15;
constexpr int32_t EditIdle = 19;
constexpr int32_t GetChunk = 23;
constexpr int32_t SetChunk = 24;
constexpr int32_t ProcessEvents = 25;
constexpr int32_t CanBeAutomated = 26;
constexpr int32_t GetProgramNameIndexed = 29;
constexpr int32_t GetPlugCategory = 35;
constexpr int32_t SetBypass = 44;
constexpr int32_t GetEffectName = 45;
constexpr int32_t GetVendorString = 47;
constexpr int32_t GetProductString = 48;
constexpr int32_t GetVendorVersion = 49;
constexpr int32_t CanDo = 51;
constexpr int32_t GetTailSize = 52;
constexpr int32_t Idle = 53;
constexpr int32_t GetVstVersion = 58;
constexpr int32_t ShellGetNextPlugin = 70;
constexpr int32_t StartProcess = 71;
constexpr int32_t StopProcess = 72;
} // namespace op

// Requests a plug-in sends through the host callback.
namespace hostop {
constexpr int32_t Automate = 0;
constexpr int32_t Version = 1;
constexpr int32_t CurrentId = 2;
constexpr int32_t Idle = 3;
constexpr int32_t GetTime = 7;
constexpr int32_t ProcessEvents = 8;
constexpr int32_t GetNumAutomatableParameters = 11;
constexpr int32_t IoChanged = 13;
constexpr int32_t SizeWindow = 15;
constexpr int32_t GetSampleRate = 16;
constexpr int32_t GetBlockSize = 17;
constexpr int32_t GetInputLatency = 18;
constexpr int32_t GetOutputLatency = 19;
constexpr int32_t GetCurrentProcessLevel = 23;
constexpr int32_t GetAutomationState = 24;
constexpr int32_t GetVendorString = 32;
constexpr int32_t GetProductString = 33;
constexpr int32_t GetVendorVersion = 34;
constexpr int32_t CanDo = 37;
constexpr int32_t GetLanguage = 38;
constexpr int32_t CloseWindow = 40;
constexpr int32_t UpdateDisplay = 42;
constexpr int32_t BeginEdit = 43;
constexpr int32_t EndEdit = 44;
} // namespace hostop

// Plug-in categories answered to op::GetPlugCategory.
namespace category {
constexpr int32_t Unknown = 0;
constexpr int32_t Effect = 1;
constexpr int32_t Synth = 2;
constexpr int32_t Shell = 10;
} // namespace category

// Interface version the host reports to hostop::Version.
constexpr int32_t kHostInterfaceVersion = 2400;

// Text sizes the interface promises the receiving side; our own buffers are far larger
// because plug-ins are known to write past these.
constexpr int kProgramNameMax = 24;   // including the terminating zero
constexpr int kVendorStringMax = 64;  // what a plug-in may give us for host vendor/product
constexpr int kHostStringBuffer = 256; // every buffer we hand a plug-in to write into

// Editor rectangle answered to op::EditGetRect.
struct Rect {
    int16_t top, left, bottom, right;
};

} // namespace vst2

#if INTPTR_MAX == INT64_MAX
// The layout every 64-bit plug-in was compiled against.
static_assert(offsetof(vst2::Effect, numPrograms) == 40);
static_assert(offsetof(vst2::Effect, flags) == 56);
static_assert(offsetof(vst2::Effect, hostReserved1) == 64);
static_assert(offsetof(vst2::Effect, initialDelay) == 80);
static_assert(offsetof(vst2::Effect, pluginObject) == 96);
static_assert(offsetof(vst2::Effect, uniqueID) == 112);
static_assert(offsetof(vst2::Effect, processReplacing) == 120);
static_assert(sizeof(vst2::Effect) == 192);
#endif
