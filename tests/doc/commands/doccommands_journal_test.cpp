// Every journalled kind of the clip, envelope, marker, fade, region and clip-pool commands,
// end to end: executed through a manager that writes a journal, the journal replayed onto
// the document it starts with gives the same document XML; undo gives back the XML from
// before byte for byte, redo the XML from after. Plus the journal's refusals: uids that do
// not resolve, or resolve to another kind of object.

#include "../DocCommandFixture.h"
#include "../JournalTestUtil.h"

#include "doc/commands/pool/AddClipboardClipCommand.h"
#include "doc/commands/markers/AddMarkerCommand.h"
#include "doc/commands/region/AddRegionCommand.h"
#include "doc/commands/markers/AddVolumeMarkerCommand.h"
#include "doc/commands/markers/MoveMarkersCommand.h"
#include "doc/commands/markers/MoveVolumeMarkersCommand.h"
#include "doc/commands/pool/RemoveClipboardClipCommand.h"
#include "doc/commands/markers/RemoveMarkerCommand.h"
#include "doc/commands/region/RemoveRegionCommand.h"
#include "doc/commands/markers/RemoveVolumeMarkerCommand.h"
#include "doc/commands/clip/SetClipColorCommand.h"
#include "doc/commands/clip/SetClipCreationTimeCommand.h"
#include "doc/commands/clip/SetClipGainCommand.h"
#include "doc/commands/clip/SetClipIsTakeCommand.h"
#include "doc/commands/clip/SetClipPanCommand.h"
#include "doc/commands/clip/SetClipTitleCommand.h"
#include "doc/commands/clip/SetFadeinLengthCommand.h"
#include "doc/commands/clip/SetFadeinPositionCommand.h"
#include "doc/commands/clip/SetFadeinStretchHorCommand.h"
#include "doc/commands/clip/SetFadeinStretchVerCommand.h"
#include "doc/commands/clip/SetFadeinTypeCommand.h"
#include "doc/commands/clip/SetFadeoutLengthCommand.h"
#include "doc/commands/clip/SetFadeoutPositionCommand.h"
#include "doc/commands/clip/SetFadeoutStretchHorCommand.h"
#include "doc/commands/clip/SetFadeoutStretchVerCommand.h"
#include "doc/commands/clip/SetFadeoutTypeCommand.h"
#include "doc/commands/markers/SetMarkerCommandCommand.h"
#include "doc/commands/markers/SetMarkerLocatorCommand.h"
#include "doc/commands/markers/SetMarkerTextCommand.h"
#include "doc/commands/region/SetRegionFilenameCommand.h"
#include "doc/commands/region/SetRegionLengthCommand.h"
#include "doc/commands/region/SetRegionXFadeCommand.h"
#include "doc/commands/markers/SetVolumeMarkerGainCommand.h"
#include "doc/commands/markers/SetVolumeMarkerLocatorCommand.h"
#include "doc/commands/markers/SetVolumeMarkerTypeCommand.h"

#include <QDateTime>
#include <QFile>

#include <functional>

namespace {

using namespace doccmdtest;

// What a case acts on: the rich clip, the same as a sequence clip, or a pool of five clips.
enum class Target { Clip, SequenceClip, Pool };

// The document a case works on, plus two strings copied from the fixture that the cases pass on as
// region files. docs() sets exactly one of clip and pool and leaves the other null, which is how
// the code below tells the two situations apart.
struct Docs {
    ref_ptr<ClipDoc> clip;
    ref_ptr<ClipBoardDoc> pool;
    QString a, b;

