// The cutter pane form: its widgets by name and class in form order, the placeholder texts
// and tool tips, the default name, the minimum width of the holding frame with the GUI
// scale, the resize notification, and taking the place of a box's placeholder frames.

#include "basic/gui/guiscale.h"
#include "cutter/ClipPositionBar.h"
#include "cutter/MTClipEdit.h"
#include "cutter/MTClipEditor.h"
#include "gui/QPixmapButton.h"
#include "gui/QTimeDisplay.h"
#include "gui/widgets/AxisLine.h"
#include "gui/widgets/MTSlider.h"
#include "gui/widgets/WheelLineEdit.h"

#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// One row of the expected form: an object name and the class its meta object must report. The
// class name is compared as text, so a base class or a subclass with its own meta object does not
// pass.
struct Named {
    const char *name;
    const char *cls;
};

// The names are looked up one by one, so a renamed or retyped widget fails here with its name in
// the message. A further widget in the form goes unnoticed until it gets a row.
const Named kForm[] = {
    {"Caption", "QFrame"},           {"titleEdit", "WheelLineEdit"},     {"gainSlider", "MTSlider"},
    {"gainEdit", "WheelLineEdit"},   {"panSlider", "MTSlider"},          {"panEdit", "WheelLineEdit"},
    {"maximizeButton", "Q2PixmapButton"}, {"closeButton", "Q2PixmapButton"}, {"ControlFrame", "QFrame"},
    {"playButton", "Q4PixmapButton"}, {"stopButton", "Q2PixmapButton"}, {"loopButton", "Q3PixmapButton"},
    {"DockFrame", "QFrame"},         {"fxRackFrame", "QFrame"},          {"locatorDisplay", "QTimeDisplay"},
    {"totalTimeDisplay", "QTimeDisplay"}, {"realTimeDisplay", "QTimeDisplay"}, {"frame4", "QFrame"},
    {"frame14", "QFrame"},           {"positionBar", "ClipPositionBar"}, {"timeLine", "AxisLine"},
    {"clipEdit", "MTClipEdit"},      {"ampLine", "AxisLine"},
};

} // namespace

TEST(MTClipEditor, WidgetsTextsAndToolTips)
{
    // The frame is declared before the pane, so the pane is destroyed first and takes itself off
    // its parent's child list. The other way round the frame would delete an object that lives on
    // the stack.
    QFrame frame;
    MTClipEditor pane(&frame, "clipEditor1");
    EXPECT_EQ(pane.objectName(), "clipEditor1");
    for (const Named &n : kForm) {
        // findChild searches the whole tree below the pane, so widgets nested inside the inner
        // frames are found too.
        QWidget *w = pane.findChild<QWidget *>(QString::fromLatin1(n.name));
        ASSERT_NE(w, nullptr) << n.name;
        EXPECT_STREQ(w->metaObject()->className(), n.cls) << n.name;
    }
    const QString rulerTip =
        "Rechte Maustaste für Kontextmenü und zum  Selektieren eines Bereichs. Linke Maustaste zum Rollen.";
    EXPECT_EQ(pane.titleEdit->text(), "ClipName");
    EXPECT_EQ(pane.titleEdit->toolTip(), "Clip Titel");
    EXPECT_EQ(pane.gainEdit->text(), "0dB");
    EXPECT_EQ(pane.gainSlider->toolTip(), "Clipverstärkung");
    EXPECT_EQ(pane.panSlider->toolTip(), "Clippanorama");
    EXPECT_EQ(pane.panEdit->text(), "");
    EXPECT_EQ(pane.maximizeButton->toolTip(), "Maximieren");
    EXPECT_EQ(pane.closeButton->toolTip(), "Cutter schliessen");
    EXPECT_EQ(pane.timeLine->toolTip(), rulerTip);
    EXPECT_EQ(pane.ampLine->toolTip(), rulerTip);
    EXPECT_EQ(pane.timeLine->tickFormat(), "%t");
    EXPECT_EQ(pane.ampLine->tickFormat(), "%dB");
    EXPECT_EQ(pane.locatorDisplay->header(), "Tonkopf");
    EXPECT_EQ(pane.totalTimeDisplay->header(), "Gesamtlänge");
    EXPECT_EQ(pane.realTimeDisplay->header(), "Remaining");
    for (QTimeDisplay *d : {pane.locatorDisplay, pane.totalTimeDisplay, pane.realTimeDisplay})
        EXPECT_EQ(d->time(), "00:00:00");
    EXPECT_EQ(pane.clipEdit->focusPolicy(), Qt::ClickFocus);
    EXPECT_EQ(pane.ampLine->channelSpacing(), 5);
    EXPECT_TRUE(pane.ampLine->centeredZoomByDefault());
    ASSERT_NE(pane.dockArea(), nullptr);
    EXPECT_EQ(pane.dockArea()->parentWidget(), pane.DockFrame);
}

