// Audio routing: streams on channel masks, stream configurations, device queries and the
// German channel names, all against a described set of sound cards.

#include <gtest/gtest.h>

#include "support/TestUtil.h"
#include "basic/AudioConfiguration.h"
#include "basic/AudioDevices.h"
#include "basic/DeviceIOConfig.h"

#include <QMap>
#include <functional>
#include <memory>

#include "basic/xml/XML.h"
#include <vector>

namespace {

struct FakeDevice {
    QString name;
    int inputs = 0;
    int outputs = 0;
    QStringList inputNames;  // non-empty: the driver names its channels
    QStringList outputNames;
    bool loaded = true;      // false: channel names answer "not initialised" until loaded
    int loadedInputs = 0;    // channel counts reported once loaded
};

// Answers device queries from a vector that a test may change midway, and counts driver loads and
// mixer openings so that tests can prove a call was made or left out.
class FakeDevices : public IAudioDeviceInfo {
public:
    std::vector<FakeDevice> devices;
    int loads = 0;
    int mixers = 0;

    // Null for an index outside the list, which the queries below turn into 0, false, an empty
    // name or -971. The pointer holds only until the vector is changed.
    const FakeDevice *dev(int i) const { return i >= 0 && i < int(devices.size()) ? &devices[size_t(i)] : nullptr; }
    int deviceCount() const override { return int(devices.size()); }
    QString deviceName(int i) const override { return dev(i) ? dev(i)->name : QString(); }
    int maxInputChannels(int i) const override { return dev(i) ? dev(i)->inputs : 0; }
    int maxOutputChannels(int i) const override { return dev(i) ? dev(i)->outputs : 0; }
    // An unloaded device also answers true, although its name lists are still empty; otherwise it
    // would look like a card without channel names of its own.
    bool namesChannels(int i) const override
    {
        return dev(i) && (!dev(i)->inputNames.isEmpty() || !dev(i)->outputNames.isEmpty() || !dev(i)->loaded);
    }
    int channelName(int i, int channel, bool input, QString &name) const override
    {
        const FakeDevice *d = dev(i);
        if (!d)
            return -971;
        // This must come before the range check: an unloaded device has no names yet, so channel 0
        // would otherwise give -971 and hide the reason.
        if (!d->loaded)
            return kNotInitialised;
        const QStringList &names = input ? d->inputNames : d->outputNames;
        if (channel < 0 || channel >= names.size())
            return -971;
        name = names.at(channel);
        return 0;
    }
    // Unlike the queries, this needs a valid index. Names are appended, so one load with
    // loadedInputs 2 gives "Mic 1" and "Mic 2"; the outputs stay as they were.
    int loadDeviceInfo(int i) override
    {
        ++loads;
        FakeDevice &d = devices[size_t(i)];
        d.loaded = true;
        d.inputs = d.loadedInputs;
        for (int c = 0; c < d.inputs; ++c)
            d.inputNames << QStringLiteral("Mic %1").arg(c + 1);
        return 0;
    }
    bool openMixer(int, bool) override
    {
        ++mixers;
        return true;
    }
};

// The values are indices into the list built in SetUp, so both must keep the same order.
enum Dev { STEREO, FIVE, MONO, NAMED, SAME_NAMES, UNLOADED };

class Routing : public ::testing::Test {
protected:
    void SetUp() override
    {
        fake.devices = {
            {"Stereo Card", 2, 2, {}, {}},
            {"Five", 5, 5, {}, {}},
            {"Mono Mic", 1, 1, {}, {}},
            {"ASIO Box", 3, 2, {"In 1", "In 2", "In 3"}, {"Analog 1", "Analog 2"}},
            {"Line Box", 2, 2, {"Line", "line"}, {"Out", "Out Extra"}},
            {"Late Driver", 0, 0, {}, {}, false, 2},
        };
        // Only a pointer to the fixture's member is registered, so TearDown has to clear it before
        // the fixture goes away.
        setAudioDeviceInfo(&fake);
    }
    void TearDown() override { setAudioDeviceInfo(nullptr); }

