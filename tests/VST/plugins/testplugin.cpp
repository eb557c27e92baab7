// Test VST 2 plug-ins, one variant per build (RMVST_GAIN, _CHUNK, _LATENCY, _ECHO, _SHELL,
// _THROW, _CRASH, _MANY, _SLOW, _EDITOR). All share a stereo gain: output = input * parameter 0, with
// three programs. The MANY variant has 1000 parameters and reports that it has no tail. The
// SLOW variant keeps its state in a chunk and takes RM_VST_SLOW_CHUNK_MS (default 300) to
// hand it out, as large plug-ins do.
// LATENCY and ECHO behave as they report, so that alignment and tails can be measured; both
// delay their output by kLatency frames:
// - LATENCY: a decaying echo, w[n] = in[n] + 0.25 w[n - 441], out[n] = gain w[n - 64]; a
//   full-scale input falls below 1e-5 within its reported tail of 4410 frames (0.25^10).
//   RM_VST_TAIL, when set, replaces the reported tail (absurd tails for the host's checks).
// - ECHO: one echo 2000 frames later at half level, out[n] = gain (in[n - 64] +
//   0.5 in[n - 2064]), and no fixed tail reported (VST's 0), for render until silence.
// With RM_VST_LOAD_LOG set, every entry-point call appends one line to that file, so tests
// can count library loads from outside the host.
// The EDITOR variant has an editor of 320 x 200: effEditOpen makes an X11 child window of
// that size, filled with one colour, in the window it is given; effEditIdle and effEditClose
// are logged too ("effEditIdle MS" on a monotonic clock, "effEditClose parent N" with N 1
// when the host's window still existed when the editor closed, as hosts must keep it).
// With RM_VST_THROW_IDLE set, its effEditIdle throws after logging.
// With RM_VST_AUTOMATE_IN_PROCESS set when a plug-in is made, every process call reports
// parameter 1 at that value (without taking it itself), as plug-ins with internal modulation
// do; a host that answers inside the call sets it there.

#include "VST/host/vst2abi.h"

#ifndef RMVST_CHUNK
#define RMVST_CHUNK 0
#endif
#ifndef RMVST_LATENCY
#define RMVST_LATENCY 0
#endif
#ifndef RMVST_ECHO
#define RMVST_ECHO 0
#endif
#ifndef RMVST_SHELL
#define RMVST_SHELL 0
#endif
#ifndef RMVST_THROW
#define RMVST_THROW 0
#endif
#ifndef RMVST_CRASH
#define RMVST_CRASH 0
#endif
#ifndef RMVST_MANY
#define RMVST_MANY 0
#endif
#ifndef RMVST_SLOW
#define RMVST_SLOW 0
#endif
#ifndef RMVST_EDITOR
#define RMVST_EDITOR 0
#endif

#if RMVST_EDITOR
#include <X11/Xlib.h>
#endif

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kParams = RMVST_MANY ? 1000 : 3;
constexpr int kPrograms = 3;
constexpr int kLatency = RMVST_LATENCY || RMVST_ECHO ? 64 : 0;
constexpr int kFeedbackDelay = 441;
constexpr float kFeedback = 0.25f;
constexpr int kEchoDelay = 2000;
constexpr float kEchoLevel = 0.5f;
constexpr int kHistory = 4096; // a power of two above every delay

struct Plugin {
    vst2::Effect fx{};
    vst2::HostCallback host = nullptr;
    int program = 0;
    char names[kPrograms][vst2::kProgramNameMax] = {"Leise", "Mittel", "Laut"};
    float values[kPrograms][kParams] = {{0.25f, 0.1f, 0.f}, {0.5f, 0.2f, 0.f}, {1.0f, 0.3f, 0.f}};
    std::string effectName = "RM Gain";
    std::vector<char> chunk[2]; // bank, program: what the host set last
    std::vector<char> answer;   // what getChunk hands out (must outlive the call)
    int shellNext = 0;
    // Per channel: the echo line (LATENCY) or the input (ECHO), kHistory frames.
    std::vector<float> history[2] = {std::vector<float>(kHistory, 0.f), std::vector<float>(kHistory, 0.f)};
    int pos = 0;
    float automateInProcess = -1.0f; // < 0: no reports from the process call
#if RMVST_EDITOR
    Display *display = nullptr;
    Window editor = 0;
    Window parent = 0;
    vst2::Rect rect{0, 0, 200, 320};
#endif
};