TEST(MTClipEditor, DefaultNameAndMinimumWidthWithTheScale)
{
    // The scale outlives the panes, so it is put back at the end for later tests. The checks in
    // the loop are EXPECTs, which do not leave the function and skip that step.
    const float saved = widgetScale();
    for (float scale : {1.0f, 1.5f}) {
        // The scale has to be set before the pane is constructed. At 1.5 the form's share is
        // int(390 * 1.5) = 585 pixels.
        setWidgetScale(scale);
        QFrame frame;
        MTClipEditor pane(&frame);
        EXPECT_EQ(pane.objectName(), "ClipEditor");
        // The form's 390 pixels, or what the pane's rows need where that is more.
        EXPECT_EQ(pane.minimumWidth(), std::max(int(390 * scale), pane.minimumSizeHint().width())) << scale;
        // The pane passes its own minimum on to the frame that holds it, so the frame cannot be
        // made narrower than the pane.
        EXPECT_EQ(frame.minimumWidth(), pane.minimumWidth()) << scale;
    }
    setWidgetScale(saved);
}

TEST(MTClipEditor, EveryResizeIsAnnounced)
{
    MTClipEditor pane(nullptr, "p");
    // With this attribute show() runs as usual but no window appears. The pane has to count as
    // shown, because Qt holds back the resize events of a hidden widget.
    pane.setAttribute(Qt::WA_DontShowOnScreen);
    pane.show();
    // The spy is attached after show(), so a resize that comes with the first showing is not
    // counted. The two sizes below differ from each other, as setting an unchanged size sends no
    // event.
    QSignalSpy spy(&pane, &MTClipEditor::resized);
    pane.resize(600, 300);
    pane.resize(620, 320);
    EXPECT_EQ(spy.count(), 2);
}

TEST(MTClipEditor, TakesThePlaceOfTheBoxPlaceholders)
{
    QWidget box;
    auto *grid = new QGridLayout(&box);
    QFrame *frames[2];
    for (int i = 0; i < 2; ++i) {
        frames[i] = new QFrame(&box);
        auto *l = new QHBoxLayout(frames[i]);
        // This plain widget takes index 0 in the layout, so the placeholder sits at index 1, where
        // the pane is expected later.
        l->addWidget(new QWidget(frames[i]));
        auto *placeholder = new QFrame(frames[i]);
        placeholder->setObjectName(QString("clipEditor%1").arg(i + 1));
        l->addWidget(placeholder);
        grid->addWidget(frames[i], i, 0);
    }
    box.resize(900, 700);
    box.setAttribute(Qt::WA_DontShowOnScreen);
    // The box is shown before the exchange, so the panes join a window that is already visible and
    // laid out.
    box.show();
    for (int i = 0; i < 2; ++i) {
        const QString name = QString("clipEditor%1").arg(i + 1);
        auto *placeholder = frames[i]->findChild<QFrame *>(name);
        MTClipEditor *pane = MTClipEditor::replacePlaceholder(placeholder);
        ASSERT_NE(pane, nullptr);
        EXPECT_EQ(pane->objectName(), name);
        EXPECT_EQ(pane->parentWidget(), frames[i]);
        EXPECT_EQ(frames[i]->layout()->indexOf(pane), 1) << "the placeholder's place in the layout";
        EXPECT_EQ(pane->focusPolicy(), Qt::StrongFocus);
        // Exactly one direct child may carry the name when the call returns. A placeholder that
        // kept its parent and name while waiting for deletion would make it two.
        EXPECT_EQ(frames[i]->findChildren<QWidget *>(name, Qt::FindDirectChildrenOnly).size(), 1);
        EXPECT_GE(frames[i]->minimumWidth(), 390);
    }
    EXPECT_EQ(MTClipEditor::replacePlaceholder(nullptr), nullptr);
    // Lets pending layout and show events run, so that the picture and the widths below come from
    // the finished arrangement.
    QApplication::processEvents();
    const QImage img = box.grab().toImage();
    EXPECT_FALSE(img.isNull());
    img.save(QDir::temp().filePath("cutter_panes.png"));
    for (int i = 0; i < 2; ++i) {
        auto *pane = frames[i]->findChild<MTClipEditor *>();
        ASSERT_NE(pane, nullptr);
        EXPECT_TRUE(pane->isVisible());
        EXPECT_GT(pane->clipEdit->width(), 300);
    }
}
