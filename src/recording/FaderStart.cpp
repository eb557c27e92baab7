/*
 * Drives a serial box with one-byte commands and turns its polled input byte into change signals.
 * open() keeps the first listed port that identifies itself, sets the box up and takes a first
 * reading, against which timer() compares the later ones. The byte traffic sits in local helpers
 * that get the port as an argument, so findBox() can run them on another thread with a port of its
 * own and without touching a member. Reads and writes block the calling thread, up to the byte
 * time-out for each wait.
 */
#include "recording/FaderStart.h"

#include "basic/log.h"

#include <QSerialPort>

#include <algorithm>

namespace {
// kLampOff is the same byte as kSetMode with mode 0 and port 0, and kLampOn the same with mode
// 0x10. A mode command for port 0 therefore also acts as a lamp command.
constexpr uint8_t kIdentify = 0x80;
constexpr uint8_t kSetMode = 0xC0;
constexpr uint8_t kLampOff = 0xC0;
constexpr uint8_t kLampOn = 0xD0;
constexpr uint8_t kReadInputs = 0xFD;
constexpr int kInputMode = 0x30;
} // namespace

FaderStart::FaderStart(QObject *parent) : QObject(parent)
{
    _ports = portsFromSetting(QStringLiteral("/dev/ttyS0,/dev/ttyS1,/dev/ttyS2,/dev/ttyUSB0"));
}

FaderStart::~FaderStart()
{
    close();
}

QStringList FaderStart::portsFromSetting(const QString &setting)
{
    QStringList out;
    // SkipEmptyParts drops only parts without a single character; a part of blanks is caught after
    // trimming. "a, ,b" gives a and b.
    for (const QString &p : setting.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString t = p.trimmed();
        if (!t.isEmpty())
            out << t;
    }
    return out;
}

bool FaderStart::isOpen() const
{
    return _port && _port->isOpen();
}

void FaderStart::close()
{
    if (_port) {
        _port->close();
        _port.reset();
    }
    _portName.clear();
}

namespace {

// A search may be called off: the waits go in slices short enough that ending the program
// does not wait out a silent port's second.
constexpr int kSliceMs = 50;

bool waitReadable(QSerialPort &port, int timeoutMs, const std::atomic<bool> *cancelled)
{
    if (!cancelled)
        return port.waitForReadyRead(timeoutMs);
    // A time-out of 120 ms is waited as 50, 50 and 20, with the flag looked at before each slice.
    for (int left = timeoutMs; left > 0 && !cancelled->load(); left -= kSliceMs)
        if (port.waitForReadyRead(std::min(left, kSliceMs)))
            return true;
    return false;
}

bool writeOne(QSerialPort &port, uint8_t byte, int timeoutMs)
{
    const char c = char(byte);
    if (port.write(&c, 1) != 1)
        return false;
    // write() only queues the byte, so the loop waits until the queue is empty. The time-out holds
    // for each wait.
    while (port.bytesToWrite() > 0) {
        if (!port.waitForBytesWritten(timeoutMs))
            return false;
    }
    return true;
}

bool readOne(QSerialPort &port, uint8_t &byte, int timeoutMs, const std::atomic<bool> *cancelled)
{
    // The buffer is looked at first because waitForReadyRead() waits for new data and could time
    // out with a byte already there.
    if (port.bytesAvailable() < 1 && !waitReadable(port, timeoutMs, cancelled))
        return false;
    char c = 0;
    if (port.read(&c, 1) != 1)
        return false;
    byte = uint8_t(c);
    return true;
}

// Opens the port with the box's settings, empties what it sent before and asks it who it
// is: true when it answers as the box does.
bool openAndIdentify(QSerialPort &port, int byteTimeoutMs, const std::atomic<bool> *cancelled)
{
    if (!port.open(QIODevice::ReadWrite))
        return false;
    port.setBaudRate(QSerialPort::Baud19200);
    port.setDataBits(QSerialPort::Data8);
    port.setParity(QSerialPort::NoParity);
    port.setStopBits(QSerialPort::OneStop);
    port.setFlowControl(QSerialPort::NoFlowControl);
    // Whatever the box sent before is not an answer to us.
    port.clear(QSerialPort::Input);
    // Goes on until the line has been quiet for 50 ms, so a port that keeps sending holds the
    // search here until it is cancelled.
    while (!(cancelled && cancelled->load()) && port.waitForReadyRead(50))
        port.readAll();
    static const char kId[4] = {'Q', 'B', 'O', 'X'};
    if (!writeOne(port, kIdentify, byteTimeoutMs))
        return false;
    uint8_t b = 0;
    // Six bytes are expected: the first four must spell the identifier, the last two are read and
    // dropped so that they are not taken for the answer to a later command.
    for (int i = 0; i < 6; ++i)
        if (!readOne(port, b, byteTimeoutMs, cancelled) || (i < 4 && char(b) != kId[i]))
            return false;
    return true;
}

} // namespace