Plugin *self(vst2::Effect *e)
{
    return static_cast<Plugin *>(e->pluginObject);
}

void logLoad(const char *what)
{
    if (const char *path = std::getenv("RM_VST_LOAD_LOG")) {
        if (FILE *f = std::fopen(path, "a")) {
            std::fprintf(f, "%s\n", what);
            std::fclose(f);
        }
    }
}

#if RMVST_THROW
// Everything after opening and setup throws, as a plug-in with a broken state would.
bool throwsOn(int32_t op)
{
    return op != vst2::op::Open && op != vst2::op::Close && op != vst2::op::SetSampleRate &&
           op != vst2::op::SetBlockSize && op != vst2::op::GetPlugCategory;
}
#endif

#if RMVST_EDITOR
int xErrors = 0;
int countXError(Display *, XErrorEvent *)
{
    ++xErrors;
    return 0;
}

long long monotonicMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

intptr_t editorCall(Plugin *p, int32_t op, void *ptr)
{
    switch (op) {
    case vst2::op::EditGetRect:
        *static_cast<vst2::Rect **>(ptr) = &p->rect;
        return 1;
    case vst2::op::EditOpen: {
        logLoad("effEditOpen");
        if (p->display || !ptr)
            return 0;
        p->display = XOpenDisplay(nullptr);
        if (!p->display)
            return 0;
        p->parent = Window(reinterpret_cast<uintptr_t>(ptr));
        p->editor = XCreateSimpleWindow(p->display, p->parent, 0, 0, 320, 200, 0, 0, 0x3366cc);
        XMapWindow(p->display, p->editor);
        XSync(p->display, False);
        return 1;
    }
    case vst2::op::EditIdle: {
        char line[64];
        std::snprintf(line, sizeof line, "effEditIdle %lld", monotonicMs());
        logLoad(line);
        if (std::getenv("RM_VST_THROW_IDLE"))
            throw std::runtime_error("broken editor");
        return 0;
    }
    case vst2::op::EditClose: {
        int alive = 0;
        if (p->display) {
            // Asking for the parent's attributes fails once the host destroyed it.
            xErrors = 0;
            XErrorHandler old = XSetErrorHandler(countXError);
            XWindowAttributes attributes;
            XGetWindowAttributes(p->display, p->parent, &attributes);
            XSync(p->display, False);
            alive = xErrors == 0 ? 1 : 0;
            XDestroyWindow(p->display, p->editor);
            XSync(p->display, False);
            XSetErrorHandler(old);
            XCloseDisplay(p->display);
            p->display = nullptr;
        }
        char line[64];
        std::snprintf(line, sizeof line, "effEditClose parent %d", alive);
        logLoad(line);
        return 0;
    }
    default:
        return -1;
    }
}
#endif

struct ShellEntry {
    int32_t id;
    const char *name;
};
constexpr ShellEntry kShell[] = {{vst2::fourCC('R', 'm', 'S', '1'), "Shell Eins"},
                                 {vst2::fourCC('R', 'm', 'S', '2'), "Shell Zwei"},
                                 {vst2::fourCC('R', 'm', 'S', '3'), "Shell Drei"}};

