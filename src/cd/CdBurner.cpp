/*
 * Writes audio and data discs, or image files, through libburn and libisofs. A plan is first built
 * into a Disc, by buildAudio() from converted sound files or by buildData() from an ISO image that
 * is streamed; write() then grabs the drive, checks the options against the disc, starts the write
 * and polls it until the drive is idle. describeAudio() builds the same audio disc but reads its
 * layout back instead of burning it. Both libraries must have started, which _ok records, and
 * their messages sit in a queue that drainMessages() empties.
 */
#include "cd/CdBurner.h"

#include "basic/Globals.h"
#include "basic/resultcodes.h"
#include "file/AudioFactory.h"
#include "file/AudioFile.h"
#include "file/SampleBuffer.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <optional>

#include <sys/stat.h>

#include <stdint.h>
#include <libburn/libburn.h>
#include <libisofs/libisofs.h>

#include <algorithm>
#include <cmath>
#include <memory>

// libburn declares itself inside namespace burn for C++; libisofs keeps its own copy of the
// burn_source layout at global scope, the same contract by design.
using namespace burn;

namespace {

QString tr(const char *text) { return QCoreApplication::translate("CdBurner", text); }

// libburn and libisofs are started once per process and stay up until it ends: both keep
// process-wide state, and a second start after burn_finish is not supported.
bool startLibraries()
{
    // The static runs the start once, even with several threads calling, and keeps the outcome: a
    // failed start is not tried again in this process.
    static const bool started = [] {
        if (burn_initialize() != 1)
            return false;
        // Messages are collected for the log pane, never printed.
        burn_msgs_set_severities(const_cast<char *>("ALL"), const_cast<char *>("NEVER"),
                                 const_cast<char *>("reelMonarch: "));
        if (iso_init() < 0)
            return false;
        iso_set_msgs_severities(const_cast<char *>("NEVER"), const_cast<char *>("NEVER"),
                                const_cast<char *>("reelMonarch: "));
        // File names reach libisofs as UTF-8 whatever the locale, so umlauts survive into
        // the Joliet names.
        iso_set_local_charset(const_cast<char *>("UTF-8"), 0);
        return true;
    }();
    return started;
}

// A grabbed drive, released on every way out.
class GrabbedDrive {
public:
    // Grabs the drive at this address, or leaves drive() null when the target is refused, the
    // address is too long or the grab fails. Callers must test drive() before they use it.
    explicit GrabbedDrive(const QString &address)
    {
        if (!CdBurner::imageTargetProblem(address).isEmpty())
            return;
        QByteArray adr = address.toLocal8Bit();
        // The address must fit libburn's buffer together with its terminating zero, hence >= and
        // not >.
        if (adr.size() >= BURN_DRIVE_ADR_LEN)
            return;
        if (burn_drive_scan_and_grab(&_info, adr.data(), 1) != 1)
            _info = nullptr;
    }
    ~GrabbedDrive()
    {
        if (_info) {
            // Released without ejecting, and before the info that holds the drive pointer is
            // freed.
            burn_drive_release(_info[0].drive, 0);
            burn_drive_info_free(_info);
        }
    }
    // A copy would release the same drive a second time.
    GrabbedDrive(const GrabbedDrive &) = delete;
    GrabbedDrive &operator=(const GrabbedDrive &) = delete;
    burn_drive *drive() const { return _info ? _info[0].drive : nullptr; }
    const burn_drive_info *info() const { return _info; }

private:
    burn_drive_info *_info = nullptr;
};

// Keeps the window alive during a short wait: up to 10 ms of pending events are handled, then the
// thread sleeps.
void sleepWithEvents(int ms)
{
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(ms);
}

} // namespace

// Owns everything one build creates, so the build functions can return at any point and leave the
// clean-up to the destructor. An object must be entered here as soon as it exists, or an early
// return would leak it.
struct CdBurner::Disc {
    burn_disc *disc = nullptr;
    burn_session *session = nullptr;
    std::vector<burn_track *> tracks;
    std::vector<burn::burn_source *> sources;
    IsoImage *image = nullptr;
    QStringList rawFiles;

