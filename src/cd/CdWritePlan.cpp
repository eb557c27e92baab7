/*
 * Turns the dialog's choices into a burn plan and does the arithmetic for pauses, sector counts
 * and CD-TEXT bytes; makePlan() takes the pause of each audio track from pregapSectors().
 */
#include "cd/CdWritePlan.h"

namespace cdplan {

int pregapSectors(int index, int pauseSeconds)
{
    if (index == 0)
        return kFirstPregap;
    // A pause of 2 s gives 150 sectors; zero or a negative pause gives none.
    return pauseSeconds > 0 ? pauseSeconds * 75 : 0;
}

int64_t sectorsForBytes(int64_t bytes)
{
    if (bytes <= 0)
        return 0;
    // Rounds up: 2352 bytes give 1 sector, 2353 give 2.
    return (bytes + kAudioSectorBytes - 1) / kAudioSectorBytes;
}

QByteArray cdText(const QString &text, bool *lossy)
{
    QByteArray out;
    out.reserve(text.size());
    bool lost = false;
    for (const QChar c : text) {
        // NUL is replaced too, since it would end a CD-TEXT string. A surrogate pair gives two
        // question marks.
        if (c.unicode() > 0xff || c.unicode() == 0) {
            out.append('?');
            lost = true;
        } else {
            out.append(char(c.unicode()));
        }
    }
    if (lossy)
        *lossy = lost;
    return out;
}

CdWritePlan makePlan(const std::vector<PlanInput> &files, const QString &artist, const QString &title, bool data,
                     int pauseSeconds)
{
    CdWritePlan plan;
    plan.discArtist = artist;
    plan.discTitle = title;
    plan.data = data;
    for (std::size_t i = 0; i < files.size(); ++i) {
        CdWriteTrack t;
        t.file = files[i].file;
        t.title = files[i].title;
        t.artist = artist;
        t.pregapSectors = data ? 0 : pregapSectors(int(i), pauseSeconds);
        plan.tracks.push_back(t);
    }
    return plan;
}

} // namespace cdplan
