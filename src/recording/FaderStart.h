#pragma once
// A small serial box with eight digital inputs (the fader-start contacts of a mixing desk)
// and a lamp. It is polled from the GUI thread: every changed input is reported, and the
// lamp follows playback. A box that stops answering is given up after a few polls, so a
// pulled cable does not cost a second of waiting on every tick.

#include <QObject>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <memory>

class QSerialPort;

class FaderStart : public QObject {
    Q_OBJECT
public:
    // Polls in a row without an answer after which the box is closed.
    static constexpr int kMaxMissedPolls = 3;
    static constexpr int kDefaultByteTimeoutMs = 1000;

    explicit FaderStart(QObject *parent = nullptr);
    ~FaderStart() override;

    // The serial devices tried in this order by open().
    void setPorts(const QStringList &ports) { _ports = ports; }
    QStringList ports() const { return _ports; }
    static QStringList portsFromSetting(const QString &setting);
    // The wait for one byte read or written.
    void setByteTimeout(int ms) { _byteTimeoutMs = ms; }

    bool open();
    void close();
    // The first of ports on which a box answers as open() asks it, or empty; the port is
    // closed again. Runs on any thread (a search at start-up); cancelled ends it within a
    // slice of a wait.
    static QString findBox(const QStringList &ports, int byteTimeoutMs, const std::atomic<bool> &cancelled);
    bool isOpen() const;
    QString portName() const { return _portName; }

    void setLamp(bool on);
    bool lamp() const { return _lamp; }
    void setPortMode(int port, int mode);
    bool readInputs(uint8_t &inputs);
    bool writeByte(uint8_t byte);
    bool readByte(uint8_t &byte);
    uint8_t lastInputs() const { return _inputs; }

public slots:
    void timer();

signals:
    void portChanged(int input, int state);

private:
    bool openOne(const QString &name);

    std::unique_ptr<QSerialPort> _port;
    QString _portName;
    QStringList _ports;
    bool _lamp = false;
    uint8_t _inputs = 0;
    uint8_t _activeLowMask = 0xFF;
    int _missedPolls = 0;
    int _byteTimeoutMs = kDefaultByteTimeoutMs;
};
