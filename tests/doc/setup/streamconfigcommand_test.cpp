// The undoable routing change: undo restores the routing of its direction, a journal
// carries it, and repeated changes of one direction merge.

#include "../CommandTestDoc.h"
#include "TestUtil.h"

#include "basic/Globals.h"
#include "doc/command/CommandGroup.h"
#include "doc/setup/setDeviceStreamConfigCommand.h"

#include <gtest/gtest.h>
#include <memory>

using namespace cmdtest;

namespace {

// One stream for routing(). Each set bit of the mask is a channel number, so 3 means channels 0
// and 1, and 12 means channels 2 and 3.
struct StreamSpec {
    const char *name;
    ChannelMask mask;
};

// Builds a routing on a fixed host name. Index -1 appends, so the streams keep the order of the
// list.
std::unique_ptr<DeviceStreamConfig> routing(bool input, const char *device, std::initializer_list<StreamSpec> streams)
{
    auto c = std::make_unique<DeviceStreamConfig>(input);
    c->setDeviceName(device);
    c->setHost("studio-3");
    for (const StreamSpec &s : streams) {
        DeviceIOStream st;
        st.setName(s.name);
        st.setMask(s.mask);
        c->insertStream(-1, st);
    }
    return c;
}

// "device: name=mask, ..." of the installed routing of a direction, or "none".
QString describe(bool input)
{
    const DeviceStreamConfig *c = Globals::AudioConfig().streamConfig(input);
    if (!c)
        return QStringLiteral("none");
    QString text = QString(c->isInput() ? "in " : "out ") + c->Device() + "@" + c->Host() + ":";
    for (int i = 0; i < c->StreamCount(); ++i)
        text += " " + c->Stream(i)->Name() + "=" + QString::number(c->Stream(i)->Mask());
    return text;
}

// Notes the direction of each routing change it is told about and ignores other events, so a test
// can check how many changes were announced and for which side.
class RoutingEvents : public Observer {
public:
    int notify(ObservedSubject *, Event *event) override
    {
        if (auto *e = dynamic_cast<ChangedDeviceIOConfigEvent *>(event))
            directions.push_back(e->isInput());
        return 0;
    }
    std::vector<bool> directions;
};

class StreamConfigCommandTest : public ::testing::Test {
protected:
    // The audio configuration is global and outlives the test, so every test starts from these two
    // known routings and TearDown removes them.
    void SetUp() override
    {
        registerTestCommands();
        // The routing is freed at the end of the statement; the pointer handed over is good only
        // during the call.
        Globals::AudioConfig().setStreamConfig(true, routing(true, "USB Audio", {{"Mikro", 1}}).get());
        Globals::AudioConfig().setStreamConfig(false, routing(false, "USB Audio", {{"Main", 3}}).get());
    }
    void TearDown() override
    {
        // Runs even for tests that never attached. It comes first, so the resets below do not
        // reach the observer, and the fixture can then be destroyed without leaving it attached to
        // the global configuration.
        Globals::AudioConfig().detach(&events);
        Globals::AudioConfig().setStreamConfig(true, nullptr);
        Globals::AudioConfig().setStreamConfig(false, nullptr);
    }
    CommandManager mgr;
    RoutingEvents events;
};

TEST_F(StreamConfigCommandTest, UndoRestoresTheRoutingOfItsDirection)
{
    const QString inputBefore = describe(true);
    const QString outputBefore = describe(false);
    // Attached only after SetUp has installed its routings, so the two events expected below are
    // the change and its undo.
    Globals::AudioConfig().attach(&events);
    auto next = routing(true, "Line 6", {{"Gast", 4}, {"Studio", 3}});
    ASSERT_EQ(mgr.executeCommand(new setDeviceStreamConfigCommand(*next)), 0);
    EXPECT_EQ(describe(true), QStringLiteral("in Line 6@studio-3: Gast=4 Studio=3"));
    ASSERT_EQ(mgr.undo(), 0);
    EXPECT_EQ(describe(true), inputBefore);
    EXPECT_EQ(describe(false), outputBefore);
    EXPECT_EQ(events.directions, (std::vector<bool>{true, true}));
}

TEST_F(StreamConfigCommandTest, UndoWhereNoRoutingWasInstalledRemovesItAgain)
{
    // Undo has to remember that there was no routing at all, which is different from an empty one:
    // the result must be "none".
    Globals::AudioConfig().setStreamConfig(false, nullptr);
    auto next = routing(false, "Line 6", {{"Main", 3}});
    ASSERT_EQ(mgr.executeCommand(new setDeviceStreamConfigCommand(*next)), 0);
    EXPECT_EQ(describe(false), QStringLiteral("out Line 6@studio-3: Main=3"));
    ASSERT_EQ(mgr.undo(), 0);
    EXPECT_EQ(describe(false), QStringLiteral("none"));
    ASSERT_EQ(mgr.redoUser(), 0);
    EXPECT_EQ(describe(false), QStringLiteral("out Line 6@studio-3: Main=3"));
}

TEST_F(StreamConfigCommandTest, ChangesOfOneDirectionMergeOthersDoNot)
{
    const QString inputBefore = describe(true);
    const QString outputBefore = describe(false);
    {
        // The markers for the group's start and end are entries too, so start, merged input,
        // output and end make 4.
        CommandGroup grp(mgr, "Ein- und Ausgänge");
        ASSERT_EQ(grp.execute(new setDeviceStreamConfigCommand(*routing(true, "A", {{"x", 1}}))), 0);
        ASSERT_EQ(grp.execute(new setDeviceStreamConfigCommand(*routing(true, "B", {{"y", 2}}))), 0);
        ASSERT_EQ(grp.execute(new setDeviceStreamConfigCommand(*routing(false, "C", {{"z", 3}}))), 0);
        ASSERT_EQ(grp.end(), 0);
    }
    // The two input changes became one; the output change stayed its own command.
    EXPECT_EQ(mgr.undoCount(), 4);
    EXPECT_EQ(describe(true), QStringLiteral("in B@studio-3: y=2"));
    // One undo takes back the whole group. The merged command returns to the routing before "A",
    // not to "A" itself.
    ASSERT_EQ(mgr.undo(), 0);
    EXPECT_EQ(describe(true), inputBefore);
    EXPECT_EQ(describe(false), outputBefore);
}

TEST_F(StreamConfigCommandTest, JournalCarriesTheWholeRouting)
{
    rmtest::TempDir dir;
    const QString journal = dir.file("arranger.xml.log");
    ref_ptr<Doc> doc = makeDoc(1);
    ASSERT_EQ(mgr.startLogging(journal, doc.get(), false), 0);
    // The name has characters XML must escape. The cast comes before the shift because 40 is too
    // far for a 32-bit int. The journal lists channel numbers, hence 0,40 for this mask.
    auto next = routing(true, "Line <6> & \"Co\"", {{"Gäste", (ChannelMask(1) << 40) | 1}, {"Studio", 12}});
    ASSERT_EQ(mgr.executeCommand(new setDeviceStreamConfigCommand(*next)), 0);
    const QString written = describe(true);
    const QByteArray text = rmtest::readAll(journal);
    EXPECT_TRUE(text.contains("<mask>0,40</mask>")) << text.constData();
    EXPECT_TRUE(text.contains("<mask>2,3</mask>")) << text.constData();

    // A replay in a fresh configuration installs the same routing, streams in order.
    Globals::AudioConfig().setStreamConfig(true, routing(true, "Other", {}).get());
    CommandManager other;
    int r = 1;
    ASSERT_NE(other.replayDocument(journal, docKind(), &r), nullptr) << r;
    EXPECT_EQ(describe(true), written);
    ASSERT_EQ(other.undo(), 0);
    // Undo returns to the routing that was installed when the replay ran, not to the one the first
    // manager had replaced.
    EXPECT_EQ(describe(true), QStringLiteral("in Other@studio-3:"));
}

} // namespace