bool FaderStart::writeByte(uint8_t byte)
{
    return isOpen() && writeOne(*_port, byte, _byteTimeoutMs);
}

bool FaderStart::readByte(uint8_t &byte)
{
    return isOpen() && readOne(*_port, byte, _byteTimeoutMs, nullptr);
}

bool FaderStart::openOne(const QString &name)
{
    _port = std::make_unique<QSerialPort>(name);
    // A failed attempt may leave the port open, hence the close(). _portName is set only for a box
    // that answered.
    if (!openAndIdentify(*_port, _byteTimeoutMs, nullptr)) {
        close();
        return false;
    }
    _portName = name;
    return true;
}

QString FaderStart::findBox(const QStringList &ports, int byteTimeoutMs, const std::atomic<bool> &cancelled)
{
    for (const QString &name : ports) {
        if (cancelled.load())
            break;
        // Local to each round, so the port is closed by its destructor before the next one is
        // tried or the name is returned.
        QSerialPort port(name);
        if (openAndIdentify(port, byteTimeoutMs, &cancelled))
            return name;
    }
    return QString();
}

bool FaderStart::open()
{
    close();
    for (const QString &name : std::as_const(_ports)) {
        if (!openOne(name))
            continue;
        writeByte(kLampOff);
        // Starts at 1 because the command for port 0 would share its bytes with the lamp.
        for (int port = 1; port <= 7; ++port)
            setPortMode(port, kInputMode);
        // The first reading is the baseline: inputs already active at this point are not reported
        // as changes by the next timer().
        uint8_t inputs = 0;
        if (readInputs(inputs))
            _inputs = inputs;
        _missedPolls = 0;
        return true;
    }
    return false;
}

void FaderStart::setLamp(bool on)
{
    if (on == _lamp)
        return;
    if (isOpen())
        writeByte(on ? kLampOn : kLampOff);
    _lamp = on;
}

void FaderStart::setPortMode(int port, int mode)
{
    // Allows ports 0 to 7 and modes 0, 0x10, 0x20 and 0x30, so port and mode bits cannot overlap.
    // The highest command is 0xC0 + 0x30 + 7 = 0xF7, below kReadInputs.
    if (port < 0 || port > 7 || (mode & ~0x30) != 0) {
        qWarning("faderstart: port %d or mode 0x%x out of range", port, mode);
        return;
    }
    writeByte(uint8_t(kSetMode + mode + port));
}

bool FaderStart::readInputs(uint8_t &inputs)
{
    return writeByte(kReadInputs) && readByte(inputs);
}

void FaderStart::timer()
{
    if (!isOpen())
        return;
    uint8_t now = 0;
    if (!readInputs(now)) {
        // Each unanswered poll waits out the time-out; a box gone for good would stall
        // the program on every tick.
        if (++_missedPolls >= kMaxMissedPolls) {
            close();
            logMessage("Fader-Start-Box antwortet nicht mehr.");
        }
        return;
    }
    // Only misses in a row count; one answer starts the count afresh.
    _missedPolls = 0;
    // One bit per changed input: 0xFF before and 0xFB now give 0x04, so only input 2 is reported.
    // With its mask bit set, a cleared bit means state 1 and a set bit state 0.
    const uint8_t changed = _inputs ^ now;
    if (!changed)
        return;
    for (int i = 0; i < 8; ++i) {
        const uint8_t bit = uint8_t(1u << i);
        if (!(changed & bit))
            continue;
        const bool maskClear = (_activeLowMask & bit) == 0;
        const bool newClear = (now & bit) == 0;
        emit portChanged(i, maskClear != newClear ? 1 : 0);
    }
    // Stored after the signals, so a directly connected slot still gets the previous reading from
    // lastInputs(). The loop itself does not use the port, and a slot may close it.
    _inputs = now;
}
