// The box form: every widget name once, the arranger pane's texts, and a language switch
// that retranslates without touching the states of the pixmap buttons.

#include "box/MTBoxBase.h"

#include "gui/QPixmapButton.h"
#include "gui/QTimeDisplay.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QPushButton>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// Collects the names of all descendants, at any depth, and reports the duplicates together, so one
// run shows the whole list. A lookup by name would otherwise silently return whichever widget
// comes first.
TEST(MTBoxBase, EveryObjectNameIsUniqueAndTheControllersFindTheirWidgets)
{
    MTBoxBase form;
    QSet<QString> seen;
    QStringList twice;
    for (const QWidget *w : form.findChildren<QWidget *>()) {
        // Qt gives its own helper widgets names starting with "qt_", such as scroll area
        // viewports, and these repeat with every widget of that kind.
        if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        if (seen.contains(w->objectName()))
            twice << w->objectName();
        seen.insert(w->objectName());
    }
    EXPECT_TRUE(twice.isEmpty()) << qPrintable(twice.join(QLatin1Char(',')));
    for (const char *name : {"cbSplitter", "trackSplitter", "ArrangerFrame", "MultitackControllerFrame", "tracks",
                             "trackHeads", "timePositionBar", "timeLine", "markerLine", "trackPositionBar", "TrackFrame",
                             "CaptionFrame", "playButton", "stopButton", "loopButton", "recButton", "otoneButton",
                             "trackRecButton", "resetTrackRecord", "resetTrackMute", "resetTrackSolo",
                             "LocatorTimeDisplay", "SelectionTimeDisplay", "TotalTimeDisplay", "speedSlider", "speedEdit",
                             "speedmode", "vuMeterDisplay", "GainSlider", "marginButton", "MasterGainLineEdit",
                             "DockFrame", "clipEditor1", "clipEditor2", "clipSplitter", "ClipboardFrame", "clipBoard"})
        EXPECT_EQ(form.findChildren<QWidget *>(QString::fromLatin1(name)).size(), 1) << name;
    EXPECT_GE(form.width(), 1105);
    EXPECT_GE(form.height(), 556);
    EXPECT_TRUE(form.windowTitle() == QStringLiteral("MultiTrack"));
}

TEST(MTBoxBase, TextsAndALanguageSwitchThatKeepsButtonStates)
{
    MTBoxBase form;
    struct Case {
        QAbstractButton *button;
        const char *text;
        const char *tip;
    };
    // The expected texts are UTF-8 literals and are converted with fromUtf8, because of the
    // umlauts in the tool tips. Buttons that show a pixmap have an empty text.
    for (const Case &c : {Case{form.resetTrackRecord, "R", "Alle Spuraufnahmen ausschalten"},
                          Case{form.resetTrackMute, "M", "Alle Spuren nicht mehr stummschalten"},
                          Case{form.resetTrackSolo, "S", "Alle Spuren Solo ausschalten"},
                          Case{form.marginButton, "-96dB", "Maximalpegel zurücksetzen"},
                          Case{form.otoneButton, "", "O-Ton-Modus aktivieren"},
                          Case{form.recButton, "", "Aufnahmedialog öffnen"},
                          Case{form.trackRecButton, "", "Spurenaufnahme anschalten"}}) {
        EXPECT_EQ(c.button->text(), QString::fromUtf8(c.text)) << c.tip;
        EXPECT_EQ(c.button->toolTip(), QString::fromUtf8(c.tip));
    }
    EXPECT_EQ(form.LocatorTimeDisplay->header(), QStringLiteral("Tonkopf"));
    EXPECT_EQ(form.SelectionTimeDisplay->header(), QStringLiteral("Auswahl"));
    EXPECT_EQ(form.TotalTimeDisplay->header(), QString::fromUtf8("Gesamtlänge"));
    EXPECT_EQ(form.TotalTimeDisplay->time(), QStringLiteral("00:00:00"));
    // The bit test also rules out StrongFocus and WheelFocus, which contain TabFocus.
    EXPECT_FALSE(form.playButton->focusPolicy() & Qt::TabFocus);
    EXPECT_TRUE(form.trackRecButton->isCheckable());
    EXPECT_FALSE(form.resetTrackRecord->isCheckable());

    // States and time are moved away from their initial values first. A retranslation that set up
    // the buttons again or wrote the initial "00:00:00" would otherwise go unnoticed.
    form.playButton->setPixmapState(2);
    form.loopButton->setPixmapState(1);
    form.trackRecButton->setPixmapState(1);
    form.TotalTimeDisplay->setTime(QStringLiteral("00:12:00"));
    QEvent change(QEvent::LanguageChange);
    // sendEvent delivers at once, so the texts are already renewed when the checks run. The test
    // installs no translator, which is why the same German tool tip is expected afterwards.
    QApplication::sendEvent(&form, &change);
    EXPECT_EQ(form.playButton->pixmapState(), 2);
    EXPECT_EQ(form.loopButton->pixmapState(), 1);
    EXPECT_EQ(form.trackRecButton->pixmapState(), 1);
    EXPECT_EQ(form.TotalTimeDisplay->time(), QStringLiteral("00:12:00")) << "a shown time survives";
    EXPECT_EQ(form.resetTrackSolo->toolTip(), QStringLiteral("Alle Spuren Solo ausschalten"));
}

} // namespace