    // The three accessors return raw pointers that stay owned by the clip, so they hold only while
    // this Docs keeps it alive. They dereference clip unchecked and must not be called for a pool
    // case.
    TextMarkerList *tm() const { return clip->TextMarkers().get(); }
    VolumeMarkerList *vm() const { return clip->VolumeMarkers().get(); }
    PanMarkerList *pm() const { return clip->PanMarkers().get(); }
    // A journal element around children; %c, %t, %v, %p, %b stand for the uids of the clip,
    // its text list, volume list, pan list and the pool.
    std::unique_ptr<Command> element(const char *name, QString children) const
    {
        // Placeholders are filled from whichever document is set. A pool case that used %c, or a
        // clip case that used %b, would keep the placeholder as literal text in the element, where
        // it names no object.
        if (clip) {
            children.replace("%c", uidOf(*clip)).replace("%t", uidOf(*clip->TextMarkers()));
            children.replace("%v", uidOf(*clip->VolumeMarkers())).replace("%p", uidOf(*clip->PanMarkers()));
        }
        if (pool)
            children.replace("%b", uidOf(*pool));
        // Both values go into one arg() call, which substitutes them in a single pass, so a
        // percent sign in the children is not taken for another place marker. %1 appears twice to
        // give the opening and the closing tag the same name: "SetClipText" becomes
        // <SetClipText>...</SetClipText>.
        const QString xml = QStringLiteral("<%1>%2</%1>").arg(QLatin1String(name), children);
        // The command gets the one document that is set as the object its uids are looked up in.
        // Both branches are converted to the base pointer because the conditional operator needs a
        // common type.
        return fromJournal(xml, {clip ? ref_ptr<DocumentObject>(clip) : ref_ptr<DocumentObject>(pool)});
    }
};

// One row of the table. xmlName serves as the expected element name in the journal, the name of
// the log file and the trace text on failure, so it must match the command's own XML name exactly.
struct Case {
    const char *xmlName;
    Target target;
    // The command is built by a function rather than stored, because it refers to objects and uids
    // that exist only once the test has created the document for this row.
    std::function<std::unique_ptr<Command>(const Docs &)> make;
};

// Builds a command of class C but returns it as a pointer to the base class, so that the rows
// constructing a command directly and those going through Docs::element give the same type.
template <class C, class... Args> std::unique_ptr<Command> make(Args &&...args)
{
    return std::make_unique<C>(std::forward<Args>(args)...);
}

// Every row gets a fresh document, so the rows do not depend on each other's order. A row must
// pick values that differ from what the document already holds, since the test fails a command
// that leaves the XML unchanged.
const Case kCases[] = {
    // regions
    {"AddRegion", Target::Clip, [](const Docs &d) { return make<AddRegionCommand>(d.clip, 3, d.b, 100, -1); }},
    {"RemoveRegion", Target::Clip, [](const Docs &d) { return make<RemoveRegionCommand>(d.clip, 1); }},
    {"SetRegionFilename", Target::Clip,
     [](const Docs &d) { return make<SetRegionFilenameCommand>(d.clip, 2, d.b, 600, 300); }},
    {"SetRegionLength", Target::Clip, [](const Docs &d) { return make<SetRegionLengthCommand>(d.clip, 0, 350); }},
    {"SetRegionStart", Target::Clip,
     [](const Docs &d) {
         // Rows that use element() start from journal text instead of a constructor, so they also
         // exercise the reading of that element. The name of the child holding the uid differs
         // between kinds: it is "clip" here but "doc" for SetRegionPitch.
         return d.element("SetRegionStart", "<clip>%c</clip><idx>2</idx><firstsample>400</firstsample>");
     }},
    {"SetRegionXFade", Target::Clip,
     [](const Docs &d) { return make<SetRegionXFadeCommand>(d.clip, 0, 35, 45, 1.0, 0.0, 0.5); }},
    {"SetRegionPitch", Target::Clip,
     [](const Docs &d) { return d.element("SetRegionPitch", "<doc>%c</doc><idx>0</idx><Pitch>1.5</Pitch>"); }},
    {"SetRegionReverse", Target::Clip,
     [](const Docs &d) { return d.element("SetRegionReverse", "<doc>%c</doc><idx>0</idx><Reverse>1</Reverse>"); }},
    {"SetRegionGain", Target::Clip,
     [](const Docs &d) { return d.element("SetRegionGain", "<doc>%c</doc><idx>2</idx><gain>0.25</gain>"); }},
    // fades
    {"SetFadeinPosition", Target::Clip, [](const Docs &d) { return make<SetFadeinPositionCommand>(d.clip, 20); }},
    {"SetFadeinLength", Target::Clip, [](const Docs &d) { return make<SetFadeinLengthCommand>(d.clip, 100); }},
    {"SetFadeinType", Target::Clip, [](const Docs &d) { return make<SetFadeinTypeCommand>(d.clip, 6); }},
    {"SetFadeinStretchHor", Target::Clip, [](const Docs &d) { return make<SetFadeinStretchHorCommand>(d.clip, 0.1f); }},
    {"SetFadeinStretchVer", Target::Clip,
     [](const Docs &d) { return make<SetFadeinStretchVerCommand>(d.clip, -0.5f); }},
    {"SetFadeoutPosition", Target::Clip, [](const Docs &d) { return make<SetFadeoutPositionCommand>(d.clip, 40); }},
    {"SetFadeoutLength", Target::Clip, [](const Docs &d) { return make<SetFadeoutLengthCommand>(d.clip, 200); }},
    {"SetFadeoutType", Target::Clip, [](const Docs &d) { return make<SetFadeoutTypeCommand>(d.clip, 3); }},
    {"SetFadeoutStretchHor", Target::Clip,
     [](const Docs &d) { return make<SetFadeoutStretchHorCommand>(d.clip, 0.7f); }},
    {"SetFadeoutStretchVer", Target::Clip,
     [](const Docs &d) { return make<SetFadeoutStretchVerCommand>(d.clip, 0.3f); }},
    // text markers and envelopes
    {"AddMarker", Target::Clip,
     [](const Docs &d) { return make<AddMarkerCommand>(d.tm(), 1200, QStringLiteral("Neu & <frisch>")); }},
    {"RemoveMarker", Target::Clip, [](const Docs &d) { return make<RemoveMarkerCommand>(d.tm(), 1); }},
    {"AddVolumeMarker", Target::Clip,
     [](const Docs &d) { return make<AddVolumeMarkerCommand>(d.vm(), 1000, 0.1f, 1); }},
    {"RemoveVolumeMarker", Target::Clip, [](const Docs &d) { return make<RemoveVolumeMarkerCommand>(d.vm(), 0); }},
    {"SetVolumeMarkerType", Target::Clip, [](const Docs &d) { return make<SetVolumeMarkerTypeCommand>(d.vm(), 1, 2); }},
    {"SetVolumeMarkerGain", Target::Clip,
     [](const Docs &d) { return make<SetVolumeMarkerGainCommand>(d.pm(), 0, 1.75f); }},
    {"SetVolumeMarkerLocator", Target::Clip,
     [](const Docs &d) { return make<SetVolumeMarkerLocatorCommand>(d.vm(), 0, 160); }},
    {"SetVolumeMarkerStretchHor", Target::Clip,
     [](const Docs &d) {
         // %v picks the volume list as the envelope to edit.
         return d.element("SetVolumeMarkerStretchHor", "<doc>%v</doc><idx>1</idx><stretchHor>0.75</stretchHor>");
     }},
    {"SetVolumeMarkerStretchVer", Target::Clip,
     [](const Docs &d) {
         // The same family of commands also works on the pan list, which %p names here. Mixing
         // both lists across the rows checks that the uid, not the command name, decides which
         // envelope changes.
         return d.element("SetVolumeMarkerStretchVer", "<doc>%p</doc><idx>0</idx><stretchVer>0.5</stretchVer>");
     }},
    {"SetMarkerLocator", Target::Clip, [](const Docs &d) { return make<SetMarkerLocatorCommand>(d.tm(), 0, 500); }},
    {"SetMarkerText", Target::Clip,
     [](const Docs &d) { return make<SetMarkerTextCommand>(d.tm(), 2, QStringLiteral("Schluss \"jetzt\"")); }},
    {"SetMarkerCommand", Target::Clip,
     [](const Docs &d) { return make<SetMarkerCommandCommand>(d.tm(), 0, QStringLiteral("B0 07 64")); }},
    {"MoveMarkers", Target::Clip, [](const Docs &d) { return make<MoveMarkersCommand>(d.tm(), 250, 100); }},
    {"MoveVolumeMarkers", Target::Clip, [](const Docs &d) { return make<MoveVolumeMarkersCommand>(d.pm(), 100, 50); }},
    // clip properties
    {"SetClipGain", Target::Clip, [](const Docs &d) { return make<SetClipGainCommand>(d.clip, 0.3f); }},
    {"SetClipPan", Target::Clip, [](const Docs &d) { return make<SetClipPanCommand>(d.clip, 0.25f); }},
    {"SetClipTitle", Target::Clip,
     [](const Docs &d) { return make<SetClipTitleCommand>(d.clip, QStringLiteral("Wetter \"heute\" & <morgen>")); }},
    {"SetClipColor", Target::Clip,
     [](const Docs &d) { return make<SetClipColorCommand>(d.clip, ArgbColor(0x12, 0x34, 0x56)); }},
    {"SetClipText", Target::Clip,
     [](const Docs &d) { return d.element("SetClipText", "<clip>%c</clip><text>Moderation: Grüße</text>"); }},
    {"SetClipTextBeforeAudio", Target::Clip,
     [](const Docs &d) { return d.element("SetClipTextBeforeAudio", "<clip>%c</clip><tba>1</tba>"); }},
    {"SetClipIsTake", Target::Clip, [](const Docs &d) { return make<SetClipIsTakeCommand>(d.clip, true); }},
    {"SetClipCreationTime", Target::Clip,
     [](const Docs &d) {
         return make<SetClipCreationTimeCommand>(d.clip, QDateTime(QDate(2025, 3, 4), QTime(5, 6, 7, 890)));
     }},
    {"SetSequenceClipMicOn", Target::SequenceClip,
     [](const Docs &d) { return d.element("SetSequenceClipMicOn", "<clip>%c</clip><micOn>1</micOn>"); }},
    // the clip pool
    {"AddClipboardClip", Target::Pool,
     [](const Docs &d) {
         // The new clip is filled before the command is made, and given a region and a text
         // marker, so the replay matches only if the journal carries the clip's content and not
         // just its title. Position 2 lies inside the pool of five, so a replay that merely
         // appended would give a different order.
         ref_ptr<ClipDoc> clip(new ClipDoc);
         clip->setTitle(QStringLiteral("Neu im Pool"));
         // EXPECT is used because the ASSERT macros return without a value and would not compile
         // in a function that returns a command.
         EXPECT_EQ(clip->_insertRegion(0, d.a, 0, 300), 0);
         EXPECT_EQ(clip->TextMarkers()->_insertMarker(10, QStringLiteral("m")), 0);
         return make<AddClipboardClipCommand>(d.pool, clip, 2);
     }},
    {"RemoveClipboardClip", Target::Pool,
     [](const Docs &d) { return make<RemoveClipboardClipCommand>(d.pool, d.pool->clipAt(3)); }},
    {"MoveClipboardClip", Target::Pool,
     [](const Docs &d) { return d.element("MoveClipboardClip", "<cbdoc>%b</cbdoc><nidx>4</nidx><oidx>1</oidx>"); }},
};

// Adds the mapping from a Target to its document and to the journal kind that can read that
// document back.
class JournalRoundTrip : public DocCommandFixture {
protected:
    Docs docs(Target target)
    {
        Docs d;
        d.a = a;
        d.b = b;
        if (target == Target::Clip)
            d.clip = richClip();
        else if (target == Target::SequenceClip)
            d.clip = richClip<SequenceClipDoc>();
        else
            d.pool = pool(5);
        return d;
    }
    // Must stay in step with docs(): the kind handed to the replay has to fit the document type
    // that was written at the head of the journal.
    static JournalDocumentKind kindOf(Target target)
    {
        return target == Target::Clip ? clipKind() : target == Target::SequenceClip ? sequenceClipKind() : poolKind();
    }
};

TEST_F(JournalRoundTrip, EveryKindReplaysUndoesAndRedoesToTheSameXml)
{
    // The document, the journal file and the managers are new in each pass. A failing ASSERT
    // leaves the whole test, so the rows after it are not run, while a failing EXPECT lets the
    // loop go on.
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.xmlName);
        // Given a document and a manager that journals it
        const Docs d = docs(c.target);
        // A reference to the object that d holds, so every later xmlOf(doc) shows its current
        // state. The cast gives both branches a common type, as ClipDoc and ClipBoardDoc are
        // different classes.
        const DocumentObject &doc = d.clip ? static_cast<const DocumentObject &>(*d.clip) : *d.pool;
        const QByteArray before = xmlOf(doc);
        const QString path = journal(QString::fromLatin1(c.xmlName) + ".log");
        CommandManager mgr;
        // Logging starts before the command runs, because the document is written as the first
        // element in the state it has now. Started afterwards, the journal would already contain
        // the change it is meant to replay.
        ASSERT_EQ(mgr.startLogging(path, &doc, false), 0);
        // The unique_ptr owns the command until release() hands it to the manager. The name is
        // therefore checked before execution, and cmd is null afterwards.
        std::unique_ptr<Command> cmd = c.make(d);
        ASSERT_NE(cmd, nullptr);
        EXPECT_EQ(commandXmlName(*cmd), QByteArray(c.xmlName));

