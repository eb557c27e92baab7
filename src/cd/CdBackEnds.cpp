/*
 * Chooses which burning personality serves and supplies the texts and lists that depend on the
 * choice. choose() tries the library first if asked to, then service version 2, then version 1,
 * and remembers what it learned about version 2. switchBackEnd() drops the current choice and runs
 * choose() again when the need for zero pauses may call for the other service. The static text
 * functions depend on their arguments alone, while pauseItems() reads the state choose() left.
 */
#include "cd/CdBackEnds.h"

#include <QCoreApplication>

#include <algorithm>

namespace {
QString tr(const char *text) { return QCoreApplication::translate("CdBackEnds", text); }
}

void CdBackEnds::choose(bool tryLibrary, bool zeroPausesNotNeeded, QStringList &log)
{
    if (tryLibrary) {
        if (!switches.disableLibrary && canStart(CdPersonality::Library))
            _active = CdPersonality::Library;
        if (_active == CdPersonality::Library) {
            _titleShown = true;
            return;
        }
        // Reached when the library is disabled or does not start; the services below are tried
        // instead.
        _titleShown = false;
        log << tr("Es wurde keine passende Nero Installation gefunden.\nTitel, Ersteller und freie Spurpausen sind "
                  "daher nicht verfügbar.\n");
    }
    // Version 2 is wanted when version 1 is switched off or the disc needs zero pauses.
    const bool v2Wanted = switches.disableV1 || !zeroPausesNotNeeded;
    // The first run probes version 2 even if it is not wanted, because pauseItems() needs to know
    // whether it exists. The probe is not repeated, so _v2Available keeps its first answer.
    if (v2Wanted || !_v2Probed) {
        if (!switches.disableV2 && canStart(CdPersonality::ServiceV2))
            _active = CdPersonality::ServiceV2;
        if (!_v2Probed) {
            _v2Probed = true;
            _v2Available = _active == CdPersonality::ServiceV2;
            if (!_v2Available) {
                log << tr("IMAPIv2 wurde nicht gefunden.\nNullpausen sind daher nicht verfügbar.\n");
                _pauseShown = false;
            }
        }
        // Started just for the probe, so it makes room for version 1.
        if (_active == CdPersonality::ServiceV2 && !v2Wanted)
            _active = CdPersonality::None;
    }
    // Version 1 also steps in when version 2 was wanted but did not start. If it fails too,
    // _active stays as it is.
    if (_active != CdPersonality::ServiceV2 && !switches.disableV1 && canStart(CdPersonality::ServiceV1))
        _active = CdPersonality::ServiceV1;
}

QString CdBackEnds::startText(CdPersonality p)
{
    switch (p) {
    case CdPersonality::ServiceV2: return tr("Initialisierung der IMAPIv2 Schnittstelle erfolgreich.");
    case CdPersonality::ServiceV1: return tr("Initialisierung der IMAPIv1 Schnittstelle erfolgreich.");
    default: return {};
    }
}

QString CdBackEnds::phaseText(CdPersonality p, bool data, CdBurnStage stage, int track)
{
    if (p == CdPersonality::ServiceV2) {
        switch (stage) {
        case CdBurnStage::Preparing: return tr("Medium und Brenner vorbereiten");
        case CdBurnStage::Writing: return data ? tr("Schreibe Daten-CD") : tr("Schreibe Audiodaten");
        case CdBurnStage::LeadOut:
        case CdBurnStage::Closing: return tr("Finalisiere Medium");
        case CdBurnStage::Finished: return tr("Schreiben abgeschlossen");
        }
        return {};
    }
    switch (stage) {
    case CdBurnStage::Preparing: return tr("Brennvorgang wird vorbereitet");
    // Tracks count from 0 here, so track 0 reads "Spur 1".
    case CdBurnStage::Writing: return data ? tr("Schreibe Daten") : tr("Schreibe Spur %1").arg(track + 1);
    case CdBurnStage::LeadOut:
        // The lead-out has a label of its own only for audio on version 1.
        return p == CdPersonality::ServiceV1 && !data ? tr("Schreibe Lead-out") : tr("Brennvorgang wird abgeschlossen");
    case CdBurnStage::Closing: return tr("Brennvorgang wird abgeschlossen");
    case CdBurnStage::Finished: return {};
    }
    return {};
}

QString CdBackEnds::failureText(CdPersonality p, int code)
{
    // Widened before the sign is turned, since the smallest int has no positive counterpart in 32
    // bits. Code -31 gives "-1f".
    const QString hex = code < 0 ? "-" + QString::number(-int64_t(code), 16) : QString::number(code, 16);
    switch (p) {
    case CdPersonality::ServiceV2: return tr("Fehler beim Erstellen der CD (Fehler %1).").arg(hex);
    case CdPersonality::ServiceV1: return tr("Fehler beim Brennen der CD (Fehler %1).").arg(hex);
    default: return tr("Unbekannter Fehler.");
    }
}

bool CdBackEnds::switchBackEnd(bool zeroPausesNotNeeded, QStringList &log)
{
    // With the library, or with either service switched off, there is nothing to switch between.
    // Version 1 stays while no zero pauses are needed.
    if (_active == CdPersonality::Library || switches.disableV1 || switches.disableV2
        || (zeroPausesNotNeeded && _active == CdPersonality::ServiceV1))
        return true;
    // Cleared first, because choose() sets _active on success and would otherwise leave the old
    // service standing.
    shutdownAll();
    choose(false, zeroPausesNotNeeded, log);
    return false;
}

QStringList CdBackEnds::pauseItems() const
{
    QStringList items;
    if (_active == CdPersonality::Library) {
        for (int s = 0; s <= 8; ++s)
            items << QString("%1 sec").arg(s);
        return items;
    }
    // Offered even while version 1 is active, since switchBackEnd() can move to version 2 for it.
    if (_v2Available)
        items << "0 sec";
    items << "2 sec";
    return items;
}

QString CdBackEnds::name(CdPersonality p)
{
    switch (p) {
    case CdPersonality::Library: return "library";
    case CdPersonality::ServiceV2: return "v2";
    case CdPersonality::ServiceV1: return "v1";
    case CdPersonality::None: break;
    }
    return "none";
}

// The loop stops at 1 or below and the last line adds a remaining 1. From 8 come 8 and 4, with 0
// left over and dropped; a speed of 0 or less gives an empty list.
std::vector<int> v1SpeedList(int writeSpeed, int maxSpeed)
{
    std::vector<int> out;
    int v = std::max(writeSpeed, maxSpeed);
    while (v > 1) {
        out.push_back(v);
        v -= 4;
    }
    if (v > 0)
        out.push_back(v);
    return out;
}
