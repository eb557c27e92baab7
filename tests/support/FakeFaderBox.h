#pragma once
// The fader-start box on a pseudo-terminal pair: a responder thread on the master side plays
// the box, the code under test opens the slave side as its serial port.

#include <QString>

#include <atomic>
#include <mutex>
#include <poll.h>
#include <pty.h>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace rmtest {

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

} // namespace rmtest