        // When the command runs
        ASSERT_EQ(mgr.executeCommand(cmd.release()), 0);
        const QByteArray after = xmlOf(doc);
        // Without this check a command that does nothing would pass, since the replay, undo and
        // redo comparisons would all compare equal XML.
        EXPECT_NE(after, before) << "the case changes nothing";
        const QStringList written = cmdtest::journalElements(path);
        // ASSERT rather than EXPECT, because last() below needs a list that is not empty.
        ASSERT_EQ(written.size(), 2); // the document, then the command
        EXPECT_EQ(written.last().toStdString(), c.xmlName);

        // Then a replay of the journal rebuilds the same document
        CommandManager replayer;
        // Starts at -1 so that a replay which never sets the result cannot be mistaken for
        // success, which is 0.
        int r = -1;
        // The replay comes before the undo, while the journal holds just the document and the one
        // command. The log is read while mgr still has it open, so the command must have reached
        // the file by the time executeCommand returned.
        ref_ptr<DocumentObject> replayed = replayer.replayDocument(path, kindOf(c.target), &r);
        ASSERT_EQ(r, 0);
        ASSERT_TRUE(replayed);
        EXPECT_EQ(xmlOf(*replayed), after);

        // and undo and redo move between the two states byte for byte
        ASSERT_EQ(mgr.undo(), 0);
        EXPECT_EQ(xmlOf(doc), before);
        ASSERT_EQ(mgr.redoUser(), 0);
        EXPECT_EQ(xmlOf(doc), after);
        // A second undo after the redo shows that redoing leaves the command with correct state to
        // undo from again, which a single undo would not reveal.
        ASSERT_EQ(mgr.undo(), 0);
        EXPECT_EQ(xmlOf(doc), before);
    }
}

