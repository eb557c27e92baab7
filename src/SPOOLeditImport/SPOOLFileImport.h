#pragma once
// The parse state of one clip file of the earlier editor: its header (audio file, name,
// layout, rate, gain), named positions (".def"), volume nodes (".vol") and the cut list
// (".seq"). A file that lacks what must be there is unreadable; so is one whose repeat
// counts could make it run on for ever or are negative.

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

struct SPOOLFileDef {
    QString name;
    int value = 0;
};

struct SPOOLFileVol {
    int position = 0;
    int volume = 0;
    int type = 0;
};

struct SPOOLFileSequence {
    int count = 0;
    int jumpFrom = 0;
    int jumpTo = 0;
};

class SPOOLFileImport {
public:
    // Repeat counts above this, or below zero, make the file unreadable.
    static constexpr int kMaxCount = 65536;

    // 0, or -1 when the file cannot be opened.
    int readFile(const QString &path);
    // True when the file is readable.
    bool parse();

    QString fileName;
    QByteArray data;
    QString audioFile;
    QString name;
    bool stereo = false;
    int rate = 0;
    int length = 0;
    double sampleVolume = 1.0;
    bool hasPan = false;
    std::vector<SPOOLFileDef> defs;
    std::vector<SPOOLFileVol> vols;
    std::vector<SPOOLFileSequence> sequence;

private:
    bool parseHeader();
    bool parseDefs();
    bool parseVols();
    bool parseSequence();
    // A position value at pos: a number, the word end (-1), or a quoted ".def" name.
    std::optional<int> positionAt(qsizetype pos, qsizetype *end) const;
};
