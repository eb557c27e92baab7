/*
 * Loads an arrangement text whole and then pulls its entries out by key search instead of line by
 * line. readFile has to run before parse, which works on the bytes left in data. Each of the four
 * sections is optional, and an entry without its required fields is dropped without a report.
 * parse appends to the vectors, so a second run on the same object would add the entries again.
 */
#include "SPOOLeditImport/ArgImport.h"

#include "SPOOLeditImport/TextScan.h"

using namespace spooledit;

int ArgImport::readFile(const QString &path)
{
    fileName = path;
    bool ok = false;
    data = readWholeFile(path, ok);
    return ok ? 0 : -1;
}

void ArgImport::parse()
{
    const QByteArray &t = data;
    const qsizetype globals = findKey(t, ".globals", 0);
    if (globals >= 0) {
        // The frequency is looked up only once a name was found; hasFrequency then tells a stored
        // 0 from an absent key.
        if (const auto n = textKey(t, "mtname", globals)) {
            name = *n;
            if (const auto f = intKey(t, "mtfreq", globals, true)) {
                hasFrequency = true;
                frequency = *f;
            }
        }
    }

    const qsizetype trackMarker = findKey(t, ".trackmarker", 0);
    if (trackMarker >= 0) {
        // The type key only marks where an entry begins, its value is not kept. The 12 steps over
        // the section tag itself.
        for (qsizetype p = findKey(t, "type", trackMarker + 12); p >= 0; p = findKey(t, "type", p + 4)) {
            qsizetype nameEnd = -1;
            const auto markerName = textKey(t, "name", p + 5, &nameEnd);
            if (!markerName)
                continue;
            const auto pos = intKey(t, "pos", nameEnd + 1, true);
            if (!pos)
                continue;
            markers.push_back({*markerName, *pos});
        }
    }

    const qsizetype samplesTag = findKey(t, ".samples", 0);
    if (samplesTag >= 0) {
        // The blank in the key keeps the section tag ".samples", where the search starts, from
        // matching as an entry.
        for (qsizetype p = findKey(t, ".sample ", samplesTag); p >= 0; p = findKey(t, ".sample ", p + 8)) {
            const qsizetype from = p + 8;
            // Every field is searched from the same spot, so their order within an entry does not
            // matter.
            const auto file = textKey(t, "cutterfile", from);
            const auto start = intKey(t, "startloc", from, true);
            const auto track = intKey(t, "tracknr", from, true);
            if (!file || !start || !track)
                continue;
            ArgSample s;
            s.clipFile = *file;
            s.start = *start;
            s.track = *track;
            const auto opt = [&](const char *key, int def) { return intKey(t, key, from, true).value_or(def); };
            s.freeze = opt("freeze", 0);
            s.fadeInLength = opt("fadeinloc", 0);
            s.fadeInType = opt("fadeintype", 0);
            s.fadeOutLength = opt("fadeoutloc", 0);
            s.fadeOutType = opt("fadeouttype", 0);
            s.xfadeInLength = opt("crossfadeinloc", 0);
            s.xfadeInType = opt("crossfadeintype", 0);
            s.xfadeOutLength = opt("crossfadeoutloc", 0);
            s.xfadeOutType = opt("crossfadeouttype", 0);
            s.playMode = textKey(t, "playmode", from).value_or(QString());
            s.volume = opt("vol", 8192);
            samples.push_back(s);
        }
    }

    const qsizetype trackInfo = findKey(t, ".trackinfo", 0);
    if (trackInfo >= 0) {
        for (qsizetype p = findKey(t, "nr:", trackInfo); p >= 0; p = findKey(t, "nr:", p + 3)) {
            qsizetype after = -1, nameEnd = -1, modeEnd = -1;
            const auto nr = intKey(t, "nr", p, true, &after);
            if (!nr)
                continue;
            // Unlike in the samples the order is fixed here: each search starts behind the value
            // before it.
            const auto trackName = textKey(t, "name", after, &nameEnd);
            if (!trackName)
                continue;
            const auto mode = textKey(t, "playmode", nameEnd + 1, &modeEnd);
            if (!mode)
                continue;
            const auto solo = textKey(t, "solo", modeEnd + 1);
            if (!solo)
                continue;
            // Only the exact spelling sets a flag: "mute" mutes, while "Mute" or other text leaves
            // muted false.
            tracks.push_back({*nr, *trackName, *mode == QLatin1String("mute"), *solo == QLatin1String("yes")});
        }
    }
}
