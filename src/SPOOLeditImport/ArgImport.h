#pragma once
// The parse state of one arrangement file of the earlier editor (".arg"): sections
// ".globals", ".trackmarker", ".samples" and ".trackinfo" of a sectioned text file.

#include <QByteArray>
#include <QString>

#include <vector>

struct ArgSample {
    QString clipFile;
    QString playMode;
    int track = 0;
    int start = 0;
    int freeze = 0;
    int fadeInLength = 0;
    int fadeInType = 0;
    int fadeOutLength = 0;
    int fadeOutType = 0;
    int xfadeInLength = 0;
    int xfadeInType = 0;
    int xfadeOutLength = 0;
    int xfadeOutType = 0;
    int volume = 8192;
};

struct ArgTrack {
    int number = 0;
    QString name;
    bool muted = false;
    bool solo = false;
};

struct ArgMarker {
    QString name;
    int position = 0;
};

class ArgImport {
public:
    // 0, or -1 when the file cannot be opened.
    int readFile(const QString &path);
    void parse();

    QString fileName;
    QByteArray data;
    QString name;
    bool hasFrequency = false;
    int frequency = 0;
    std::vector<ArgSample> samples;
    std::vector<ArgTrack> tracks;
    std::vector<ArgMarker> markers;
};