// Guards the table against gaps: a kind that joins this stretch of the registry without a row in
// kCases fails here under its own name. The check goes one way only, and a row whose name lies
// outside the stretch is not noticed.
TEST_F(JournalRoundTrip, TheTableCoversEveryKindOfTheseCommands)
{
    // The commands of this family sit between "AddClipboardClip" and "MoveVolumeMarkers" in
    // the registry's fixed order; each must be linked in and have its case above.
    const CommandRegistry &reg = cmdRegistry();
    // -1 marks a name not found. The two assertions after the loop reject that, and also a
    // registry in which the end does not come after the start, as the loop over the range would
    // then check nothing.
    int first = -1, last = -1;
    for (int i = 0; i < reg.count(); ++i) {
        if (reg.at(i).xmlName == "AddClipboardClip")
            first = i;
        if (reg.at(i).xmlName == "MoveVolumeMarkers")
            last = i;
    }
    ASSERT_GE(first, 0);
    ASSERT_GT(last, first);
    // Both ends are included, since the two names that bound the range are themselves kinds that
    // need a case.
    for (int i = first; i <= last; ++i) {
        const QByteArray name = reg.at(i).xmlName;
        SCOPED_TRACE(name.constData());
        EXPECT_FALSE(reg.at(i).isReserved());
        if (name == "SetSequenceFirstText")
            continue; // no sequence document exists; its refusal is tested below
        // The comparison is between a QByteArray and a C string, so it compares the characters and
        // not the pointers.
        bool found = false;
        for (const Case &c : kCases)
            found = found || name == c.xmlName;
        EXPECT_TRUE(found);
    }
}

