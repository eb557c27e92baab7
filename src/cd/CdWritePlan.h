#pragma once
// What a burn hands to the burning layer: the disc's texts, audio or data, and one entry per
// rendered file with its pause before it and its CD-TEXT. The rules that turn the dialog's
// choices into this plan live here too, so that every back end lays out the same disc.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

struct CdWriteTrack {
    QString file;
    // Sectors of 1/75 s before the track; 0 means none (gapless).
    int pregapSectors = 0;
    QString title;
    QString artist;
};

struct CdWritePlan {
    QString discArtist;
    QString discTitle;
    bool data = false;
    std::vector<CdWriteTrack> tracks;
};

namespace cdplan {

// One CD frame (sector) of audio: 588 stereo frames of 16 bits.
constexpr int kAudioSectorBytes = 2352;
constexpr int kFramesPerSector = 588;
// The pause every audio CD starts with.
constexpr int kFirstPregap = 150;
// The most tracks an audio CD can hold.
constexpr int kMaxAudioTracks = 99;

// The pause before track index (from 0): the first track always has 150 sectors, every
// further one pause x 75.
int pregapSectors(int index, int pauseSeconds);
// Whole sectors for that many bytes of audio data; the last one is padded with zeros.
int64_t sectorsForBytes(int64_t bytes);
// The text as CD-TEXT block 0 takes it (ISO-8859-1): characters outside Latin-1 become
// "?", and lossy (when given) tells whether any did.
QByteArray cdText(const QString &text, bool *lossy = nullptr);

// The plan of a disc: one entry per file with its title; every track takes the disc's
// artist.
struct PlanInput {
    QString file;
    QString title;
};
CdWritePlan makePlan(const std::vector<PlanInput> &files, const QString &artist, const QString &title, bool data,
                     int pauseSeconds);

} // namespace cdplan
