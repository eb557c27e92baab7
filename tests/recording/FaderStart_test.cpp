// The fader-start box on a pseudo-terminal pair: a responder thread on the master side plays
// the box, the code under test opens the slave side as its serial port.

#include "recording/FaderStart.h"
#include "recording/FaderStartSearch.h"

#include "FakeFaderBox.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

using rmtest::FakeBox;

TEST(FaderStart, OpensTheBoxThatIdentifiesAndSetsItUp)
{
    FakeBox box;
    ASSERT_FALSE(box.name().isEmpty());
    FaderStart fader;
    fader.setByteTimeout(200);
    fader.setPorts({box.name()});
    ASSERT_TRUE(fader.open());
    EXPECT_EQ(fader.portName(), box.name());
    EXPECT_EQ(fader.lastInputs(), 0xFF);
    const std::vector<uint8_t> expected = {0x80, 0xC0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xFD};
    EXPECT_EQ(box.received(), expected);
}

TEST(FaderStart, RejectsAWrongIdentificationAndTriesTheNextPort)
{
    FakeBox wrong("QBOY");
    FakeBox right;
    FaderStart fader;
    fader.setByteTimeout(200);
    fader.setPorts({"/dev/reelmonarch-no-such-port", wrong.name(), "/dev/null", right.name()});
    ASSERT_TRUE(fader.open());
    EXPECT_EQ(fader.portName(), right.name());

    FaderStart none;
    none.setByteTimeout(100);
    none.setPorts({wrong.name(), "/dev/null"});
    EXPECT_FALSE(none.open());
    EXPECT_FALSE(none.isOpen());
}

TEST(FaderStart, ReportsEveryChangedInputInAscendingOrder)
{
    FakeBox box;
    FaderStart fader;
    fader.setByteTimeout(200);
    fader.setPorts({box.name()});
    ASSERT_TRUE(fader.open());
    QSignalSpy spy(&fader, &FaderStart::portChanged);

    fader.timer();
    EXPECT_EQ(spy.count(), 0) << "nothing changed";

    box.setInputs(0xBF); // input 6 goes 1 -> 0: active
    fader.timer();
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy[0][0].toInt(), 6);
    EXPECT_EQ(spy[0][1].toInt(), 1);

    box.setInputs(0xFF);
    fader.timer();
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy[1][0].toInt(), 6);
    EXPECT_EQ(spy[1][1].toInt(), 0);

    spy.clear();
    box.setInputs(0x7A); // inputs 0, 2 and 7 become active
    fader.timer();
    ASSERT_EQ(spy.count(), 3);
    EXPECT_EQ(spy[0][0].toInt(), 0);
    EXPECT_EQ(spy[1][0].toInt(), 2);
    EXPECT_EQ(spy[2][0].toInt(), 7);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(spy[i][1].toInt(), 1);
}

TEST(FaderStart, LampIsWrittenOnlyOnAChange)
{
    FakeBox box;
    FaderStart fader;
    fader.setByteTimeout(200);
    fader.setPorts({box.name()});
    ASSERT_TRUE(fader.open());
    box.clearReceived();
    fader.setLamp(true);
    fader.setLamp(true);
    fader.setLamp(false);
    fader.setLamp(false);
    // The box's reader sees the bytes a moment later.
    for (int i = 0; i < 50 && box.received().size() < 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(box.received(), (std::vector<uint8_t>{0xD0, 0xC0}));
    // Without a port the state is kept, nothing is written.
    FaderStart closed;
    closed.setLamp(true);
    EXPECT_TRUE(closed.lamp());
}

TEST(FaderStart, ABoxThatStopsAnsweringIsGivenUpAfterThreePolls)
{
    FakeBox box;
    FaderStart fader;
    fader.setByteTimeout(100);
    fader.setPorts({box.name()});
    ASSERT_TRUE(fader.open());
    box.setAnswering(false);
    fader.timer();
    fader.timer();
    EXPECT_TRUE(fader.isOpen()) << "two missed polls are still a box";
    fader.timer();
    EXPECT_FALSE(fader.isOpen());
    box.clearReceived();
    fader.timer();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(box.received().empty()) << "no more polls once given up";
    // open() finds it again once it answers.
    box.setAnswering(true);
    EXPECT_TRUE(fader.open());
}

// The search at start-up names the first port that answers as the box, on a thread of its
// own, and says so on the caller's thread once it is done; called off, it says nothing.
TEST(FaderStart, TheSearchNamesThePortThatAnswersOnTheCallersThread)
{
    FakeBox silent;
    silent.setAnswering(false);
    FakeBox wrong("QBOY");
    FakeBox right;
    struct Case {
        const char *what;
        QStringList ports;
        QString expected;
    };
    const Case cases[] = {
        {"a silent port before the box", {silent.name(), right.name()}, right.name()},
        {"a missing port before the box", {"/dev/reelmonarch-no-such-port", right.name()}, right.name()},
        {"no box at all", {wrong.name(), silent.name(), "/dev/null"}, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FaderStartSearch search(c.ports, 200);
        QSignalSpy spy(&search, &FaderStartSearch::found);
        EXPECT_FALSE(search.finished());
        while (spy.isEmpty())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_TRUE(search.finished());
        EXPECT_EQ(spy[0][0].toString(), c.expected);
    }
    {
        auto search = std::make_unique<FaderStartSearch>(QStringList{silent.name(), right.name()}, 1000);
        QSignalSpy spy(search.get(), &FaderStartSearch::found);
        search.reset(); // called off while it waits on the silent port
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_TRUE(spy.isEmpty());
    }
}

TEST(FaderStart, PortsSetting)
{
    EXPECT_EQ(FaderStart::portsFromSetting(" /dev/ttyS0, ,/dev/ttyUSB0,"),
              QStringList({"/dev/ttyS0", "/dev/ttyUSB0"}));
    EXPECT_EQ(FaderStart().ports(),
              QStringList({"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyUSB0"}));
}

} // namespace
