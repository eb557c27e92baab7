/*
 * Turns a text with a header, named positions, volume points and a jump sequence into the fields
 * of one object. readFile loads the bytes, then parse runs one step per section over them, each
 * step searching from the start of the text for its own tag. Positions in the volume and sequence
 * sections may be numbers or names, which positionAt resolves for both. The lists are appended to,
 * so an object serves for one parse.
 */
#include "SPOOLeditImport/SPOOLFileImport.h"

#include "SPOOLeditImport/TextScan.h"

using namespace spooledit;

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

} // namespace

int SPOOLFileImport::readFile(const QString &path)
{
    fileName = path;
    bool ok = false;
    data = readWholeFile(path, ok);
    return ok ? 0 : -1;
}

bool SPOOLFileImport::parse()
{
    // The definitions must come before volumes and sequence, because positionAt looks names up in
    // defs. The first failing step ends the run, and what was stored until then stays.
    return parseHeader() && parseDefs() && parseVols() && parseSequence();
}

bool SPOOLFileImport::parseHeader()
{
    const QByteArray &t = data;
    const auto file = textKey(t, "file", 0);
    if (!file)
        return false;
    // The name runs to the last double quote before the line's carriage return.
    const qsizetype nameKey = findKey(t, "name", 0);
    if (nameKey < 0)
        return false;
    const qsizetype open = findKey(t, "\"", nameKey + 4);
    const qsizetype cr = findKey(t, "\r", nameKey + 4);
    // A text without any carriage return behind the name key fails here.
    if (open < 0 || cr < 0)
        return false;
    // Searching backwards keeps quotes inside the name: from "A"B" it takes A"B. With a single
    // quote on the line, close equals open and the name is empty.
    const qsizetype close = t.lastIndexOf('"', cr);
    if (close > open)
        name = QString::fromLatin1(t.constData() + open + 1, close - open - 1);
    else
        name.clear();
    const auto st = intKey(t, "stereo", 0, false);
    const auto r = intKey(t, "rate", 0, false);
    const auto len = intKey(t, "length", 0, false);
    if (!st || !r || !len)
        return false;
    stereo = *st != 0;
    rate = *r;
    length = *len;
    // Needs stereo set already: "take" becomes "take.tds" for stereo and "take.tdm" for mono,
    // while "take.tdm" has its dot fourth from the end and stays.
    audioFile = *file;
    // A name too short to carry an extension has none.
    if (audioFile.size() < 4 || audioFile.at(audioFile.size() - 4) != QLatin1Char('.'))
        audioFile += stereo ? QStringLiteral(".tds") : QStringLiteral(".tdm");
    const qsizetype sv = findKey(t, "SampleVolume", 0);
    if (sv >= 0) {
        const qsizetype eq = findKey(t, "=", sv + 12);
        if (eq >= 0) {
            qsizetype e = eq + 1;
            while (e < t.size() && (isBlank(t[e]) || t[e] == '-' || t[e] == '+' || t[e] == '.' || t[e] == 'e'
                                    || t[e] == 'E' || (t[e] >= '0' && t[e] <= '9')))
                ++e;
            bool ok = false;
            const double v = t.mid(eq + 1, e - eq - 1).trimmed().toDouble(&ok);
            if (ok)
                sampleVolume = v;
        }
    }
    return true;
}

bool SPOOLFileImport::parseDefs()
{
    const QByteArray &t = data;
    const qsizetype def = findKey(t, ".def", 0);
    if (def < 0)
        return false;
    const qsizetype seqTag = findKey(t, ".seq", def);
    // Only names that open before the sequence tag count; without that tag the rest of the text is
    // searched.
    const qsizetype end = seqTag < 0 ? t.size() : seqTag;
    qsizetype q = findKey(t, "\"", def + 4);
    while (q >= 0 && q < end) {
        const qsizetype eq = findKey(t, "=", q + 1);
        if (eq < 0)
            return false;
        const qsizetype close = t.lastIndexOf('"', eq);
        // In "intro"=1500 the last quote before the equals sign ends the name. If that is the
        // opening quote itself, the closing one is missing and the name runs up to the equals
        // sign.
        const qsizetype nameEnd = close > q ? close : eq;
        SPOOLFileDef d;
        d.name = QString::fromLatin1(t.constData() + q + 1, nameEnd - q - 1);
        d.value = intAt(t, eq + 1).value_or(0);
        defs.push_back(d);
        q = findKey(t, "\"", (close > q ? close : eq) + 1);
    }
    return true;
}