    FakeDevices fake;
};

// Counts the events of one subject by kind.
class Recorder : public Observer {
public:
    // Attaches for the length of its own life. The subject must outlive it, so declare the
    // recorder after the subject.
    explicit Recorder(ObservedSubject &s) : _s(s) { _s.attach(this); }
    ~Recorder() { _s.detach(this); }
    int notify(ObservedSubject *, Event *e) override
    {
        // Kept as addresses only: the subject deletes an event after notifying, so these pointers
        // must not be followed later.
        events.push_back(e);
        if (dynamic_cast<DeviceIOStreamChangedEvent *>(e))
            ++streamChanged;
        else if (dynamic_cast<DeviceStreamConfigChangedEvent *>(e))
            ++configChanged;
        else if (auto *c = dynamic_cast<ChildChangedEvent *>(e)) {
            ++childChanged;
            // A child event inside a child event means the change came from two levels down, such
            // as a stream reported through its stream configuration to the DeviceIOConfig.
            if (dynamic_cast<ChildChangedEvent *>(c->childEvent()))
                ++nestedChildChanged;
        } else if (auto *io = dynamic_cast<ChangedDeviceIOConfigEvent *>(e)) {
            ioChanged.push_back(io->isInput());
        }
        // A test sets this to a negative value to play a failing observer.
        return result;
    }
    std::vector<Event *> events;
    int streamChanged = 0, configChanged = 0, childChanged = 0, nestedChildChanged = 0;
    std::vector<bool> ioChanged;
    int result = 0;

private:
    ObservedSubject &_s;
};

} // namespace

TEST(DeviceIOStream, ChannelsFollowTheMaskAndOnlyChangesNotify)
{
    DeviceIOStream s;
    EXPECT_EQ(s.FirstChannel(), 0);
    EXPECT_EQ(s.ChannelCount(), 0);
    Recorder rec(s);

    // Given a new stream, when it is set to what it already is, then nobody hears of it.
    EXPECT_EQ(s.setMask(0), 0);
    EXPECT_EQ(rec.streamChanged, 0);

    // Channel 2 as a pair sets bits 2 and 3, which is 0b1100 or 0xC.
    s.setChannels(2, true);
    EXPECT_EQ(s.Mask(), ChannelMask(0xC));
    EXPECT_EQ(s.FirstChannel(), 2);
    EXPECT_EQ(s.ChannelCount(), 2);
    EXPECT_EQ(rec.streamChanged, 1);

    // Neither call changes a value: the channels are the same and the name was empty from the
    // start, so the count stays at 1.
    s.setChannels(2, true);
    s.setName(QString());
    EXPECT_EQ(rec.streamChanged, 1);

    s.setMask(0x10);
    EXPECT_EQ(s.FirstChannel(), 4);
    EXPECT_EQ(s.ChannelCount(), 1);
    EXPECT_EQ(rec.streamChanged, 2);

    // A stream that loses its channels points past the last possible channel.
    s.setMask(0);
    EXPECT_EQ(s.FirstChannel(), 64);
    EXPECT_EQ(s.ChannelCount(), 0);

    s.setChannels(63, true); // the second channel would not fit in the mask
    // The cast comes before the shift because shifting a plain int by 63 is undefined.
    EXPECT_EQ(s.Mask(), ChannelMask(1) << 63);
    // Valid first channels are 0 to 63. Outside that range the call answers -971 and leaves the
    // mask alone, as the last check shows.
    EXPECT_EQ(s.setChannels(64, false), -971);
    EXPECT_EQ(s.setChannels(-1, false), -971);
    EXPECT_EQ(s.Mask(), ChannelMask(1) << 63);
}