    ~Disc()
    {
        for (burn_track *t : tracks)
            burn_track_free(t);
        for (burn::burn_source *s : sources)
            burn_source_free(s);
        if (session)
            burn_session_free(session);
        if (disc)
            burn_disc_free(disc);
        if (image)
            iso_image_unref(image);
        // The converted audio goes last, after the sources that read from it have been given up.
        for (const QString &f : rawFiles)
            QFile::remove(f);
    }
};

CdBurner::CdBurner() : _ok(startLibraries()) {}

CdBurner::~CdBurner() = default;

QString CdBurner::versionText()
{
    int bmaj = 0, bmin = 0, bmic = 0, imaj = 0, imin = 0, imic = 0;
    burn_version(&bmaj, &bmin, &bmic);
    iso_lib_version(&imaj, &imin, &imic);
    return QString::asprintf("libburn %d.%d.%d, libisofs %d.%d.%d", bmaj, bmin, bmic, imaj, imin, imic);
}

// Takes messages off libburn's queue until it is empty and returns those meant for the user.
// failed is set to true on a serious one but not reset, so the caller starts it at false. Calling
// it for its effect alone throws old messages away.
QStringList CdBurner::drainMessages(bool *failed)
{
    QStringList out;
    char text[BURN_MSGS_MESSAGE_LEN];
    char severity[80];
    int code = 0, osErrno = 0;
    while (burn_msgs_obtain(const_cast<char *>("ALL"), &code, text, &osErrno, severity) == 1) {
        const QString sev = QString::fromLatin1(severity);
        // Debug chatter is not for the user.
        if (sev == "DEBUG" || sev == "ALL")
            continue;
        // A write that never started leaves the drive's last verdict in place: the
        // messages tell.
        if (failed && (sev == "SORRY" || sev == "FAILURE" || sev == "FATAL" || sev == "ABORT"))
            *failed = true;
        out << QString::fromLocal8Bit(text).trimmed();
    }
    return out;
}

// Lists the drives with address and a name of the form "vendor - product (revision)". The list is
// empty when the libraries did not start or the scan fails.
std::vector<CdDrive> CdBurner::scanDrives()
{
    std::vector<CdDrive> out;
    if (!_ok)
        return out;
    burn_drive_info *info = nullptr;
    unsigned int count = 0;
    int scanned = 0;
    // The scan reports 0 while it is still running, so it is asked again every 10 ms; a negative
    // result ends it.
    while ((scanned = burn_drive_scan(&info, &count)) == 0)
        QThread::msleep(10);
    if (scanned < 0)
        return out;
    for (unsigned int i = 0; i < count; ++i) {
        char adr[BURN_DRIVE_ADR_LEN] = {0};
        if (burn_drive_get_adr(&info[i], adr) <= 0)
            continue;
        CdDrive d;
        d.address = QString::fromLocal8Bit(adr);
        d.name = QString::fromLatin1(info[i].vendor).trimmed() + " - " + QString::fromLatin1(info[i].product).trimmed()
            + " (" + QString::fromLatin1(info[i].revision).trimmed() + ")";
        out.push_back(d);
    }
    // Listing holds no drive: each is unlocked again until a burn grabs it.
    for (unsigned int i = 0; i < count; ++i)
        burn_drive_info_forget(&info[i], 0);
    burn_drive_info_free(info);
    // Dropped here so that messages of the scan do not turn up in the log of a later burn.
    drainMessages();
    return out;
}

// 1 for a blank disc, -1 for an empty drive and 0 for the rest, which covers written discs as well
// as a drive that cannot be grabbed.
int CdBurner::mediumState(const QString &address)
{
    if (!_ok)
        return 0;
    GrabbedDrive g(address);
    if (!g.drive()) {
        drainMessages();
        return 0;
    }
    const burn_disc_status s = burn_disc_get_status(g.drive());
    drainMessages();
    if (s == BURN_DISC_BLANK)
        return 1;
    if (s == BURN_DISC_EMPTY)
        return -1;
    return 0;
}

