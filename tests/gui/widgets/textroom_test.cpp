// The room fields and containers give their texts: a field as wide as fieldWidthFor shows
// its longest text whole and a pixel less does not; a container held at a form width grows
// when its contents need more and falls back when they need less, and settles without
// asking for layout round after round.

#include "gui/widgets/TextRoom.h"

#include "TextFit.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

void settleLayouts()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// Counts the layout requests a widget receives.
class LayoutRequests : public QObject {
public:
    explicit LayoutRequests(QWidget *w) { w->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::LayoutRequest)
            ++count;
        return false;
    }
    int count = 0;
};

TEST(TextRoom, AFieldAsWideAsAskedShowsItsLongestTextAndOnePixelLessCutsIt)
{
    const QStringList texts = {QStringLiteral("-100.0"), QStringLiteral("+100.0"), QStringLiteral("0.0")};
    for (bool frame : {true, false}) {
        SCOPED_TRACE(frame);
        QWidget window;
        auto *field = new QLineEdit(&window);
        field->setFrame(frame);
        // The widest of the texts, as the field's font draws them
        QString widest;
        for (const QString &t : texts)
            if (widestText(field, {t}) == widestText(field, texts))
                widest = t;
        field->setText(widest);
        const int width = fieldWidthFor(field, texts);
        field->setFixedWidth(width);
        window.show();
        settleLayouts();
        EXPECT_TRUE(rmtest::cutTexts(&window).isEmpty()) << qPrintable(rmtest::cutTexts(&window).join('\n'));
        field->setFixedWidth(width - 1);
        settleLayouts();
        EXPECT_EQ(rmtest::cutTexts(&window).size(), 1);
    }
}

TEST(TextRoom, AButtonAsWideAsAskedShowsItsLabel)
{
    QWidget window;
    auto *button = new QPushButton(QStringLiteral("-192dB"), &window);
    button->setFlat(true);
    button->setFixedWidth(buttonWidthFor(button, {button->text()}));
    window.show();
    settleLayouts();
    EXPECT_TRUE(rmtest::cutTexts(&window).isEmpty()) << qPrintable(rmtest::cutTexts(&window).join('\n'));
    button->setFixedWidth(button->width() - 1);
    settleLayouts();
    EXPECT_EQ(rmtest::cutTexts(&window).size(), 1);
}

TEST(TextRoom, AContainerKeepsItsFormWidthAndGrowsAndShrinksWithItsContents)
{
    // Given a frame of 60 pixels by its form, holding a label
    QWidget window;
    auto *outer = new QHBoxLayout(&window);
    auto *frame = new QFrame(&window);
    auto *inner = new QHBoxLayout(frame);
    auto *label = new QLabel(QStringLiteral("ab"), frame);
    inner->addWidget(label);
    outer->addWidget(frame);
    outer->addStretch(1);
    keepWidthForContents(frame, 60);
    window.show();
    settleLayouts();
    EXPECT_EQ(frame->minimumWidth(), 60) << "short contents: the form's width";

    // When the label gets a text wider than the form's width, the frame grows to hold it
    label->setText(QStringLiteral("Clipverstärkung ändern und noch viel mehr"));
    settleLayouts();
    EXPECT_EQ(frame->minimumWidth(), frame->minimumSizeHint().width());
    EXPECT_GT(frame->minimumWidth(), 60);
    window.resize(window.minimumSize());
    settleLayouts();
    EXPECT_TRUE(rmtest::cutTexts(&window).isEmpty()) << qPrintable(rmtest::cutTexts(&window).join('\n'));

    // and back at the form's width once the text is short again; a second call changes
    // the form's width of the same keeper
    label->setText(QStringLiteral("ab"));
    settleLayouts();
    EXPECT_EQ(frame->minimumWidth(), 60);
    keepWidthForContents(frame, 80);
    EXPECT_EQ(frame->minimumWidth(), 80);

    // Then, settled, no further round of layout is asked for
    LayoutRequests requests(frame);
    settleLayouts();
    EXPECT_EQ(requests.count, 0);
}

TEST(TextRoom, AFixedHeightRowStaysFixedAndGrowsToItsContents)
{
    QWidget window;
    auto *outer = new QVBoxLayout(&window);
    auto *row = new QFrame(&window);
    row->setFixedHeight(10);
    auto *inner = new QVBoxLayout(row);
    auto *tall = new QWidget(row);
    tall->setMinimumHeight(30);
    inner->addWidget(tall);
    outer->addWidget(row);
    keepHeightForContents(row, 10);
    window.show();
    settleLayouts();
    EXPECT_EQ(row->minimumHeight(), row->maximumHeight());
    EXPECT_EQ(row->minimumHeight(), row->minimumSizeHint().height());
    EXPECT_GE(row->height(), 30);

    // A row whose form gives only a maximum keeps a maximum (and no minimum of its own).
    auto *capped = new QFrame(&window);
    capped->setMaximumHeight(10);
    auto *cappedInner = new QVBoxLayout(capped);
    auto *content = new QWidget(capped);
    content->setMinimumHeight(25);
    cappedInner->addWidget(content);
    outer->addWidget(capped);
    keepHeightForContents(capped, 10);
    settleLayouts();
    EXPECT_EQ(capped->maximumHeight(), capped->minimumSizeHint().height());
    EXPECT_EQ(capped->minimumHeight(), 0);
}

} // namespace