// A journal's first element is the document; the command elements after it are written
// by hand here, as a damaged or foreign journal would hold them.
class JournalRefusals : public DocCommandFixture {
protected:
    // Writes doc as the head of a journal, appends the given elements as raw text, replays the
    // file and returns the replay's result code. If replayedXml is given, it receives the document
    // as the replay left it, also when the replay failed.
    int replayWith(const DocumentObject &doc, const JournalDocumentKind &kind, const QString &elements,
                   QByteArray *replayedXml = nullptr)
    {
        const QString path = journal();
        {
            // The inner block destroys the writer before the file is opened again, so the
            // hand-written elements are appended after everything the manager wrote.
            CommandManager writer;
            EXPECT_EQ(writer.startLogging(path, &doc, false), 0);
        }
        QFile f(path);
        // Append mode keeps the document element in front; opening for plain writing would
        // truncate it away.
        EXPECT_TRUE(f.open(QIODevice::Append));
        f.write(elements.toUtf8());
        f.close();
        CommandManager replayer;
        int r = -1;
        // The document is taken from the context and the function's return value is ignored, so
        // that the state after a refused element can still be inspected.
        ReplayContext ctx;
        replayer.replayDocument(path, kind, &r, &ctx);
        // When no document was rebuilt, the caller's array is left untouched. The tests pass an
        // empty one, so their comparison with real XML then fails instead of passing unnoticed.
        if (replayedXml && ctx.document)
            *replayedXml = xmlOf(*ctx.document);
        return r;
    }
};

