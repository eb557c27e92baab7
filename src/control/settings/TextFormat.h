#pragma once
// Two small records of the user settings: the font and colour of a text field, and what the
// recording window remembers between runs. Both are carried through the settings file.

#include "basic/ArgbColor.h"

#include <QDateTime>
#include <QString>

namespace XML {
class Output;
class Element;
}

class TextFormat {
public:
    TextFormat() = default;

    // "italic", "bold", "underline", "pointsize", "alignment", "family", "color" into an
    // element the caller opened.
    void write(XML::Output &out) const;
    // Element handler (target: the TextFormat); children that are absent keep their values.
    static void read(XML::Element &element, void *target);

    bool operator==(const TextFormat &) const = default;

    bool italic = false;
    bool bold = false;
    bool underline = false;
    QString family = QStringLiteral("Arial");
    int pointSize = 16;
    ArgbColor color = ArgbColor(0, 0, 0);
    int alignment = 0;
};

class RecorderSettings {
public:
    RecorderSettings();

    void write(XML::Output &out) const;
    // Element handler (target: the RecorderSettings). A start or end time that is absent or
    // no ISO date keeps its value; an input gain outside 0..9999 becomes unity (2000).
    static void read(XML::Element &element, void *target);

    QString recorderTitle;
    QString workText;            // kept in memory only
    int workValue = 10;          // kept in memory only
    int mpegBitrate = 96;
    bool workFlag = true;        // kept in memory only
    QString title;
    bool recordToFile = true;
    QString databaseRessort;
    QString databaseTable;
    int daysToLive = 0;
    QString diskDir;
    bool recordOutsideProjectDir = false;
    bool plus6dB = false;
    QString inputDevice;
    int channel = 0;
    bool stereo = true;
    int sampleRate = 48000;
    int inputGain = 2000;
    int recordBufSize = 65536;
    int framesPerBuffer = 4096;
    double recordLatency = 0.1;
    bool pegelSteuerung = false;
    int startThreshold = -30;
    int stopThreshold = -55;
    int stopTime = 10;
    QString recordFormat;
    bool splitByTime = false;
    int splitFileLength = 60;
    int splitFileTime = 60;
    int windowTop = 50;
    int windowLeft = 50;
    int windowWidth = 500;
    int windowHeight = 300;
    int optionSplitL = 300;
    int optionSplitR = 200;
    bool optionsShown = true;
    bool markersShown = true;
    int logSplitL = 300;
    int logSplitR = 200;
    bool windowMinimized = false;
    int optionsFrameWidth = 200;
    int markerFrameHeight = 100;
    bool useScheduler = false;
    QDateTime startTime;
    QDateTime endTime;
    int stopMinutes = 0;
    int repeatMinutes = 0;
    bool monitorInput = false;
    bool recordPlayback = false;
    bool workFlag2 = false;      // kept in memory only
};
