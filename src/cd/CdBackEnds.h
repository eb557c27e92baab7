#pragma once
// The three burning back ends of the CD dialog as personalities over the one burning layer:
// the library (all pauses of 0 to 8 s, CD-TEXT, the image recorder), the services version 2
// (gapless audio) and version 1 (audio with pauses, data). Which one serves follows the
// "/CDR/disable..." switches and whether the disc needs zero pauses, as the dialog has always
// chosen; this class holds that choice and the texts it logs, without any widget.

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

enum class CdPersonality { None, Library, ServiceV2, ServiceV1 };

// Where a write stands, as every personality names it in its own words.
enum class CdBurnStage { Preparing, Writing, LeadOut, Closing, Finished };

class CdBackEnds {
public:
    struct Switches {
        bool disableLibrary = false;
        bool disableV1 = false;
        bool disableV2 = false;
    };

    // Whether a personality starts; all of them do over libburn. Tests make some fail.
    std::function<bool(CdPersonality)> canStart = [](CdPersonality) { return true; };
    Switches switches;

    // Picks the personality; its texts are appended to log.
    void choose(bool tryLibrary, bool zeroPausesNotNeeded, QStringList &log);
    // Keeps the current personality (true) unless the need for zero pauses asks for the
    // other service version; then all are shut down and the choice runs again (false).
    bool switchBackEnd(bool zeroPausesNotNeeded, QStringList &log);
    void shutdownAll() { _active = CdPersonality::None; }

    CdPersonality active() const { return _active; }
    bool v2Available() const { return _v2Available; }
    // The library's absence hides title, artist and their labels; version 2's the pauses.
    bool titleAndArtistShown() const { return _titleShown; }
    bool pauseShown() const { return _pauseShown; }
    // The pause items the active personality offers: "0 sec".."8 sec", or "0 sec" (with
    // version 2) and "2 sec".
    QStringList pauseItems() const;
    // The personality's name for logs and tools: "library", "v2", "v1" or "none".
    static QString name(CdPersonality p);
    // The line a personality logs once it is started and lists its recorders.
    static QString startText(CdPersonality p);
    // The phase label of a write: track counts from 0.
    static QString phaseText(CdPersonality p, bool data, CdBurnStage stage, int track);
    // The line a failed write shows: the library's plain text, the services' with the code
    // in hexadecimal (a negative code with a minus sign and its magnitude).
    static QString failureText(CdPersonality p, int code);

private:
    CdPersonality _active = CdPersonality::None;
    bool _v2Probed = false;
    bool _v2Available = false;
    bool _titleShown = true;
    bool _pauseShown = true;
};

// The speed list of the services version 1: from the larger of write and maximum speed
// down in steps of 4 while above 1, then what remains when above 0 (24 → 24 … 4; 10 → 10,
// 6, 2; 9 → 9, 5, 1).
std::vector<int> v1SpeedList(int writeSpeed, int maxSpeed);