intptr_t dispatch(vst2::Effect *e, int32_t op, int32_t index, intptr_t value, void *ptr, float opt)
{
    Plugin *p = self(e);
#if RMVST_THROW
    if (throwsOn(op))
        throw std::runtime_error("broken plug-in");
#endif
#if RMVST_EDITOR
    if (op == vst2::op::EditGetRect || op == vst2::op::EditOpen || op == vst2::op::EditIdle ||
        op == vst2::op::EditClose)
        return editorCall(p, op, ptr);
#endif
    switch (op) {
    case vst2::op::Close:
#if RMVST_EDITOR
        if (p->display)
            XCloseDisplay(p->display);
#endif
        delete p;
        return 1;
    case vst2::op::SetProgram:
        if (value >= 0 && value < kPrograms)
            p->program = int(value);
        return 0;
    case vst2::op::GetProgram:
        return p->program;
    case vst2::op::SetProgramName:
        // The interface promises at most 24 bytes; take exactly that much, as plug-ins do.
        std::memcpy(p->names[p->program], ptr, vst2::kProgramNameMax);
        p->names[p->program][vst2::kProgramNameMax - 1] = 0;
        return 0;
    case vst2::op::GetProgramName:
        std::strcpy(static_cast<char *>(ptr), p->names[p->program]);
        return 0;
    case vst2::op::GetProgramNameIndexed:
        if (index < 0 || index >= kPrograms)
            return 0;
        std::strcpy(static_cast<char *>(ptr), p->names[index]);
        return 1;
    case vst2::op::GetParamName:
        std::snprintf(static_cast<char *>(ptr), 9, "Param %d", int(index));
        return 0;
    case vst2::op::GetPlugCategory:
        return RMVST_SHELL && e->uniqueID == vst2::fourCC('R', 'm', 'S', 'h')
                   ? vst2::category::Shell
                   : vst2::category::Effect;
    case vst2::op::ShellGetNextPlugin:
        if (p->shellNext >= int(sizeof kShell / sizeof kShell[0]))
            return 0;
        std::strcpy(static_cast<char *>(ptr), kShell[p->shellNext].name);
        return kShell[p->shellNext++].id;
    case vst2::op::GetEffectName:
        std::strcpy(static_cast<char *>(ptr), p->effectName.c_str());
        return 1;
    case vst2::op::GetVendorString: {
        // Longer than the 64 bytes the interface allows: hosts must give room for it.
        std::string vendor(100, 'v');
        std::strcpy(static_cast<char *>(ptr), vendor.c_str());
        return 1;
    }
    case vst2::op::GetTailSize:
        if (RMVST_LATENCY)
            if (const char *tail = std::getenv("RM_VST_TAIL"))
                return intptr_t(std::atoll(tail));
        return RMVST_LATENCY ? 4410 : RMVST_MANY ? 1 : 0;
    case vst2::op::StartProcess:
        // A new run starts from silence.
        for (auto &h : p->history)
            std::fill(h.begin(), h.end(), 0.f);
        p->pos = 0;
        return 0;
    case vst2::op::GetChunk: {
#if RMVST_SLOW
        const char *ms = std::getenv("RM_VST_SLOW_CHUNK_MS");
        std::this_thread::sleep_for(std::chrono::milliseconds(ms ? std::atoi(ms) : 300));
#endif
        std::vector<char> &stored = p->chunk[index ? 1 : 0];
        if (stored.empty()) {
            // Nothing set yet: the parameters of the current program (or the bank) as text.
            std::string text;
            for (int prog = 0; prog < kPrograms; ++prog) {
                if (index && prog != p->program)
                    continue;
                for (float v : p->values[prog])
                    text += std::to_string(v) + ";";
            }
            p->answer.assign(text.begin(), text.end());
        } else {
            p->answer = stored;
        }
        *static_cast<void **>(ptr) = p->answer.data();
        return intptr_t(p->answer.size());
    }
    case vst2::op::SetChunk: {
        const char *data = static_cast<const char *>(ptr);
        p->chunk[index ? 1 : 0].assign(data, data + value);
        return 1;
    }
    case vst2::op::EditIdle:
        // Stands in for a knob turned in the editor: the plug-in reports an automated change.
        p->host(e, vst2::hostop::Automate, 0, 0, nullptr, 0.75f);
        return 0;
    case vst2::op::CanDo:
        return -1;
    default:
        return 0;
    }
}

void setParameter(vst2::Effect *e, int32_t index, float value)
{
    Plugin *p = self(e);
    if (index >= 0 && index < kParams)
        p->values[p->program][index] = value;
}

float getParameter(vst2::Effect *e, int32_t index)
{
    Plugin *p = self(e);
    return index >= 0 && index < kParams ? p->values[p->program][index] : 0.f;
}

