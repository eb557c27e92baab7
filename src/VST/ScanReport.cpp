/*
 * Writes a scan result as lines of text and reads such text back, refusing it whole at the first
 * deviation. Both directions rely on the same layout: header, kind, entries for a shell, and a
 * closing line with the load count. Fields are split at single blanks, which is why names travel
 * as hex. A change to the formatter needs the matching change in the parser.
 */
#include "VST/ScanReport.h"

#include <QList>
#include <cctype>

namespace {

constexpr char kHeader[] = "rmvstscan 1";

QByteArray numbers(const ScanReport::Plugin &p)
{
    return QByteArray::number(p.channels) + ' ' + QByteArray::number(p.uniqueID) + ' ' + QByteArray::number(p.flags);
}

// Strict decimal: no blanks, no "+", nothing behind the digits.
bool readInt(const QByteArray &text, int &value)
{
    if (text.isEmpty() || text.startsWith('+'))
        return false;
    bool ok = false;
    value = text.toInt(&ok, 10);
    return ok;
}

bool readNumbers(const QList<QByteArray> &words, qsizetype first, ScanReport::Plugin &p)
{
    // The count must fit exactly: an effect line has 1 + 3 words, a loaded shell entry 2 + 3.
    if (words.size() != first + 3)
        return false;
    p.loaded = true;
    return readInt(words[first], p.channels) && readInt(words[first + 1], p.uniqueID) &&
           readInt(words[first + 2], p.flags);
}

// "x" followed by the name's bytes in hex: any bytes a shell gives survive the line format.
bool readName(const QByteArray &word, QByteArray &name)
{
    // Whole bytes make an odd length with the "x": "x4142" has 5 characters and gives "AB", while
    // "x" alone is an empty name.
    if (!word.startsWith('x') || word.size() % 2 == 0)
        return false;
    const QByteArray hex = word.mid(1);
    // fromHex() skips characters that are not hex digits, so they have to be refused beforehand.
    for (char c : hex)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    name = QByteArray::fromHex(hex);
    return true;
}

} // namespace

QByteArray scanReportHeader()
{
    return QByteArray(kHeader) + '\n';
}

QByteArray formatScanReport(const ScanReport &report)
{
    QByteArray out = QByteArray(kHeader) + '\n';
    switch (report.kind) {
    case ScanReport::Kind::Failed:
        out += "failed\n";
        break;
    case ScanReport::Kind::Effect:
        out += "effect " + numbers(report.effect) + '\n';
        break;
    case ScanReport::Kind::Shell:
        out += "shell\n";
        for (const ScanReport::Plugin &p : report.entries)
            out += "sub x" + p.name.toHex() + ' ' + (p.loaded ? numbers(p) : QByteArray("-")) + '\n';
        break;
    }
    out += "end " + QByteArray::number(report.loads) + '\n';
    return out;
}

std::optional<ScanReport> parseScanReport(const QByteArray &text)
{
    // The final line break proves the last line complete: "end 12" cut to "end 1" is refused, not
    // read as 1. It also gives split() the empty last piece dropped below.
    if (!text.endsWith('\n'))
        return std::nullopt;
    QList<QByteArray> lines = text.split('\n');
    lines.removeLast(); // behind the final line break
    if (lines.size() < 3 || lines.first() != kHeader)
        return std::nullopt;
    ScanReport report;
    const QList<QByteArray> kind = lines[1].split(' ');
    const QList<QByteArray> end = lines.last().split(' ');
    if (end.size() != 2 || end[0] != "end" || !readInt(end[1], report.loads) || report.loads < 0)
        return std::nullopt;
    const qsizetype bodyEnd = lines.size() - 1;
    if (kind.size() == 1 && kind[0] == "failed") {
        report.kind = ScanReport::Kind::Failed;
        return bodyEnd == 2 ? std::optional(report) : std::nullopt;
    }
    if (kind[0] == "effect") {
        report.kind = ScanReport::Kind::Effect;
        if (bodyEnd != 2 || !readNumbers(kind, 1, report.effect))
            return std::nullopt;
        return report;
    }
    if (kind.size() != 1 || kind[0] != "shell")
        return std::nullopt;
    report.kind = ScanReport::Kind::Shell;
    for (qsizetype i = 2; i < bodyEnd; ++i) {
        const QList<QByteArray> words = lines[i].split(' ');
        ScanReport::Plugin p;
        if (words.size() < 3 || words[0] != "sub" || !readName(words[1], p.name))
            return std::nullopt;
        // "-" stands for a plug-in that was not loaded: p keeps loaded = false and channels = -1.
        if (!(words.size() == 3 && words[2] == "-") && !readNumbers(words, 2, p))
            return std::nullopt;
        report.entries.push_back(std::move(p));
    }
    return report;
}