// True for a real drive that can write session at once and holds a CD-R or CD-RW. The medium is
// looked at only when the drive itself qualifies.
bool CdBurner::canWriteRawAudio(const QString &address)
{
    if (!_ok)
        return false;
    GrabbedDrive g(address);
    if (!g.drive()) {
        drainMessages();
        return false;
    }
    // Role 1 is a real optical drive; the pseudo-drives write files.
    bool can = burn_drive_get_drive_role(g.drive()) == 1 && (g.info()->sao_block_types & BURN_BLOCK_SAO) != 0;
    if (can) {
        int profile = 0;
        char name[80] = {};
        burn_disc_get_profile(g.drive(), &profile, name);
        // CD-R and CD-RW; DVD and BD media take no audio tracks.
        can = profile == 0x09 || profile == 0x0a;
    }
    drainMessages();
    return can;
}

// The write speeds as multiples of audio CD speed, fastest first. The list is empty if the drive
// cannot be grabbed or names none.
std::vector<int> CdBurner::speeds(const QString &address)
{
    std::vector<int> out;
    if (!_ok)
        return out;
    GrabbedDrive g(address);
    if (!g.drive())
        return out;
    burn_speed_descriptor *list = nullptr;
    if (burn_drive_get_speedlist(g.drive(), &list) > 0) {
        for (burn_speed_descriptor *s = list; s; s = s->next) {
            // Single speed is 44100 frames of 4 bytes a second, or 176.4 kB/s. A drive reporting
            // 8467 kB/s therefore counts as 48.
            const int x = int(std::lround(s->write_speed / 176.4));
            // Neighbouring rates can round to the same multiple, which is listed once.
            if (x > 0 && std::find(out.begin(), out.end(), x) == out.end())
                out.push_back(x);
        }
        burn_drive_free_speedlist(&list);
    }
    std::sort(out.begin(), out.end(), std::greater<int>());
    drainMessages();
    return out;
}

// Converts a sound file to what an audio track holds: 16 bit stereo, low byte first, without a
// header. The frames keep their rate, so the input has to be at 44.1 kHz to play at its proper
// speed. On failure a partial file may stay behind; buildAudio() has it removed.
int CdBurner::wavToCdAudio(const QString &wav, const QString &raw, int64_t *bytes)
{
    AudioFactory *fab = Globals::AudioFab();
    if (!fab)
        return rc::NO_OBJECT;
    AudioFileHandle in(fab->open(wav, true));
    if (!in)
        return rc::FILE_OPEN;
    QFile out(raw);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return rc::FILE_WRITE;
    const int channels = std::max(1, int(in->Channels()));
    const int64_t frames = in->Length();
    constexpr int kBlock = 8192;
    SampleBuffer buffer(channels, kBlock);
    QByteArray pcm(kBlock * 4, 0);
    int64_t written = 0;
    for (int64_t pos = 0; pos < frames; pos += kBlock) {
        // The last block may be shorter: 10000 frames are read as 8192 and 1808. A read that
        // delivers fewer than asked for ends the conversion.
        const int n = int(std::min<int64_t>(kBlock, frames - pos));
        if (in->read(LocatorPos(pos), n, buffer.data(), 0) != n)
            return rc::REGION_SHORT_READ;
        auto *p = reinterpret_cast<unsigned char *>(pcm.data());
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < 2; ++c) {
                // Mono goes to both sides, and of more than two channels the first two are taken.
                const float v = buffer.channel(std::min(c, channels - 1))[i];
                // Full scale has no positive 16 bit value: 1.0 gives 32768 and is held at 32767,
                // while -1.0 gives exactly -32768. 0.5 becomes 16384.
                const long s = std::clamp(std::lround(double(v) * 32768.0), -32768L, 32767L);
                // The unsigned form keeps the two's complement bits for the split into bytes: -2
                // is 0xfffe and goes out as fe ff.
                const auto u = uint16_t(int16_t(s));
                *p++ = uint8_t(u & 0xff);
                *p++ = uint8_t(u >> 8);
            }
        if (out.write(pcm.constData(), qint64(n) * 4) != qint64(n) * 4)
            return rc::SHORT_WRITE;
        written += int64_t(n) * 4;
    }
    if (bytes)
        *bytes = written;
    // The file is buffered, so a full disk may show only when the rest is flushed.
    return out.flush() ? rc::OK : rc::SHORT_WRITE;
}