TEST_F(JournalRefusals, UidsThatDoNotResolveOrNameAnotherKindGive954AndChangeNothing)
{
    ref_ptr<ClipDoc> clip = richClip();
    const QByteArray before = xmlOf(*clip);
    // The uids come from the live clip but are looked up in the replayed one, so these cases rely
    // on the journal's document element keeping the uids. If it did not, every element would fail
    // to resolve, whatever kind it named.
    const QString c = uidOf(*clip), t = uidOf(*clip->TextMarkers()), v = uidOf(*clip->VolumeMarkers());
    const QString unknown = QStringLiteral("1:2:3:4");
    // The last entry has no clip child at all: a missing uid gives the same code as one that leads
    // nowhere.
    const QString cases[] = {
        "<SetClipGain><clip>" + unknown + "</clip><gain>0.5</gain></SetClipGain>",
        // a text list where a clip is expected, a clip where a list is expected
        "<SetRegionGain><doc>" + t + "</doc><idx>0</idx><gain>0.5</gain></SetRegionGain>",
        "<AddMarker><tmlist>" + c + "</tmlist><pos>5</pos><text>x</text></AddMarker>",
        // a volume list is no text list
        "<SetMarkerText><tmlist>" + v + "</tmlist><idx>0</idx><text>x</text></SetMarkerText>",
        // a plain clip is no sequence clip
        "<SetSequenceClipMicOn><clip>" + c + "</clip><micOn>1</micOn></SetSequenceClipMicOn>",
        // no sequence document ever exists
        "<SetSequenceFirstText><seq>" + c + "</seq><text>x</text></SetSequenceFirstText>",
        "<SetFadeinLength><length>10</length></SetFadeinLength>",
    };
    // Each element gets a replay of its own, so a refusal cannot hide the elements that come after
    // it.
    for (const QString &element : cases) {
        SCOPED_TRACE(element.toStdString());
        QByteArray replayed;
        EXPECT_EQ(replayWith(*clip, clipKind(), element, &replayed), rc::UID_UNRESOLVED);
        EXPECT_EQ(replayed, before);
    }
}

