// The fader-start box's poll as the box control's UI tick runs it, against a box played by a
// thread on the master side of a pseudo-terminal pair:
// - a poll the box answers (target below 5 ms per tick);
// - a poll the box leaves unanswered: it waits out the byte time-out (about 1 s) and comes
//   back at most three times in a row before the box is closed and polling stops.

#include "recording/FaderStart.h"

#include <QCoreApplication>

#include <atomic>
#include <chrono>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

#include <benchmark/benchmark.h>

namespace {

// Answers 0x80 with the identification and 0xFD with the inputs, while answering is on.
class BenchBox {
public:
    BenchBox()
    {
        char name[256] = {};
        if (openpty(&_master, &_slave, name, nullptr, nullptr) != 0)
            return;
        termios t{};
        tcgetattr(_slave, &t);
        cfmakeraw(&t);
        tcsetattr(_slave, TCSANOW, &t);
        _name = QString::fromLocal8Bit(name);
        _thread = std::thread([this] { run(); });
    }
    ~BenchBox()
    {
        _stop = true;
        if (_thread.joinable())
            _thread.join();
        if (_master >= 0)
            ::close(_master);
        if (_slave >= 0)
            ::close(_slave);
    }
    BenchBox(const BenchBox &) = delete;
    BenchBox &operator=(const BenchBox &) = delete;
    QString name() const { return _name; }
    void setAnswering(bool on) { _answering = on; }
    // Flips an input now and then, so that polls also report changes.
    void setInputs(uint8_t v) { _inputs = v; }

private:
    void run()
    {
        while (!_stop) {
            pollfd p{_master, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            unsigned char c = 0;
            if (::read(_master, &c, 1) != 1 || !_answering)
                continue;
            if (c == 0x80) {
                static const char answer[] = "QBOX\x01\x02";
                ssize_t w = ::write(_master, answer, 6);
                (void)w;
            } else if (c == 0xFD) {
                const unsigned char v = _inputs.load();
                ssize_t w = ::write(_master, &v, 1);
                (void)w;
            }
        }
    }

    int _master = -1;
    int _slave = -1;
    QString _name;
    std::thread _thread;
    std::atomic<bool> _stop{false};
    std::atomic<bool> _answering{true};
    std::atomic<uint8_t> _inputs{0xFF};
};

void BM_FaderPollAnswered(benchmark::State &state)
{
    BenchBox box;
    FaderStart fader;
    fader.setPorts({box.name()});
    if (!fader.open()) {
        state.SkipWithError("the box did not open");
        return;
    }
    int changes = 0;
    QObject::connect(&fader, &FaderStart::portChanged, [&changes](int, int) { ++changes; });
    int n = 0;
    for (auto _ : state) {
        if (++n % 10 == 0)
            box.setInputs((n / 10) % 2 ? 0xBF : 0xFF);
        fader.timer();
    }
    if (!fader.isOpen())
        state.SkipWithError("the box was closed while it answered");
    state.counters["changes"] = changes;
    state.counters["target_ms"] = 5;
}
BENCHMARK(BM_FaderPollAnswered)->Unit(benchmark::kMillisecond);

// Each iteration is one poll nobody answers, with the box's real byte time-out; after the
// third the box is closed and a fourth poll returns at once.
void BM_FaderPollUnanswered(benchmark::State &state)
{
    BenchBox box;
    FaderStart fader;
    fader.setPorts({box.name()});
    if (!fader.open()) {
        state.SkipWithError("the box did not open");
        return;
    }
    box.setAnswering(false);
    for (auto _ : state)
        fader.timer();
    const auto start = std::chrono::steady_clock::now();
    fader.timer();
    const double afterBackOff =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    state.counters["open_after"] = fader.isOpen() ? 1 : 0;
    state.counters["poll_after_backoff_ms"] = afterBackOff;
}
BENCHMARK(BM_FaderPollUnanswered)->Iterations(FaderStart::kMaxMissedPolls)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