// One note for the disc and one per track whose title or artist loses characters; an empty list
// means the texts survive. The flags are carried from track to track, so this counts on cdText()
// writing them on each call.
QStringList CdBurner::lossyTextNotes(const CdWritePlan &plan)
{
    QStringList out;
    bool a = false, b = false;
    cdplan::cdText(plan.discTitle, &a);
    cdplan::cdText(plan.discArtist, &b);
    if (a || b)
        out << tr("CD-Text der CD enthält Zeichen außerhalb von Latin-1; sie werden als \"?\" geschrieben.");
    for (std::size_t i = 0; i < plan.tracks.size(); ++i) {
        cdplan::cdText(plan.tracks[i].title, &a);
        cdplan::cdText(plan.tracks[i].artist, &b);
        if (a || b)
            out << tr("CD-Text der Spur %1 enthält Zeichen außerhalb von Latin-1; sie werden als \"?\" geschrieben.")
                       .arg(i + 1);
    }
    return out;
}

namespace {

// An empty text is left out instead of being written as an empty entry.
void setSessionText(burn_session *s, int packType, const QString &text)
{
    QByteArray t = cdplan::cdText(text);
    if (t.isEmpty())
        return;
    // The length includes the terminating zero that QByteArray keeps behind its data, because
    // CD-TEXT ends each text with one.
    burn_session_set_cdtext(s, 0, packType, nullptr, reinterpret_cast<unsigned char *>(t.data()), int(t.size()) + 1,
                            0);
}

void setTrackText(burn_track *tr, int packType, const QString &text)
{
    QByteArray t = cdplan::cdText(text);
    if (t.isEmpty())
        return;
    burn_track_set_cdtext(tr, 0, packType, nullptr, reinterpret_cast<unsigned char *>(t.data()), int(t.size()) + 1,
                          0);
}

} // namespace

// Converts each track's file and hangs it into a new session with its CD-TEXT and pregap. An error
// returns at once with disc partly filled, which its destructor can handle.
int CdBurner::buildAudio(const CdWritePlan &plan, Disc &disc, QStringList &messages)
{
    if (int(plan.tracks.size()) > cdplan::kMaxAudioTracks || plan.tracks.empty())
        return rc::INVALID_ARGUMENT;
    disc.disc = burn_disc_create();
    disc.session = burn_session_create();
    burn_disc_add_session(disc.disc, disc.session, BURN_POS_END);
    // In CD-TEXT pack type 0x80 is the title and 0x81 the performer; the tracks use the same two
    // below.
    setSessionText(disc.session, 0x80, plan.discTitle);
    setSessionText(disc.session, 0x81, plan.discArtist);
    for (std::size_t i = 0; i < plan.tracks.size(); ++i) {
        const CdWriteTrack &t = plan.tracks[i];
        const QString raw = t.file + ".cdda";
        int64_t bytes = 0;
        const int r = wavToCdAudio(t.file, raw, &bytes);
        // Noted before the result is looked at, so that a half written file is removed as well.
        disc.rawFiles << raw;
        if (r != rc::OK) {
            messages << tr("Spur %1 kann nicht gelesen werden: %2").arg(i + 1).arg(t.file);
            return r;
        }
        burn::burn_source *src = burn_file_source_new(QFile::encodeName(raw).constData(), nullptr);
        if (!src) {
            messages << drainMessages();
            return rc::FILE_OPEN;
        }
        disc.sources.push_back(src);
        burn_track *track = burn_track_create();
        disc.tracks.push_back(track);
        // Padded with zeros to whole sectors.
        burn_track_define_data(track, 0, 0, 1, BURN_AUDIO);
        if (burn_track_set_source(track, src) != BURN_SOURCE_OK) {
            messages << drainMessages();
            return rc::FILE_OPEN;
        }
        // Later tracks get their pregap in sectors, 75 to the second, so 150 is a pause of two
        // seconds; 0 is passed as -1, which turns the pregap off. The first track has one in any
        // case and is changed only when it should be longer than kFirstPregap.
        if (i > 0)
            burn_track_set_pregap_size(track, t.pregapSectors > 0 ? t.pregapSectors : -1, 0);
        else if (t.pregapSectors > cdplan::kFirstPregap)
            burn_track_set_pregap_size(track, t.pregapSectors, 0);
        setTrackText(track, 0x80, t.title);
        setTrackText(track, 0x81, t.artist);
        burn_session_add_track(disc.session, track, BURN_POS_END);
    }
    return rc::OK;
}