// Three refusals followed by a success with the same two uids. The success shows that the earlier
// elements fail for a missing or swapped child and not because the uids themselves are unusable.
TEST_F(JournalRefusals, RemovingAPoolClipNeedsBothTheClipAndThePool)
{
    ref_ptr<ClipBoardDoc> p = pool(2);
    const QString clip = uidOf(*p->clipAt(1)), cb = uidOf(*p);
    // In order: the pool is missing, the clip is missing, and both are present but each stands
    // where the other belongs.
    for (const QString &element :
         {"<RemoveClipboardClip><clip>" + clip + "</clip></RemoveClipboardClip>",
          "<RemoveClipboardClip><cbdoc>" + cb + "</cbdoc></RemoveClipboardClip>",
          "<RemoveClipboardClip><clip>" + cb + "</clip><cbdoc>" + clip + "</cbdoc></RemoveClipboardClip>"}) {
        SCOPED_TRACE(element.toStdString());
        EXPECT_EQ(replayWith(*p, poolKind(), element), rc::UID_UNRESOLVED);
    }
    QByteArray replayed;
    EXPECT_EQ(
        replayWith(*p, poolKind(),
                   "<RemoveClipboardClip><clip>" + clip + "</clip><cbdoc>" + cb + "</cbdoc></RemoveClipboardClip>",
                   &replayed),
        0);
    // The live pool is changed only after the replay, because replayWith writes it as the starting
    // document. Removing index 1, the clip whose uid was used, turns it into the expected result.
    p->removeClip(1);
    EXPECT_EQ(replayed, xmlOf(*p));
}

// The added clip is not part of the document at the head of the journal, so its uid can resolve
// only once the replay has carried out the add command. The later elements thus depend on the
// order in the journal and on the clip keeping its uid.
TEST_F(JournalRefusals, AClipAddedToThePoolCanBeNamedByLaterCommandsOfTheJournal)
{
    // Given a journal that adds a clip (carried whole) and then edits it and its markers
    ref_ptr<ClipBoardDoc> p = pool(1);
    const QString path = journal(QStringLiteral("clipboard.xml.log"));
    ref_ptr<ClipDoc> added(new ClipDoc);
    ASSERT_EQ(added->_insertRegion(0, a, 0, 500), 0);
    {
        // The block ends the manager and its logging before the file is replayed. The pool and the
        // added clip live outside it and keep their edited state for the comparison.
        CommandManager mgr;
        ASSERT_EQ(mgr.startLogging(path, p.get(), false), 0);
        // The pool holds one clip, so position 1 puts the new one at the end. The later commands
        // act on the same object, whose uid they write.
        ASSERT_EQ(mgr.executeCommand(new AddClipboardClipCommand(p, added, 1)), 0);
        ASSERT_EQ(mgr.executeCommand(new SetClipGainCommand(added, 0.25f)), 0);
        ASSERT_EQ(mgr.executeCommand(new AddMarkerCommand(added->TextMarkers(), 42, QStringLiteral("Einsatz"))), 0);
        ASSERT_EQ(mgr.executeCommand(new AddVolumeMarkerCommand(added->PanMarkers(), 100, 0.5f, CurveCosine)), 0);
    }
    // When it is replayed onto the pool it starts with
    CommandManager replayer;
    int r = -1;
    ref_ptr<DocumentObject> replayed = replayer.replayDocument(path, poolKind(), &r);
    // Then every later command found the clip and its lists
    ASSERT_EQ(r, 0);
    EXPECT_EQ(xmlOf(*replayed), xmlOf(*p));
    // The replay returns the base type, so the cast is needed to reach the clips. rp owns nothing
    // and is valid only as long as replayed is.
    auto *rp = dynamic_cast<ClipBoardDoc *>(replayed.get());
    ASSERT_TRUE(rp);
    ASSERT_EQ(rp->ClipCount(), 2);
    // These checks look at the values themselves, because equal XML alone would not show that the
    // gain and the pan marker appear in it.
    EXPECT_FLOAT_EQ(rp->clipAt(1)->Gain(), 0.25f);
    EXPECT_EQ(rp->clipAt(1)->PanMarkers()->Marker(0)->Type(), int(CurveCosine));
}

