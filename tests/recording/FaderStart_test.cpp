// The fader-start box on a pseudo-terminal pair: a responder thread on the master side plays
// the box, the code under test opens the slave side as its serial port.

#include "recording/FaderStart.h"

#include <QSignalSpy>

#include <atomic>
#include <mutex>
#include <pty.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <poll.h>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Plays the box: answers 0x80 with the identification and 0xFD with the input byte, and
// records every other byte it receives.
class FakeBox {
public:
    explicit FakeBox(std::string id = "QBOX") : _id(std::move(id))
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
    ~FakeBox()
    {
        _stop = true;
        if (_thread.joinable())
            _thread.join();
        if (_master >= 0)
            ::close(_master);
        if (_slave >= 0)
            ::close(_slave);
    }
    QString name() const { return _name; }
    void setInputs(uint8_t v) { _inputs = v; }
    void setAnswering(bool on) { _answering = on; }
    std::vector<uint8_t> received()
    {
        std::lock_guard<std::mutex> lock(_mutex);
        return _received;
    }
    void clearReceived()
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _received.clear();
    }

private:
    void run()
    {
        while (!_stop) {
            pollfd p{_master, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            unsigned char c = 0;
            if (::read(_master, &c, 1) != 1)
                continue;
            {
                std::lock_guard<std::mutex> lock(_mutex);
                _received.push_back(c);
            }
            if (!_answering)
                continue;
            if (c == 0x80) {
                std::string answer = _id + "\x01\x02";
                ssize_t w = ::write(_master, answer.data(), answer.size());
                (void)w;
            } else if (c == 0xFD) {
                const unsigned char v = _inputs.load();
                ssize_t w = ::write(_master, &v, 1);
                (void)w;
            }
        }
    }

    std::string _id;
    int _master = -1;
    int _slave = -1;
    QString _name;
    std::thread _thread;
    std::atomic<bool> _stop{false};
    std::atomic<bool> _answering{true};
    std::atomic<uint8_t> _inputs{0xFF};
    std::mutex _mutex;
    std::vector<uint8_t> _received;
};

TEST(FaderStart, OpensTheBoxThatIdentifiesAndSetsItUp)
{
    FakeBox box;
    ASSERT_FALSE(box.name().isEmpty());
    FaderStart fader;
    fader.setByteTimeout(200);
    fader.setPorts({box.name()});
    ASSERT_TRUE(fader.open());
    EXPECT_EQ(fader.portName(), box.name());
    EXPECT_EQ(fader.lastInputs(), 0xFF);
    const std::vector<uint8_t> expected = {0x80, 0xC0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xFD};
    EXPECT_EQ(box.received(), expected);
}

TEST(FaderStart, RejectsAWrongIdentificationAndTriesTheNextPort)
{
    FakeBox wrong("QBOY");
    FakeBox right;
    FaderStart fader;
    fader.setByteTimeout(200);
    fader.setPorts({"/dev/reelmonarch-no-such-port", wrong.name(), "/dev/null", right.name()});
    ASSERT_TRUE(fader.open());
    EXPECT_EQ(fader.portName(), right.name());

    FaderStart none;
    none.setByteTimeout(100);
    none.setPorts({wrong.name(), "/dev/null"});
    EXPECT_FALSE(none.open());
    EXPECT_FALSE(none.isOpen());
}

TEST(FaderStart, ReportsEveryChangedInputInAscendingOrder)
{
    FakeBox box;
    FaderStart fader;
    fader.setByteTimeout(200);
    fader.setPorts({box.name()});
    ASSERT_TRUE(fader.open());
    QSignalSpy spy(&fader, &FaderStart::portChanged);

    fader.timer();
    EXPECT_EQ(spy.count(), 0) << "nothing changed";

    box.setInputs(0xBF); // input 6 goes 1 -> 0: active
    fader.timer();
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy[0][0].toInt(), 6);
    EXPECT_EQ(spy[0][1].toInt(), 1);

    box.setInputs(0xFF);
    fader.timer();
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy[1][0].toInt(), 6);
    EXPECT_EQ(spy[1][1].toInt(), 0);

    spy.clear();
    box.setInputs(0x7A); // inputs 0, 2 and 7 become active
    fader.timer();
    ASSERT_EQ(spy.count(), 3);
    EXPECT_EQ(spy[0][0].toInt(), 0);
    EXPECT_EQ(spy[1][0].toInt(), 2);
    EXPECT_EQ(spy[2][0].toInt(), 7);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(spy[i][1].toInt(), 1);
}

TEST(FaderStart, LampIsWrittenOnlyOnAChange)
{
    FakeBox box;
    FaderStart fader;
    fader.setByteTimeout(200);
    fader.setPorts({box.name()});
    ASSERT_TRUE(fader.open());
    box.clearReceived();
    fader.setLamp(true);
    fader.setLamp(true);
    fader.setLamp(false);
    fader.setLamp(false);
    // The box's reader sees the bytes a moment later.
    for (int i = 0; i < 50 && box.received().size() < 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(box.received(), (std::vector<uint8_t>{0xD0, 0xC0}));
    // Without a port the state is kept, nothing is written.
    FaderStart closed;
    closed.setLamp(true);
    EXPECT_TRUE(closed.lamp());
}

TEST(FaderStart, ABoxThatStopsAnsweringIsGivenUpAfterThreePolls)
{
    FakeBox box;
    FaderStart fader;
    fader.setByteTimeout(100);
    fader.setPorts({box.name()});
    ASSERT_TRUE(fader.open());
    box.setAnswering(false);
    fader.timer();
    fader.timer();
    EXPECT_TRUE(fader.isOpen()) << "two missed polls are still a box";
    fader.timer();
    EXPECT_FALSE(fader.isOpen());
    box.clearReceived();
    fader.timer();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(box.received().empty()) << "no more polls once given up";
    // open() finds it again once it answers.
    box.setAnswering(true);
    EXPECT_TRUE(fader.open());
}

TEST(FaderStart, PortsSetting)
{
    EXPECT_EQ(FaderStart::portsFromSetting(" /dev/ttyS0, ,/dev/ttyUSB0,"),
              QStringList({"/dev/ttyS0", "/dev/ttyUSB0"}));
    EXPECT_EQ(FaderStart().ports(),
              QStringList({"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyUSB0"}));
}

} // namespace