// Makes an ISO image with Joliet names from the plan's files and sets it up as the single track of
// a session. The files are not copied here: libisofs reads them while the drive writes.
int CdBurner::buildData(const CdWritePlan &plan, Disc &disc, QStringList &messages)
{
    const QByteArray volid = plan.discTitle.left(32).toUtf8();
    // An image needs some name, so a plan without a title gets "CDROM".
    if (iso_image_new(volid.isEmpty() ? "CDROM" : volid.constData(), &disc.image) < 0)
        return rc::OUT_OF_MEMORY;
    if (!volid.isEmpty())
        iso_image_set_volume_id(disc.image, volid.constData());
    IsoDir *root = iso_image_get_root(disc.image);
    for (const CdWriteTrack &t : plan.tracks) {
        // Two encodings on purpose: the name inside the image is UTF-8, as startLibraries()
        // announced, while the path on disk follows the file system's encoding.
        const QByteArray name = QFileInfo(t.file).fileName().toUtf8();
        const QByteArray path = QFile::encodeName(t.file);
        IsoNode *node = nullptr;
        // All files land in the root under their bare names. Two from different folders with the
        // same name collide there, and the second one ends the build.
        const int r = iso_tree_add_new_node(disc.image, root, name.constData(), path.constData(), &node);
        if (r < 0) {
            messages << tr("%1 kann nicht in das Image aufgenommen werden (%2).")
                            .arg(t.file, QString::fromLatin1(iso_error_to_msg(r)));
            return rc::FILE_OPEN;
        }
    }
    IsoWriteOpts *opts = nullptr;
    if (iso_write_opts_new(&opts, 0) < 0)
        return rc::OUT_OF_MEMORY;
    iso_write_opts_set_joliet(opts, 1);
    // Joliet names longer than 64 characters are allowed: titles of radio features are.
    iso_write_opts_set_joliet_long_names(opts, 1);
    // 4 MB between libisofs and the drive: the image is streamed, never held. It is the
    // ring buffer libisofs has anyway, whose ends wake each other; a second fifo of
    // libburn's behind it polled with 50 ms sleeps on both ends and held a fast drive or an
    // image file to a crawl.
    iso_write_opts_set_fifo_size(opts, 2048);
    ::burn_source *isoOut = nullptr;
    const int r = iso_image_create_burn_source(disc.image, opts, &isoOut);
    // The cast joins the two declarations of burn_source, which share one layout.
    auto *iso = reinterpret_cast<burn::burn_source *>(isoOut);
    iso_write_opts_free(opts);
    if (r < 0 || !iso) {
        messages << QString::fromLatin1(iso_error_to_msg(r));
        return rc::OUT_OF_MEMORY;
    }
    disc.sources.push_back(iso);
    disc.disc = burn_disc_create();
    disc.session = burn_session_create();
    burn_disc_add_session(disc.disc, disc.session, BURN_POS_END);
    burn_track *track = burn_track_create();
    disc.tracks.push_back(track);
    // Mode 1 sectors carry 2048 bytes of data each, the block size of the image; no padding is
    // asked for.
    burn_track_define_data(track, 0, 0, 0, BURN_MODE1);
    if (burn_track_set_source(track, iso) != BURN_SOURCE_OK) {
        messages << drainMessages();
        return rc::FILE_OPEN;
    }
    burn_session_add_track(disc.session, track, BURN_POS_END);
    return rc::OK;
}