// Covers two stages of refusal: values that cannot be read from the element, and values that read
// well but that the document does not accept. In both the document must stay as it was.
TEST_F(JournalRefusals, BadValuesInAnElementStopTheReplayThere)
{
    ref_ptr<ClipDoc> clip = richClip();
    const QString c = uidOf(*clip);
    const QByteArray before = xmlOf(*clip);
    // Each entry pairs an element with its result code, since the code depends on the value. The
    // text "laut" is no number and gives XML_SYNTAX, while a date in an unaccepted form is
    // INVALID_ARGUMENT. An index of -1 already fails as unsigned text, but 3 is a valid number and
    // fails only against the clip's regions 0 to 2.
    struct {
        QString elements;
        int expected;
    } cases[] = {
        {"<SetClipGain><clip>" + c + "</clip><gain>laut</gain></SetClipGain>", rc::XML_SYNTAX},
        {"<SetClipCreationTime><clip>" + c + "</clip><creationTime>4.3.2025</creationTime></SetClipCreationTime>",
         rc::INVALID_ARGUMENT},
        // "idx" of a crossfade is read as unsigned
        {"<SetRegionXFade><doc>" + c + "</doc><idx>-1</idx><inlen>1</inlen></SetRegionXFade>", rc::XML_SYNTAX},
        // an index the clip does not have reaches execute and is refused there
        {"<SetRegionGain><doc>" + c + "</doc><idx>3</idx><gain>0.5</gain></SetRegionGain>", rc::INVALID_ARGUMENT},
        // a curve type no envelope knows
        {"<SetVolumeMarkerType><vmlist>" + uidOf(*clip->VolumeMarkers()) +
             "</vmlist><idx>0</idx><type>99</type></SetVolumeMarkerType>",
         rc::INVALID_ARGUMENT},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.elements.toStdString());
        QByteArray replayed;
        EXPECT_EQ(replayWith(*clip, clipKind(), k.elements, &replayed), k.expected);
        // The single element of the journal was refused, so the replayed document must equal the
        // one at its head.
        EXPECT_EQ(replayed, before);
    }
}

TEST_F(JournalRefusals, DefaultsOfMissingChildren)
{
    // Given a clip whose fade-in and volume node carry a curve type other than the default
    ref_ptr<ClipDoc> clip = richClip();
    const QString c = uidOf(*clip), v = uidOf(*clip->VolumeMarkers());
    // When elements without their value child are replayed
    QByteArray replayed;
    // All three elements stand in one journal, and the result 0 means that each was accepted. An
    // empty creationTime is thus allowed, unlike the unreadable date in the test above.
    ASSERT_EQ(replayWith(*clip, clipKind(),
                         "<SetFadeinType><clip>" + c + "</clip></SetFadeinType>" + "<SetVolumeMarkerType><vmlist>" + v +
                             "</vmlist><idx>0</idx></SetVolumeMarkerType>" + "<SetClipCreationTime><clip>" + c +
                             "</clip><creationTime></creationTime>"
                             "</SetClipCreationTime>",
                         &replayed),
              0);
    // Then the curve types become the default and the creation time is left invalid
    ASSERT_EQ(clip->_setFadeinType(CurveLinear), 0);
    // The expected state is made by applying the defaults straight to the live clip, and only
    // after the replay. Done earlier, the journal's document would already hold these values and
    // the replay would prove nothing.
    ASSERT_EQ(clip->VolumeMarkers()->_setVolumeMarkerType(0, CurveLinear), 0);
    // A default-constructed QDateTime is invalid, which is what the empty element text has to
    // produce.
    ASSERT_EQ(clip->setCreationTime(QDateTime()), 0);
    EXPECT_EQ(replayed, xmlOf(*clip));
}

} // namespace