TEST(DeviceIOStream, MaskReadersIgnoreChannelsTheDeviceLacks)
{
    DeviceIOStream s;
    s.setMask(0b1100'0000'0011); // channels 0, 1, 10, 11
    EXPECT_EQ(s.Mask(), ChannelMask(0b1100'0000'0011)) << "the stored mask stays as it is";
    EXPECT_EQ(s.Mask(2), ChannelMask(0b11));
    EXPECT_EQ(s.ChannelCount(2), 2);
    // The argument is the device's channel count. With 11 the channels 0 to 10 remain, so 0, 1 and
    // 10 count and 11 drops out.
    EXPECT_EQ(s.ChannelCount(11), 3);
    EXPECT_EQ(s.ChannelCount(64), 4);
    EXPECT_EQ(s.ChannelCount(0), 0);
}

TEST_F(Routing, ChannelNameTable)
{
    struct Case {
        int device;
        bool input;
        // Bits that can be combined: 1 lists single channels, 2 lists pairs, 4 adds the last
        // channel of an odd count that has no partner. With 1 and 4 together that channel still
        // appears once.
        int flags;
        // Counted from 0, while the names count from 1. When pairs are asked for, an odd start
        // moves down by one: 3 becomes 2, so the list begins with "Kanal 3".
        int first;
        // -1 means up to the last channel; a count past the end, such as 10 from channel 4 of 5,
        // is cut to what the device has.
        int count;
        QStringList expected;
    };
    // A card without names of its own gets "Links" and "Rechts" for two channels and "Kanal n"
    // otherwise. Driver names of a pair are merged on their common start, "In 1" and "In 2" to "In
    // 1+2". Names that differ only in case get L, R and Stereo, and "Out" with "Out Extra" is
    // joined in full. Unknown devices give an empty list.
    const Case cases[] = {
        {STEREO, true, 1 | 2, 0, -1, {"Links", "Rechts", "Links+Rechts"}},
        {STEREO, false, 2, 0, -1, {"Links+Rechts"}},
        {FIVE, true, 2 | 4, 0, -1, {"Kanal 1+2", "Kanal 3+4", "Kanal 5"}},
        {FIVE, true, 1, 0, -1, {"Kanal 1", "Kanal 2", "Kanal 3", "Kanal 4", "Kanal 5"}},
        {FIVE, true, 2, 0, -1, {"Kanal 1+2", "Kanal 3+4"}},
        {FIVE, true, 1 | 2, 3, 2, {"Kanal 3", "Kanal 4", "Kanal 3+4"}}, // starts at the even channel below
        {FIVE, true, 1, 4, 10, {"Kanal 5"}},
        {MONO, true, 1 | 4, 0, -1, {"Kanal 1"}},
        {MONO, false, 2, 0, -1, {}},
        {NAMED, true, 1 | 2 | 4, 0, -1, {"In 1", "In 2", "In 1+2", "In 3"}},
        {NAMED, true, 2, 0, -1, {"In 1+2"}},
        {NAMED, false, 2, 0, -1, {"Analog 1+2"}},
        {SAME_NAMES, true, 1 | 2, 0, -1, {"Line L", "Line R", "Line Stereo"}},
        {SAME_NAMES, false, 2, 0, -1, {"Out+Out Extra"}},
        {-1, true, 1, 0, -1, {}},
        {99, true, 1, 0, -1, {}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(channelNames(c.device, c.input, c.flags, c.first, c.count), c.expected)
            << "device " << c.device << " flags " << c.flags << " first " << c.first;
    }
}

TEST_F(Routing, ChannelNameOfMask)
{
    struct Case {
        int device;
        ChannelMask mask;
        QString expected;
    };
    // A two-channel mask has a name only if it starts on an even bit: 0b1100 is bits 2 and 3,
    // "Kanal 3+4", while 0b0110 straddles two pairs. Bits beyond the card's channel count are
    // dropped first, so bit 40 alone leaves nothing to name.
    const Case cases[] = {
        {STEREO, 0b11, "Links+Rechts"},
        {STEREO, 0b10, "Rechts"},
        {FIVE, 0b1100, "Kanal 3+4"},
        {FIVE, 0b1000, "Kanal 4"},
        {FIVE, 0b0110, QString()}, // a pair across two pairs has no name
        {NAMED, 0b100, "In 3"},
        // Channels 5 and 6 do not exist on the five-channel card: only channel 5 counts.
        {FIVE, 0b11'0000, "Kanal 5"},
        {FIVE, ChannelMask(1) << 40, QString()},
        {STEREO, 0, QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(channelNameOfMask(c.device, true, c.mask), c.expected) << "mask " << c.mask;
}

TEST_F(Routing, DevicesNeedTwoChannelsInTheirDirection)
{
    EXPECT_EQ(findInputDevice("Five"), FIVE);
    EXPECT_EQ(findOutputDevice("Stereo Card"), STEREO);
    // The mono card has one channel each way, one short of the minimum, so it is neither found by
    // name nor given a name below.
    EXPECT_EQ(findInputDevice("Mono Mic"), -1);
    EXPECT_EQ(findOutputDevice("Mono Mic"), -1);
    EXPECT_EQ(findInputDevice("five"), -1) << "names match exactly";
    EXPECT_EQ(inputDeviceName(MONO), QString());
    EXPECT_EQ(outputDeviceName(MONO), QString());
    EXPECT_EQ(inputDeviceName(FIVE), "Five");
    EXPECT_EQ(inputDeviceName(42), QString());
    EXPECT_EQ(inputChannelCount(-1), 0);
    EXPECT_EQ(outputChannelCount(42), 0);

    // The same card serves as output as long as it has output channels; with none left the answer
    // is -1, as for an invalid index.
    EXPECT_EQ(pairedOutputDevice(FIVE), FIVE);
    fake.devices[FIVE].outputs = 0;
    EXPECT_EQ(pairedOutputDevice(FIVE), -1);
    EXPECT_EQ(pairedOutputDevice(-1), -1);
}

TEST_F(Routing, DriverInformationIsLoadedBeforeChannelsAreCounted)
{
    // The card reports 0 inputs until its driver is loaded, so the first count must trigger the
    // load to arrive at 2. The name query afterwards finds it loaded, and loads stays at 1.
    EXPECT_EQ(inputChannelCount(UNLOADED), 2);
    EXPECT_EQ(fake.loads, 1);
    EXPECT_EQ(channelNames(UNLOADED, true, 2), QStringList{"Mic 1+2"});
    EXPECT_EQ(fake.loads, 1);
}

TEST_F(Routing, MixerOpensOnlyForADevice)
{
    // A negative index is turned away before the device layer is asked, which the unchanged mixer
    // count proves.
    EXPECT_FALSE(openDeviceMixer(-1, true));
    EXPECT_EQ(fake.mixers, 0);
    EXPECT_TRUE(openDeviceMixer(STEREO, true));
    EXPECT_EQ(fake.mixers, 1);
}

TEST(DeviceNameMatchScore, Table)
{
    struct Case {
        const char *a;
        const char *b;
        int score;
    };
    // Names equal apart from spacing score a flat 10000. Otherwise each shared word, in whatever
    // order, brings 10000 and each unmatched word of the longer list costs 1: "Line In 1" and
    // "Line In 2" share two words and leave one, so 19999. Underscore, minus and plus separate
    // words like blanks do. So two shared words outscore an exact match, which callers picking the
    // best name must allow for.
    const Case cases[] = {
        {"USB  Audio", " USB Audio ", 10000},
        {"USB Audio Out", "Out USB Audio", 30000},
        {"Line In 1", "Line In 2", 20000 - 1},
        {"Line_In-1", "Line In+1", 30000},
        {"Analog", "Analog 1+2", 10000 - 2},   // the longer list is counted
        {"Analog 1+2", "Analog", 10000 - 2},
        {"line", "Line", -1},                  // words compare with case
        {"", "", 10000},
        {"Mic", "", -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(deviceNameMatchScore(c.a, c.b), c.score) << c.a << " / " << c.b;
}

TEST_F(Routing, ConfigurationPassesStreamChangesOn)
{
    DeviceIOConfig io;
    Recorder ioRec(io);
    DeviceStreamConfig &in = io.InputConfig();
    Recorder rec(in);
    EXPECT_TRUE(in.isInput());
    EXPECT_FALSE(io.OutputConfig().isInput());

    DeviceIOStream s;
    s.setName("Mic");
    s.setChannels(0, false);
    // Index -1 appends.
    ASSERT_TRUE(in.insertStream(-1, s));
    ASSERT_EQ(in.StreamCount(), 1);
    EXPECT_NE(in.Stream(0), &s) << "the configuration holds a copy";

    // The event climbs from the stream to its configuration and on to the DeviceIOConfig, gaining
    // one wrapper at each level.
    in.Stream(0)->setName("Sprecher");
    EXPECT_EQ(rec.childChanged, 1);
    EXPECT_EQ(ioRec.nestedChildChanged, 1);

    // A failing observer of the configuration reaches the stream's setter.
    rec.result = -1;
    // The recorder's -1 becomes -946 in the subject's notification and is handed back through the
    // levels to the caller of setName.
    EXPECT_EQ(in.Stream(0)->setName("Gast"), -946);
}

TEST_F(Routing, InsertRemoveAndLookUp)
{
    DeviceStreamConfig c(false);
    DeviceIOStream a, b;
    a.setName("A");
    b.setName("B");
    EXPECT_TRUE(c.insertStream(0, a));
    EXPECT_TRUE(c.insertStream(c.StreamCount(), b)) << "the index just past the end appends";
    EXPECT_FALSE(c.insertStream(c.StreamCount() + 1, b));
    // The same source goes in twice, as two separate copies, giving B, A, B. That makes the lookup
    // by name below ambiguous, and the first match wins.
    EXPECT_TRUE(c.insertStream(0, b));
    EXPECT_EQ(c.streamNames(), (QStringList{"B", "A", "B"}));
    EXPECT_EQ(c.streamByName("B"), c.Stream(0));
    EXPECT_EQ(c.streamByName("C"), nullptr);
    EXPECT_EQ(c.streamName(3), QString());
    EXPECT_EQ(c.streamName(-1), QString());

    // Kept to compare addresses after the removal, not to be followed.
    DeviceIOStream *removed = c.Stream(0);
    Recorder rec(c);
    EXPECT_FALSE(c.removeStream(3));
    EXPECT_TRUE(c.removeStream(0));
    EXPECT_EQ(c.streamNames(), (QStringList{"A", "B"}));
    EXPECT_NE(c.Stream(0), removed);
    // The former stream 1 has moved to index 0 and must still be observed by the configuration.
    c.Stream(0)->setName("A2");
    EXPECT_EQ(rec.childChanged, 1);
}

TEST_F(Routing, AssignLeavesExactCopies)
{
    // The two differ in direction on purpose: assign takes over the direction as well as the
    // device, host and streams.
    DeviceStreamConfig from(true), to(false);
    from.setDeviceName("Five");
    from.setHost("studio1");
    for (int i = 0; i < 2; ++i) {
        DeviceIOStream s;
        s.setName(QString("S%1").arg(i));
        s.setChannels(2 * i, true);
        from.insertStream(-1, s);
    }
    // Three streams against two in the source, so assign has to shrink the list as well as
    // overwrite it.
    for (int i = 0; i < 3; ++i)
        to.insertStream(-1, DeviceIOStream());

    Recorder rec(to);
    to.assign(from);
    EXPECT_TRUE(to.isInput());
    EXPECT_EQ(to.Device(), "Five");
    EXPECT_EQ(to.Host(), "studio1");
    ASSERT_EQ(to.StreamCount(), 2);
    EXPECT_EQ(to.Stream(1)->Name(), "S1");
    EXPECT_EQ(to.Stream(1)->Mask(), ChannelMask(0b1100));
    EXPECT_NE(to.Stream(1), from.Stream(1));
    // The number of events for a real change is left open; only the assign without changes below
    // is fixed at exactly one.
    EXPECT_GE(rec.configChanged, 1);

    // An assign that changes nothing still tells the observers once.
    Recorder again(to);
    to.assign(from);
    EXPECT_EQ(again.configChanged, 1);

    // The old streams are no longer observed: changing the copies reaches only `to`.
    Recorder fromRec(from);
    to.Stream(0)->setName("x");
    EXPECT_EQ(fromRec.childChanged, 0);
}

TEST_F(Routing, ResetStreamsRoutesEveryPair)
{
    // The caller owns the returned object. An invalid device index gives null instead, as checked
    // below.
    std::unique_ptr<DeviceStreamConfig> c(DeviceStreamConfig::createStreamConfigForDevice(true, FIVE));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->Device(), "Five");
    EXPECT_EQ(c->streamNames(), (QStringList{"Kanal 1+2", "Kanal 3+4", "Kanal 5"}));
    EXPECT_EQ(c->Stream(2)->Mask(), ChannelMask(0b11'0000)) << "the odd last channel is routed as a pair";
    // The half that the device lacks is not used.
    EXPECT_EQ(c->maxChannel(), 4);
    EXPECT_EQ(c->streamChannelNames(), (QStringList{"Kanal 1+2", "Kanal 3+4", "Kanal 5"}));

    EXPECT_EQ(DeviceStreamConfig::createStreamConfigForDevice(false, -1), nullptr);

    // Existing streams stay in front.
    DeviceStreamConfig out(false);
    DeviceIOStream keep;
    keep.setName("Keep");
    out.insertStream(-1, keep);
    // The new streams are added behind the existing ones, so a caller wanting only the defaults
    // has to start with an empty configuration.
    EXPECT_TRUE(out.resetStreams(STEREO));
    EXPECT_EQ(out.streamNames(), (QStringList{"Keep", "Links+Rechts"}));
}

TEST_F(Routing, ResetStreamsCutsTheDeviceNameFromChannelNames)
{
    // With the device name in front of each channel name, the stream names must lose "ASIO Box "
    // both for the pair and for the single last channel.
    fake.devices[NAMED].inputNames = QStringList{"ASIO Box In 1", "ASIO Box In 2", "ASIO Box In 3"};
    DeviceStreamConfig c(true);
    c.resetStreams(NAMED);
    EXPECT_EQ(c.streamNames(), (QStringList{"In 1+2", "In 3"}));
}

TEST_F(Routing, SetDeviceMovesStreamsThatDoNotFit)
{
    DeviceStreamConfig c(false);
    // Two pairs on even channels, one pair across the boundary and one single channel, to cover
    // streams that stay and streams that move.
    const struct {
        int first;
        bool stereo;
    } streams[] = {{0, true}, {2, true}, {1, true}, {4, false}};
    for (auto s : streams) {
        DeviceIOStream st;
        st.setChannels(s.first, s.stereo);
        c.insertStream(-1, st);
    }
    Recorder rec(c);
    c.setDevice(STEREO);
    EXPECT_EQ(c.Device(), "Stereo Card");
    EXPECT_FALSE(c.Host().isEmpty());
    // Last channel indices 1, 3, 2, 4 against a count of 2: only those above 2 move.
    EXPECT_EQ(c.Stream(0)->Mask(), ChannelMask(0b11));
    // Moved to the start as a pair; the single stream 3 likewise becomes channel 0 alone, so a
    // move keeps the stream's width.
    EXPECT_EQ(c.Stream(1)->Mask(), ChannelMask(0b11));
    EXPECT_EQ(c.Stream(2)->Mask(), ChannelMask(0b110));
    EXPECT_EQ(c.Stream(3)->Mask(), ChannelMask(0b1));
    EXPECT_GE(rec.configChanged, 1);
    // Only streams 1 and 3 changed their masks, and an unchanged mask sends nothing.
    EXPECT_EQ(rec.childChanged, 2);
    // Stream 2 keeps bits 1 and 2, but the card has only channels 0 and 1, so the result is 1.
    EXPECT_EQ(c.maxChannel(), 1);
}

TEST_F(Routing, BestChannelNameForAPresetStream)
{
    DeviceStreamConfig c(true);
    c.setDeviceName("ASIO Box");
    int index = -1;
    // List: In 1, In 2, In 1+2, In 3. A name equal to an entry takes it, even where the
    // word score of a longer entry is higher ("In 1" shares two words with "In 1+2").
    EXPECT_EQ(c.bestChannelName("In 1", index), "In 1");
    EXPECT_EQ(index, 0);
    // Extra blanks do not spoil the exact match.
    EXPECT_EQ(c.bestChannelName(" In  1+2", index), "In 1+2");
    EXPECT_EQ(index, 2);
    EXPECT_EQ(c.bestChannelName("In 3", index), "In 3");
    EXPECT_EQ(index, 3);
    // Otherwise the best word score: "Mic In 3" shares "In" and "3" with "In 3" only.
    EXPECT_EQ(c.bestChannelName("Mic In 3", index), "In 3");
    EXPECT_EQ(index, 3);
    // Nothing matches: the first entry.
    EXPECT_EQ(c.bestChannelName("Studio", index), "In 1");
    EXPECT_EQ(index, 0);

    DeviceStreamConfig none(true);
    none.setDeviceName("gone");
    // An unknown device has no channel list to fall back on, so the name is empty and the index is
    // set to 0.
    EXPECT_EQ(none.bestChannelName("In 1", index), QString());
    EXPECT_EQ(index, 0);
    EXPECT_EQ(none.streamChannelNames(), QStringList());
}

TEST_F(Routing, AudioConfigurationInstallsCopies)
{
    AudioConfiguration ac;
    Recorder rec(ac);
    EXPECT_EQ(ac.inputStreamConfig(), nullptr);

    DeviceStreamConfig given(true);
    given.setDeviceName("Five");
    DeviceIOStream s;
    s.setName("Sprecher");
    given.insertStream(-1, s);

    ac.setStreamConfig(true, &given);
    DeviceStreamConfig *held = ac.inputStreamConfig();
    ASSERT_NE(held, nullptr);
    // The configuration holds its own copy, so the test's local object may change or go away
    // without touching it.
    EXPECT_NE(held, &given);
    EXPECT_EQ(held->Device(), "Five");
    EXPECT_EQ(held->streamNames(), QStringList{"Sprecher"});
    EXPECT_EQ(ac.outputStreamConfig(), nullptr);
    EXPECT_EQ(rec.ioChanged, std::vector<bool>{true});

    // The object already held: nothing to do, nothing sent.
    ac.setStreamConfig(true, held);
    EXPECT_EQ(rec.ioChanged.size(), 1u);

    // A second copy goes into the same object.
    given.setDeviceName("Stereo Card");
    ac.setStreamConfig(true, &given);
    // Reusing the object keeps pointers to it valid across a second setStreamConfig; the content
    // changes, the address does not.
    EXPECT_EQ(ac.inputStreamConfig(), held);
    EXPECT_EQ(held->Device(), "Stereo Card");

    ac.setStreamConfig(true, nullptr);
    EXPECT_EQ(ac.inputStreamConfig(), nullptr);
    // One event each for installing, replacing and removing, with true marking the input side.
    EXPECT_EQ(rec.ioChanged, (std::vector<bool>{true, true, true}));

    // An empty slot already "holds" null.
    ac.setStreamConfig(false, nullptr);
    EXPECT_EQ(rec.ioChanged.size(), 3u);
}

TEST(ChannelMaskText, Table)
{
    struct Case {
        const char *text;
        ChannelMask mask;
        const char *written;
    };
    // The written form lists channels in rising order, so "3,1" comes back as "1,3". A piece that
    // is no number ends the reading but keeps the bits found so far, while an out-of-range number
    // is merely skipped.
    const Case cases[] = {
        {"2,3", 0b1100, "2,3"},
        {"", 0, ""},
        {"0,2,63", (ChannelMask(1) << 63) | 0b101, "0,2,63"},
        {"3,1", 0b1010, "1,3"},
        {"1,x,3", 0b10, "1"},    // reading stops at the first piece that is no number
        {"64,-1,5", 0b10'0000, "5"}, // out-of-range channels set nothing, reading goes on
        {"x,1", 0, ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(textToChannelMask(c.text), c.mask) << c.text;
        EXPECT_EQ(channelMaskToText(c.mask), c.written) << c.text;
    }
}

namespace {

// Wraps the elements written by content in an IOConfig root. The callback must close what it
// opens, and the stream is closed before returning so that the caller can read the whole file.
QString writeConfigFile(const QString &path, const std::function<void(XML::Output &)> &content)
{
    XML::FileOutputStream stream(path, false);
    XML::Output out(stream);
    out.BeginDocument("1.0", "UTF-8", true);
    out.BeginElement("IOConfig");
    content(out);
    out.EndElement();
    out.EndDocument();
    stream.close();
    return path;
}

} // namespace

TEST_F(Routing, StreamConfigurationFileRoundTrip)
{
    rmtest::TempDir tmp;
    DeviceIOConfig io;
    // Markup characters and quotes in the name show whether the text is escaped on writing and
    // restored on reading.
    io.InputConfig().setDeviceName("Karte <1> & \"2\"");
    io.InputConfig().setHost("studio-1");
    // An ordinary pair, an empty mask, and a mask using both the lowest and the highest bit.
    const struct {
        const char *name;
        ChannelMask mask;
    } streams[] = {{"Sprecher", 0b1100}, {"Leer", 0}, {"Weit", (ChannelMask(1) << 63) | 1}};
    for (auto s : streams) {
        DeviceIOStream st;
        st.setName(s.name);
        st.setMask(s.mask);
        io.InputConfig().insertStream(-1, st);
    }
    io.OutputConfig().setDeviceName("Five");

    const QString path = writeConfigFile(tmp.file("preset.io"), [&io](XML::Output &out) { io.write(out); });
    if (rmtest::haveTool("xmllint"))
        EXPECT_EQ(rmtest::xmllintErrors(path), QString());
    const QString text = QString::fromUtf8(rmtest::readAll(path));
    EXPECT_TRUE(text.contains("<mask>2,3</mask>")) << text.toStdString();
    EXPECT_TRUE(text.contains("<input>1</input>"));

    DeviceIOConfig back;
    XML::FileInputStream in(path);
    XML::Input input(in);
    // The handler's name must match the root element from writeConfigFile; the last argument is
    // the object that read fills.
    input.Process({XML::Handler("IOConfig", &DeviceIOConfig::read, &back)});

    const DeviceStreamConfig &c = back.InputConfig();
    EXPECT_TRUE(c.isInput());
    EXPECT_EQ(c.Device(), "Karte <1> & \"2\"");
    EXPECT_EQ(c.Host(), "studio-1");
    ASSERT_EQ(c.StreamCount(), 3);
    EXPECT_EQ(c.Stream(0)->Name(), "Sprecher");
    EXPECT_EQ(c.Stream(0)->FirstChannel(), 2);
    EXPECT_EQ(c.Stream(0)->ChannelCount(), 2);
    // The empty mask reads back as a new stream's values.
    EXPECT_EQ(c.Stream(1)->ChannelCount(), 0);
    // The result is 0, not the 64 of a stream that lost its channels: setting an empty mask on a
    // new stream changes nothing.
    EXPECT_EQ(c.Stream(1)->FirstChannel(), 0);
    EXPECT_EQ(c.Stream(2)->Mask(), (ChannelMask(1) << 63) | 1);
    // The direction survives the reading, and an output side without streams stays empty.
    EXPECT_FALSE(back.OutputConfig().isInput());
    EXPECT_EQ(back.OutputConfig().Device(), "Five");
    EXPECT_EQ(back.OutputConfig().StreamCount(), 0);
}