// Shows what write() would put on an audio disc without touching a drive. The sound files are
// really converted for it, so it takes time and disk space, and the raw files go again when disc
// leaves scope.
int CdBurner::describeAudio(const CdWritePlan &plan, AudioLayout &layout, QStringList &messages)
{
    if (!_ok)
        return rc::NO_ENGINE;
    Disc disc;
    const int r = buildAudio(plan, disc, messages);
    if (r != rc::OK)
        return r;
    for (std::size_t i = 0; i < disc.tracks.size(); ++i) {
        layout.pregaps.push_back(plan.tracks[i].pregapSectors);
        // Counted by libburn from the converted audio in sectors of 2352 bytes: one second is
        // 176400 bytes, or 75 sectors.
        layout.sectors.push_back(burn_track_get_sectors(disc.tracks[i]));
    }
    unsigned char *packs = nullptr;
    int count = 0;
    // A disc without CD-TEXT yields no packs, and the sheet stays empty without this being an
    // error.
    if (burn_cdtext_from_session(disc.session, &packs, &count, 0) > 0 && packs && count > 0) {
        char *sheet = nullptr;
        int charCode = 0;
        if (burn_make_input_sheet_v07t(packs, count, 1, int(disc.tracks.size()), &sheet, &charCode, 0) > 0
            && sheet) {
            for (const QString &line : QString::fromLatin1(sheet).split('\n', Qt::SkipEmptyParts))
                layout.cdtextSheet << line;
            // The library allocated the sheet and the packs with malloc and leaves freeing them to
            // the caller.
            free(sheet);
        }
    }
    free(packs);
    messages << drainMessages();
    return rc::OK;
}

// Empty when the target can be used. A "stdio:" path may name a regular file or nothing yet; a
// folder, device or pipe gets the refusal text. stat() follows links, so a link to a device is
// refused too. Real drive addresses pass unchecked.
QString CdBurner::imageTargetProblem(const QString &address)
{
    if (!address.startsWith(QLatin1String("stdio:")))
        return QString();
    const QString path = address.mid(6);
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || S_ISREG(st.st_mode))
        return QString();
    return tr("Das Image kann nicht in %1 geschrieben werden: das ist keine gewöhnliche Datei.").arg(path);
}

