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
        _titleShown = false;
        log << tr("Es wurde keine passende Nero Installation gefunden.\nTitel, Ersteller und freie Spurpausen sind "
                  "daher nicht verfügbar.\n");
    }
    const bool v2Wanted = switches.disableV1 || !zeroPausesNotNeeded;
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
        if (_active == CdPersonality::ServiceV2 && !v2Wanted)
            _active = CdPersonality::None;
    }
    if (_active != CdPersonality::ServiceV2 && !switches.disableV1 && canStart(CdPersonality::ServiceV1))
        _active = CdPersonality::ServiceV1;
}

bool CdBackEnds::switchBackEnd(bool zeroPausesNotNeeded, QStringList &log)
{
    if (_active == CdPersonality::Library || switches.disableV1 || switches.disableV2
        || (zeroPausesNotNeeded && _active == CdPersonality::ServiceV1))
        return true;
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