bool SPOOLFileImport::parseVols()
{
    const QByteArray &t = data;
    const qsizetype vol = findKey(t, ".vol", 0);
    if (vol < 0)
        return false;
    qsizetype end = findKey(t, ".pan", vol);
    if (end < 0)
        end = findKey(t, ".end", vol);
    // With neither end tag the section has no known extent, so no points are read, but the parse
    // goes on.
    if (end < 0)
        return true;
    for (qsizetype at = findKey(t, "at", vol + 4); at >= 0 && at < end; at = findKey(t, "at", at + 2)) {
        SPOOLFileVol v;
        qsizetype e = at + 2;
        v.position = positionAt(at + 3, &e).value_or(0);
        const qsizetype vk = findKey(t, "vol", at + 2);
        // One incomplete point fails the whole parse, unlike a missing position, which counts as
        // 0.
        if (vk < 0)
            return false;
        const auto volume = intAt(t, vk + 4);
        const qsizetype tk = findKey(t, "type", vk + 3);
        if (!volume || tk < 0)
            return false;
        const auto type = intAt(t, tk + 5);
        if (!type)
            return false;
        v.volume = *volume;
        v.type = *type;
        vols.push_back(v);
        // The loop adds 2 more, so the next search starts behind the word "type".
        at = tk + 2;
    }
    return true;
}

bool SPOOLFileImport::parseSequence()
{
    const QByteArray &t = data;
    hasPan = findKey(t, ".pan", 0) >= 0;
    const qsizetype seq = findKey(t, ".seq", 0);
    if (seq < 0)
        return false;
    qsizetype pos = seq + 4;
    qsizetype bTag = -1;
    qsizetype ignoreCountAt = -1;
    int pendingCount = 0;
    SPOOLFileSequence current;
    for (qsizetype k = findKey(t, "[", pos); k >= 0; k = findKey(t, "[", pos)) {
        if (k + 1 >= t.size())
            break;
        const char tag = t[k + 1];
        if (tag == 'B') {
            // Second visit to a count whose closing braces were missing: it now counts as 0, which
            // skips the brace check below and so keeps the scan from returning here forever.
            if (k == ignoreCountAt) {
                pendingCount = 0;
            } else {
                pendingCount = intAt(t, k + 2).value_or(0);
                // A count below zero repeats nothing the older editor could have meant,
                // and counting one less from the smallest one wraps.
                if (pendingCount < 0 || pendingCount > kMaxCount)
                    return false;
            }
            bTag = k;
            pos = k + 2;
            continue;
        }
        if (tag == 'N') {
            pos = k + 2;
            continue;
        }
        // An L element keeps the previous element's values, apart from the jumps and the count set
        // below.
        if (tag == 'C' || tag == 'D')
            current = SPOOLFileSequence();
        else if (tag != 'L')
            return false;
        const qsizetype ifloc = findKey(t, "ifloc", k + 2);
        if (ifloc < 0)
            return false;
        qsizetype e = ifloc;
        const auto from = positionAt(ifloc + 6, &e);
        const qsizetype setloc = findKey(t, "setloc", ifloc + 5);
        if (!from || setloc < 0)
            return false;
        const auto to = positionAt(setloc + 7, &e);
        if (!to)
            return false;
        current.jumpFrom = *from;
        current.jumpTo = *to;
        current.count = pendingCount;
        qsizetype next = e;
        // A count of 2 needs two closing braces behind the target position, with nothing but
        // blanks and line breaks between.
        if (pendingCount > 0) {
            bool closed = true;
            for (int i = 0; i < pendingCount && closed; ++i) {
                while (next < t.size() && (isBlank(t[next]) || t[next] == '\r' || t[next] == '\n'))
                    ++next;
                closed = next < t.size() && t[next] == '}';
                ++next;
            }
            if (!closed) {
                // Read the element again as a plain one.
                ignoreCountAt = bTag;
                pendingCount = 0;
                pos = bTag;
                continue;
            }
        }
        // A count applies to one element only; the next needs its own B tag.
        pendingCount = 0;
        sequence.push_back(current);
        pos = std::max(next, k + 2);
    }
    return true;
}

// Reads a number, the word "end" (-1) or a defined name; an unknown name gives 0. Nothing is
// returned only when no text is left, and then *end stays untouched, so callers set it first.
std::optional<int> SPOOLFileImport::positionAt(qsizetype pos, qsizetype *end) const
{
    const QByteArray &t = data;
    qsizetype i = pos;
    while (i >= 0 && i < t.size() && isBlank(t[i]))
        ++i;
    if (i < 0 || i >= t.size())
        return std::nullopt;
    qsizetype numberEnd = i;
    const int number = intAt(t, i, &numberEnd).value_or(0);
    // A 0 from the fallback means no number was found, so a real zero is told by its first digit.
    if (number != 0 || t[i] == '0') {
        *end = numberEnd;
        return number;
    }
    // The character at i is taken as the opening quote and skipped; the name ends at the next
    // quote or blank.
    qsizetype j = i + 1;
    while (j < t.size() && !isBlank(t[j]) && t[j] != '"')
        ++j;
    const QString token = QString::fromLatin1(t.constData() + std::min(i + 1, t.size()), std::max<qsizetype>(0, j - i - 1));
    *end = j < t.size() && t[j] == '"' ? j + 1 : j;
    if (token.compare(QLatin1String("end"), Qt::CaseInsensitive) == 0)
        return -1;
    // Case is ignored, and among definitions of the same name the first wins.
    for (const SPOOLFileDef &d : defs)
        if (d.name.compare(token, Qt::CaseInsensitive) == 0)
            return d.value;
    return 0;
}