// Builds the disc, grabs the drive, checks, writes and waits for the end. Each early return leaves
// result.ok unset and puts what is known about the cause into result.messages. The call blocks
// until the drive is idle, so progress is the way to follow or cancel it.
CdBurner::Result CdBurner::write(const QString &address, const CdWritePlan &plan, int speed,
                                 const Progress &progress)
{
    Result result;
    if (!_ok) {
        result.messages << tr("libburn kann nicht gestartet werden.");
        return result;
    }
    if (const QString problem = imageTargetProblem(address); !problem.isEmpty()) {
        result.messages << problem;
        return result;
    }
    // Leftovers of earlier calls would otherwise appear among this write's messages.
    drainMessages();
    // Declared before the drive, so the drive is released first and the disc it was writing is
    // freed after it. Building comes before the grab as well: an unreadable input file ends the
    // call without the drive being touched.
    Disc disc;
    const int built = plan.data ? buildData(plan, disc, result.messages) : buildAudio(plan, disc, result.messages);
    if (built != rc::OK) {
        result.messages << drainMessages();
        return result;
    }
    const bool stdioDrive = address.startsWith("stdio:");
    const QString imagePath = stdioDrive ? address.mid(6) : QString();
    // Has to be noted before the grab, so that an empty file left by this attempt can be told from
    // one that was there before.
    const bool imageExisted = stdioDrive && QFileInfo::exists(imagePath);
    GrabbedDrive g(address);
    if (!g.drive()) {
        result.messages << drainMessages();
        if (result.messages.isEmpty())
            result.messages << tr("Das Laufwerk %1 kann nicht geöffnet werden.").arg(address);
        return result;
    }
    burn_write_opts *opts = burn_write_opts_new(g.drive());
    // A real write without a calibration run, protected against underruns, and closed at the end
    // because no further session is to follow.
    burn_write_opts_set_perform_opc(opts, 0);
    burn_write_opts_set_underrun_proof(opts, 1);
    burn_write_opts_set_simulate(opts, 0);
    burn_write_opts_set_multi(opts, 0);
    // An image file is synced once, when it is whole: the library's default of a sync
    // every 16 MB paces slow devices, and only stalled the write of an image.
    if (stdioDrive)
        burn_write_opts_set_stdio_fsync(opts, 1);
    char reasons[BURN_REASONS_LEN] = {0};
    bool ready = true;
    if (plan.data) {
        // The image recorder and rewritable media take the data track as they are.
        if (burn_write_opts_auto_write_type(opts, disc.disc, reasons, 0) == BURN_WRITE_NONE)
            ready = false;
    } else {
        // CD-TEXT and pregaps exist only in SAO.
        burn_write_opts_set_write_type(opts, BURN_WRITE_SAO, BURN_BLOCK_SAO);
        // The check compares the options with the disc and puts its objections into reasons, which
        // go to the user below.
        if (burn_precheck_write(opts, disc.disc, reasons, 0) <= 0)
            ready = false;
    }
    if (ready && plan.data) {
        const off_t free = burn_disc_available_space(g.drive(), opts);
        // An image of 300000 sectors needs 614400000 bytes. A free space of 0 is taken as not
        // known and does not stop the write; image files are not measured.
        const off_t needed = off_t(burn_disc_get_sectors(disc.disc)) * 2048;
        if (!stdioDrive && free > 0 && needed > free) {
            ready = false;
            qstrncpy(reasons, "image does not fit on medium", sizeof reasons);
        }
    }
    if (!ready) {
        result.messages << drainMessages();
        result.messages << QString::fromLocal8Bit(reasons).trimmed();
        burn_write_opts_free(opts);
        // Nothing was written, so a new image file that is still empty is taken away again; one
        // that existed before stays.
        if (stdioDrive && !imageExisted && QFileInfo(imagePath).size() == 0)
            QFile::remove(imagePath);
        return result;
    }
    // libburn takes kB/s, and 0 for the highest speed. 16 becomes 2822; a negative speed asks for
    // the highest.
    if (speed < 0)
        burn_drive_set_speed(g.drive(), 0, 0);
    else
        burn_drive_set_speed(g.drive(), 0, int(std::lround(speed * 176.4)));
    // Returns at once; the writing goes on in libburn's own thread and is followed through the
    // drive status.
    burn_disc_write(opts, disc.disc);
    burn_write_opts_free(opts);
    burn_progress p{};
    // Waits until the drive has left its starting phase, before which the loop below has no
    // progress to report.
    while (burn_drive_get_status(g.drive(), &p) == BURN_DRIVE_SPAWNING)
        sleepWithEvents(10);
    bool cancelSent = false;
    for (;;) {
        const burn_drive_status s = burn_drive_get_status(g.drive(), &p);
        if (s == BURN_DRIVE_IDLE)
            break;
        double percent = 0;
        // The sector count can still be 0, and the percentage then stays at 0 instead of dividing
        // by it.
        if (p.sectors > 0)
            percent = std::clamp(100.0 * double(p.sector) / double(p.sectors), 0.0, 100.0);
        QString phase;
        std::optional<CdBurnStage> stage;
        if (s == BURN_DRIVE_WRITING || s == BURN_DRIVE_WRITING_PREGAP)
            stage = CdBurnStage::Writing;
        else if (s == BURN_DRIVE_WRITING_LEADIN)
            stage = CdBurnStage::Preparing;
        else if (s == BURN_DRIVE_WRITING_LEADOUT)
            stage = CdBurnStage::LeadOut;
        else if (s == BURN_DRIVE_CLOSING_TRACK || s == BURN_DRIVE_CLOSING_SESSION)
            stage = CdBurnStage::Closing;
        // phaseText, if set, puts the phase in its own words; otherwise those of the library
        // personality are used. A state without a stage reports an empty phase.
        if (stage)
            phase = phaseText ? phaseText(*stage, p.track, plan.data)
                              : CdBackEnds::phaseText(CdPersonality::Library, plan.data, *stage, p.track);
        // A true result asks for cancelling. progress is still called in later rounds, but the
        // drive is told once.
        if (progress && progress(percent, phase) && !cancelSent) {
            // Cancelling is a request: the loop goes on until the drive is idle, as it must not be
            // released while it still works.
            burn_drive_cancel(g.drive());
            cancelSent = true;
            result.cancelled = true;
        }
        QThread::msleep(100);
    }
    bool failed = false;
    result.messages << drainMessages(&failed);
    // Three conditions for success: the drive's own verdict, no cancel, and no serious message.
    result.ok = burn_drive_wrote_well(g.drive()) == 1 && !cancelSent && !failed;
    // A last call reports 100 or 0 after the drive has finished; its answer no longer matters.
    if (progress)
        progress(result.ok ? 100.0 : 0.0,
                 result.ok && phaseText ? phaseText(CdBurnStage::Finished, 0, plan.data) : QString());
    return result;
}
