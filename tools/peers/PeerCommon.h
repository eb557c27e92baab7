#pragma once
// What both fake database programs share: the log of what they received (one line per
// transaction, flushed at once so a test can read it while the peer runs) and the
// conversation class that writes it.

#include "dde/QDDE.h"

#include <QFile>
#include <QString>
#include <QThread>

#include <cstring>
#include <functional>

class PeerLog {
public:
    bool open(const QString &path)
    {
        _file.setFileName(path);
        return _file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
    }
    void line(const QStringList &fields)
    {
        _file.write(fields.join(QLatin1Char('\t')).toLatin1() + '\n');
        _file.flush();
    }

private:
    QFile _file;
};

struct PeerOptions {
    PeerLog *log = nullptr;
    int stallMs = 0;
    // Answers to requests by item; an unknown item gets an empty text.
    std::function<QByteArray(const QString &topic, const QString &item)> answer;
    std::function<void(const QString &topic, const QString &item, const QString &data)> poked;
};

class PeerConnection : public QDDEConnection {
public:
    explicit PeerConnection(PeerOptions *options) : _o(options) {}

    bool onPoke(const QString &topic, const QString &item, const char *data, int size, int) override
    {
        const QString text = QString::fromLatin1(data, qsizetype(::strnlen(data, size_t(size))));
        _o->log->line({QStringLiteral("poke"), topic, item, text});
        stall();
        if (_o->poked)
            _o->poked(topic, item, text);
        return true;
    }
    const char *onRequest(const QString &topic, const QString &item, int &size, int) override
    {
        _o->log->line({QStringLiteral("request"), topic, item});
        stall();
        _reply = _o->answer ? _o->answer(topic, item) : QByteArray();
        _reply.append('\0');
        size = int(_reply.size());
        return _reply.constData();
    }
    bool onStartAdvise(const QString &, const QString &) override { return true; }

private:
    void stall()
    {
        if (_o->stallMs > 0)
            QThread::msleep(ulong(_o->stallMs));
    }
    PeerOptions *_o;
    QByteArray _reply;
};

class PeerServer : public QDDEServer {
public:
    explicit PeerServer(PeerOptions *options) : _o(options) {}
    QDDEConnection *acceptConnection(const QString &) override { return new PeerConnection(_o); }

private:
    PeerOptions *_o;
};
