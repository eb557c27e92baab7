#pragma once
// A clip with something in every field the document commands touch, on real WAV ramps:
// three regions with crossfades (the middle one with gain, pitch and reverse), fades with
// stretches, text markers (one with a MIDI command), volume nodes (one stretched) and pan
// nodes. Plus the helpers the command tests share: a document's XML, a command made from
// a journal element, and the journal document kinds.

#include "doc/ClipTestFiles.h"

#include "basic/Globals.h"
#include "basic/resultcodes.h"
#include "basic/xml/XML.h"
#include "doc/track/ClipBoardDoc.h"
#include "doc/clip/ClipDoc.h"
#include "doc/clip/ClipReaders.h"
#include "doc/command/Command.h"
#include "doc/command/CommandManager.h"
#include "doc/command/CommandRegistry.h"
#include "doc/command/GroupCommands.h"
#include "doc/markers/PanMarkerList.h"
#include "doc/markers/TextMarkerList.h"
#include "doc/markers/VolumeMarkerList.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

namespace doccmdtest {

inline QByteArray xmlOf(const DocumentObject &doc) { return doc.toXml(); }

inline QString uidOf(const DocumentObject &object)
{
    return object.uid().toString();
}

// The command a journal element makes: created through the registry, read, and resolved
// against the given documents (and everything they register).
inline std::unique_ptr<Command> fromJournal(const QString &element,
                                            std::initializer_list<ref_ptr<DocumentObject>> known)
{
    CommandManager resolver;
    resolver.newUidMap();
    for (const ref_ptr<DocumentObject> &doc : known)
        doc->registerUids(&resolver);
    std::unique_ptr<Command> cmd;
    int readResult = -1;
    XML::MemoryInputStream stream(element.toUtf8());
    XML::Input input(stream, XML::Input::Fragment);
    input.Process({XML::Handler("*", [&](XML::Element &e) {
        cmd.reset(createCommandByXmlName(e.GetName().toUtf8()));
        if (!cmd)
            return;
        cmd->setManager(&resolver);
        readResult = cmd->read(e);
    })});
    if (!cmd) {
        ADD_FAILURE() << "no command for " << element.toStdString();
        return nullptr;
    }
    EXPECT_EQ(readResult, 0) << element.toStdString();
    EXPECT_EQ(cmd->resolveUids(), 0) << element.toStdString();
    cmd->setManager(nullptr);
    return cmd;
}

// The edits in a manager's undo list, group markers left out.
inline std::vector<Command *> editsOf(const CommandManager &mgr)
{
    std::vector<Command *> edits;
    for (int i = 0; i < mgr.undoCount(); ++i) {
        Command *c = mgr.undoCommand(i);
        if (!dynamic_cast<StartGroupCommand *>(c) && !dynamic_cast<EndGroupCommand *>(c))
            edits.push_back(c);
    }
    return edits;
}

inline JournalDocumentKind clipKind()
{
    return {"Clip", [] { return ref_ptr<DocumentObject>(new ClipDoc); }};
}

inline JournalDocumentKind sequenceClipKind()
{
    return {"SequenceClip", [] { return ref_ptr<DocumentObject>(new SequenceClipDoc); }};
}

inline JournalDocumentKind poolKind()
{
    return {"Clipboard", [] { return ref_ptr<DocumentObject>(new ClipBoardDoc); }};
}

class DocCommandFixture : public cliptest::ClipFixture {
protected:
    void SetUp() override
    {
        ClipFixture::SetUp();
        if (IsSkipped())
            return;
        setCurrentProjectDir(QString());
        registerClipReaders();
        a = ramp("a.wav", 1000);
        b = ramp("b.wav", 2000);
    }

    void TearDown() override
    {
        setCurrentProjectDir(QString());
        ClipFixture::TearDown();
    }

    // Regions a[0,400) b[200,1000) a[500,1000): 1700 frames.
    template <class C = ClipDoc> ref_ptr<C> richClip()
    {
        ref_ptr<C> c(new C);
        c->setTitle(QStringLiteral("Nachrichten"));
        EXPECT_EQ(c->_insertRegion(0, a, 0, 400), 0);
        EXPECT_EQ(c->_insertRegion(1, b, 200, 800), 0);
        EXPECT_EQ(c->_insertRegion(2, a, 500, 500), 0);
        EXPECT_EQ(c->_setRegionXFade(0, 30, 40, 0.7, 0.3, 0.1), 0);
        EXPECT_EQ(c->_setRegionXFade(1, 20, 25, 0.35, 0.5, -0.25), 0);
        EXPECT_EQ(c->_setRegionGain(1, 0.5f), 0);
        EXPECT_EQ(c->_setRegionPitch(1, 0.75f), 0);
        EXPECT_EQ(c->_setRegionReverse(1, true), 0);
        EXPECT_EQ(c->_setFadeinPosition(10), 0);
        EXPECT_EQ(c->_setFadeinLength(50), 0);
        EXPECT_EQ(c->_setFadeinType(2), 0);
        EXPECT_EQ(c->_setFadeoutPosition(5), 0);
        EXPECT_EQ(c->_setFadeoutLength(60), 0);
        EXPECT_EQ(c->_setFadeoutType(6), 0);
        EXPECT_EQ(c->_setFadeoutStretchHor(0.2f), 0);
        EXPECT_EQ(c->setGain(0.9f), 0);
        EXPECT_EQ(c->setPan(-0.3f), 0);
        TextMarkerList *tm = c->TextMarkers().get();
        EXPECT_EQ(tm->_insertMarker(100, QStringLiteral("Anfang")), 0);
        EXPECT_EQ(tm->_insertMarker(300, QStringLiteral("Mitte")), 1);
        EXPECT_EQ(tm->_setMarkerCommand(1, QStringLiteral("90 3C 7F")), 0);
        EXPECT_EQ(tm->_insertMarker(800, QStringLiteral("Ende")), 2);
        VolumeMarkerList *vm = c->VolumeMarkers().get();
        EXPECT_EQ(vm->_insertVolumeMarker(150, 0.5f, 1), 0);
        EXPECT_EQ(vm->_setVolumeMarkerStretchHor(0, 0.25f), 0);
        EXPECT_EQ(vm->_setVolumeMarkerStretchVer(0, -0.5f), 0);
        EXPECT_EQ(vm->_insertVolumeMarker(600, 1.5f, 6), 1);
        PanMarkerList *pm = c->PanMarkers().get();
        EXPECT_EQ(pm->_insertVolumeMarker(200, 1.0f, 0), 0);
        EXPECT_EQ(pm->_insertVolumeMarker(900, 0.4f, 6), 1);
        return c;
    }

    // A pool of n clips without audio, titled "Clip 0" ...
    ref_ptr<ClipBoardDoc> pool(int n)
    {
        ref_ptr<ClipBoardDoc> p(new ClipBoardDoc);
        for (int i = 0; i < n; ++i) {
            ref_ptr<ClipDoc> c(new ClipDoc);
            c->setTitle(QStringLiteral("Clip %1").arg(i));
            EXPECT_EQ(p->insertClip(i, c), 0);
        }
        return p;
    }

    QString journal(const QString &name = QStringLiteral("clip.xml.log")) const { return dir.file(name); }

    QString a;
    QString b;
};

} // namespace doccmdtest