void processReplacing(vst2::Effect *e, float **in, float **out, int32_t frames)
{
#if RMVST_THROW
    throw std::runtime_error("broken plug-in");
#endif
    Plugin *p = self(e);
    if (p->automateInProcess >= 0.0f)
        p->host(e, vst2::hostop::Automate, 1, 0, nullptr, p->automateInProcess);
    const float gain = p->values[p->program][0];
    if (!kLatency) {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < frames; ++i)
                out[c][i] = in[c][i] * gain;
        return;
    }
    constexpr int mask = kHistory - 1;
    for (int c = 0; c < 2; ++c) {
        std::vector<float> &h = p->history[c];
        for (int i = 0, n = p->pos; i < frames; ++i, ++n) {
            const float x = in[c][i]; // in and out may be the same array
            if (RMVST_ECHO) {
                h[size_t(n & mask)] = x;
                out[c][i] = gain * (h[size_t((n - kLatency) & mask)] +
                                    kEchoLevel * h[size_t((n - kLatency - kEchoDelay) & mask)]);
            } else {
                h[size_t(n & mask)] = x + kFeedback * h[size_t((n - kFeedbackDelay) & mask)];
                out[c][i] = gain * h[size_t((n - kLatency) & mask)];
            }
        }
    }
    p->pos = (p->pos + frames) & mask;
}

vst2::Effect *create(vst2::HostCallback host, int32_t uniqueID, const char *name)
{
    auto *p = new Plugin;
    p->host = host;
    p->effectName = name;
    if (const char *automate = std::getenv("RM_VST_AUTOMATE_IN_PROCESS"))
        p->automateInProcess = float(std::atof(automate));
    vst2::Effect &fx = p->fx;
    fx.magic = vst2::kMagic;
    fx.dispatcher = dispatch;
    fx.setParameter = setParameter;
    fx.getParameter = getParameter;
    fx.processReplacing = processReplacing;
    fx.numPrograms = kPrograms;
    fx.numParams = kParams;
    fx.numInputs = 2;
    fx.numOutputs = 2;
    fx.flags = vst2::flag::CanReplacing | (RMVST_CHUNK || RMVST_SLOW ? vst2::flag::ProgramChunks : 0) |
               (RMVST_EDITOR ? vst2::flag::HasEditor : 0);
    fx.initialDelay = kLatency;
    fx.uniqueID = uniqueID;
    fx.version = 1100;
    fx.pluginObject = p;
    return &fx;
}

} // namespace

extern "C" __attribute__((visibility("default"))) vst2::Effect *VSTPluginMain(vst2::HostCallback host)
{
    if (!host || host(nullptr, vst2::hostop::Version, 0, 0, nullptr, 0.f) == 0)
        return nullptr;
#if RMVST_CRASH
    logLoad("crash");
    std::abort();
#elif RMVST_SHELL
    const auto current = int32_t(host(nullptr, vst2::hostop::CurrentId, 0, 0, nullptr, 0.f));
    logLoad("shell");
    if (current == 0)
        return create(host, vst2::fourCC('R', 'm', 'S', 'h'), "RM Shell");
    for (const ShellEntry &s : kShell)
        if (s.id == current)
            return create(host, s.id, s.name);
    return nullptr;
#elif RMVST_SLOW
    logLoad("slow");
    return create(host, vst2::fourCC('R', 'm', 'S', 'l'), "RM Slow");
#elif RMVST_CHUNK
    logLoad("chunk");
    return create(host, vst2::fourCC('R', 'm', 'C', 'h'), "RM Chunk");
#elif RMVST_ECHO
    logLoad("echo");
    return create(host, vst2::fourCC('R', 'm', 'E', 'c'), "RM Echo");
#elif RMVST_LATENCY
    logLoad("latency");
    return create(host, vst2::fourCC('R', 'm', 'L', 't'), "RM Latency");
#elif RMVST_MANY
    logLoad("many");
    return create(host, vst2::fourCC('R', 'm', 'M', 'y'), "RM Many");
#elif RMVST_EDITOR
    logLoad("editor");
    return create(host, vst2::fourCC('R', 'm', 'E', 'd'), "RM Editor");
#elif RMVST_THROW
    logLoad("throw");
    return create(host, vst2::fourCC('R', 'm', 'T', 'h'), "RM Throw");
#else
    logLoad("gain");
    return create(host, vst2::fourCC('R', 'm', 'G', 'n'), "RM Gain");
#endif
}
