/*
 * Builds the pool pane, with its show, filter and sort controls above the clip list, and links it
 * to the list's view. Building, connecting and setting the state are separate steps:
 * createClipBoardPane makes the widgets, connectPoolViewControls wires them, and
 * applyPoolViewState and storePoolViewState carry the view settings in and out. The steps share no
 * pointers and find the widgets by object name, so a name changed in one place only drops that
 * control without an error.
 */
#include "box/ClipBoardPane.h"

#include "basic/gui/MimeSourceFactory.h"
#include "box/ClipBoardView.h"
#include "gui/QPixmapButton.h"
#include "gui/view/ClipDrag.h"
#include "gui/view/ClipEditBase.h"
#include "gui/widgets/ColorButton.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Translates at run time in the context "MTBoxBase". The translation tools cannot see a text
// passed as a variable, so each literal handed in is marked with QT_TRANSLATE_NOOP in the same
// context.
QString boxText(const char *text)
{
    return QCoreApplication::translate("MTBoxBase", text);
}

// Returns the button it was given, so that creating and dressing it fit in one expression. Without
// a focus policy a click on it leaves the keyboard focus where it was.
QPushButton *headerToggle(QPushButton *b, const char *name, const QString &text, const QString &tip)
{
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setToolTip(tip);
    b->setCheckable(true);
    b->setMaximumWidth(30);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QPixmap poolPicture(const char *name)
{
    return MimeSourceFactory::defaultFactory()->pixmap(QLatin1String(name));
}

// The rows a drag from this label brings: the selected rows of its list, or its own row.
ClipDocList clipsOfSource(QObject *source)
{
    ClipDocList out;
    ClipListItem *row = ClipListItem::fromSource(source);
    if (!row)
        return out;
    // The selection wins even if the dragged row is not part of it; the row's own clip counts only
    // when nothing is selected.
    row->list()->selectedClips(out);
    if (out.isEmpty() && row->clip())
        out.append(row->clip());
    return out;
}

} // namespace

// Neither lookup captures anything, so installing them again with a further pane ties them to no
// particular pane.
void installClipDragLookups()
{
    setClipDragLookup(clipsOfSource);
    // The cutters are told the row widget (the label's parent): its title label knows the row.
    ClipEditBase::setClipRowLookup([](QObject *rowWidget) -> ref_ptr<ClipDoc> {
        if (!rowWidget)
            return nullptr;
        // Only direct children are searched, so a label of the same name deeper inside the row is
        // not taken for the title.
        auto *label = rowWidget->findChild<ClipListItemLabel *>(QStringLiteral("clipName"), Qt::FindDirectChildrenOnly);
        return label && label->row() ? label->row()->clip() : nullptr;
    });
}

// The returned frame belongs to the parent through Qt, and all widgets made here sit below the
// frame. The header fills row 0, columns 0 to 4. No control acts on the view until
// connectPoolViewControls has run on the pane.
QWidget *createClipBoardPane(QWidget *parent)
{
    installClipDragLookups();
    auto *frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("ClipboardFrame"));
    frame->setMinimumWidth(130);
    auto *grid = new QGridLayout(frame);
    grid->setObjectName(QStringLiteral("ClipboardFrameLayout"));
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setSpacing(2);

    auto *showFrame = new QFrame(frame);
    showFrame->setObjectName(QStringLiteral("showButtonGroup"));
    auto *showLayout = new QGridLayout(showFrame);
    showLayout->setContentsMargins(0, 0, 0, 0);
    showLayout->setSpacing(1);
    showLayout->setAlignment(Qt::AlignTop);
    auto *showGroup = new QButtonGroup(showFrame);
    showGroup->setObjectName(QStringLiteral("showButtonGroupButtons"));
    // Takes, clips and arrangement clips can be shown in any combination, so the buttons must not
    // switch each other off.
    showGroup->setExclusive(false);
    const struct {
        const char *name, *text, *tip;
    } shows[] = {
        {"showTakesButton", QT_TRANSLATE_NOOP("MTBoxBase", "T"), QT_TRANSLATE_NOOP("MTBoxBase", "Takes anzeigen")},
        {"showClipsButton", QT_TRANSLATE_NOOP("MTBoxBase", "C"), QT_TRANSLATE_NOOP("MTBoxBase", "Clips anzeigen")},
        {"showArrClipsButton", QT_TRANSLATE_NOOP("MTBoxBase", "A"),
         QT_TRANSLATE_NOOP("MTBoxBase", "Clips im Arrangement anzeigen")},
    };
    int column = 0;
    for (const auto &s : shows) {
        auto *b = new ColorButton(showFrame, s.name);
        b->setEnableColorDialog(false);
        headerToggle(b, s.name, boxText(s.text), boxText(s.tip));
        showGroup->addButton(b);
        showLayout->addWidget(b, 0, column++);
    }
    // After the loop column is 3, one past the three buttons. The stretching spacer there takes
    // the spare width and keeps the buttons together on the left.
    showLayout->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, column);
    grid->addWidget(showFrame, 0, 0);

    auto *filterFrame = new QFrame(frame);
    filterFrame->setObjectName(QStringLiteral("filterFrame"));
    auto *filterLayout = new QHBoxLayout(filterFrame);
    filterLayout->setObjectName(QStringLiteral("filterFrameLayout"));
    filterLayout->setContentsMargins(0, 0, 0, 0);
    filterLayout->setSpacing(1);
    auto *filterEdit = new QLineEdit(filterFrame);
    filterEdit->setObjectName(QStringLiteral("filterEdit"));
    // The field takes the focus by a click only, not by tabbing through the window.
    filterEdit->setFocusPolicy(Qt::ClickFocus);
    filterEdit->setMinimumWidth(30);
    filterEdit->setToolTip(boxText(QT_TRANSLATE_NOOP("MTBoxBase", "Filter für die Clipliste eingeben")));
    auto *filterSwitch = new QPushButton(filterFrame);
    filterSwitch->setObjectName(QStringLiteral("filterSwitch"));
    filterSwitch->setFixedSize(20, 20);
    filterSwitch->setIcon(poolPicture("clearSmall.png"));
    filterSwitch->setToolTip(boxText(QT_TRANSLATE_NOOP("MTBoxBase", "Filtertext zurücksetzen")));
    filterLayout->addWidget(filterEdit);
    filterLayout->addWidget(filterSwitch);
    grid->addWidget(filterFrame, 0, 1);

    auto *sortFrame = new QFrame(frame);
    sortFrame->setObjectName(QStringLiteral("sortButtonGroup"));
    auto *sortLayout = new QGridLayout(sortFrame);
    sortLayout->setContentsMargins(0, 0, 0, 0);
    sortLayout->setSpacing(1);
    sortLayout->setAlignment(Qt::AlignTop);
    auto *sortGroup = new QButtonGroup(sortFrame);
    sortGroup->setObjectName(QStringLiteral("sortButtonGroupButtons"));
    // One sort button is down at a time; applyPoolViewState relies on this when it checks one and
    // leaves the others alone.
    sortGroup->setExclusive(true);
    const struct {
        const char *name, *text, *tip;
    } sorts[] = {
        {"sortByDateButton", QT_TRANSLATE_NOOP("MTBoxBase", "123"),
         QT_TRANSLATE_NOOP("MTBoxBase", "Clips nach Erstellungsdatum sortieren")},
        {"sortByNameButton", QT_TRANSLATE_NOOP("MTBoxBase", "ABC"),
         QT_TRANSLATE_NOOP("MTBoxBase", "Clips nach Name sortieren")},
        {"sortByLenButton", QT_TRANSLATE_NOOP("MTBoxBase", "2:17"),
         QT_TRANSLATE_NOOP("MTBoxBase", "Clips nach Länge sortieren")},
    };
    column = 0;
    for (const auto &s : sorts) {
        auto *b = headerToggle(new QPushButton(sortFrame), s.name, boxText(s.text), boxText(s.tip));
        sortGroup->addButton(b);
        sortLayout->addWidget(b, 0, column++);
    }
    grid->addWidget(sortFrame, 0, 2);

    auto *layoutButton = new Q2PixmapButton(frame, "clipboardLayoutButton");
    layoutButton->setFlat(true);
    layoutButton->setFixedSize(16, 16);
    layoutButton->setFocusPolicy(Qt::NoFocus);
    layoutButton->setPixmap(poolPicture("minimizecb.png"));
    layoutButton->setPixmap2(poolPicture("maximizecb.png"));
    grid->addWidget(layoutButton, 0, 3);
    auto *closeButton = new QPushButton(frame);
    closeButton->setObjectName(QStringLiteral("clipboardCloseButton"));
    closeButton->setFlat(true);
    closeButton->setFixedSize(16, 16);
    closeButton->setFocusPolicy(Qt::NoFocus);
    closeButton->setIcon(poolPicture("winclose.png"));
    grid->addWidget(closeButton, 0, 4);

    // The box shows names only: no length column, no numbers, the common colours.
    auto *view = new ClipBoardView(frame, "clipBoard", 20, false, false);
    view->setUseCommonColors(true);
    view->setMultiSelection(true);
    // Row 1, spanning all five header columns.
    grid->addWidget(view, 1, 0, 1, 5);
    return frame;
}

// Accepts the view itself or any widget above it, and gives null for a null box or one without the
// view.
ClipBoardView *findClipBoardView(QWidget *box)
{
    if (!box)
        return nullptr;
    if (auto *self = qobject_cast<ClipBoardView *>(box))
        return self;
    return box->findChild<ClipBoardView *>(QStringLiteral("clipBoard"));
}

namespace {

// Gives null if no child has both this name and this type. The box must not be null; the callers
// make sure of it by finding the view first.
template <typename T> T *child(QWidget *box, const char *name)
{
    return box->findChild<T *>(QLatin1String(name));
}

} // namespace

// Meant to run once per pane: Qt would add a second set of connections on another call, and each
// action would then reach the view twice. A control that is not found is skipped.
void connectPoolViewControls(QWidget *box)
{
    ClipBoardView *view = findClipBoardView(box);
    if (!view)
        return;
    // Adapts the button's bool to the int slots of the view. The signal toggled also fires when
    // code changes the check state, which is why applyPoolViewState blocks it.
    auto showSlot = [&](const char *name, void (ClipBoardView::*slot)(int)) {
        if (auto *b = child<QPushButton>(box, name))
            QObject::connect(b, &QPushButton::toggled, view, [view, slot](bool on) { (view->*slot)(on ? 1 : 0); });
    };
    showSlot("showClipsButton", &ClipBoardView::showClips);
    showSlot("showTakesButton", &ClipBoardView::showTakes);
    showSlot("showArrClipsButton", &ClipBoardView::showArrangerClips);
    // Unlike toggled, pressed also comes when the button is already down, so pressing the current
    // order again reaches the view, while setChecked does not trigger it.
    if (auto *b = child<QPushButton>(box, "sortByNameButton"))
        QObject::connect(b, &QPushButton::pressed, view, &ClipBoardView::sortByName);
    if (auto *b = child<QPushButton>(box, "sortByDateButton"))
        QObject::connect(b, &QPushButton::pressed, view, &ClipBoardView::sortByDate);
    if (auto *b = child<QPushButton>(box, "sortByLenButton"))
        QObject::connect(b, &QPushButton::pressed, view, &ClipBoardView::sortByLen);
    if (auto *edit = child<QLineEdit>(box, "filterEdit")) {
        QObject::connect(edit, &QLineEdit::textChanged, view, &ClipBoardView::setFilter);
        QObject::connect(edit, &QLineEdit::returnPressed, edit, [edit] { edit->clearFocus(); });
        // Clearing the field sends an empty text to setFilter through textChanged. The exchange
        // cannot go round in circles, as clearing an already empty field emits nothing.
        QObject::connect(view, &ClipBoardView::filterCleared, edit, &QLineEdit::clear);
        if (auto *clear = child<QPushButton>(box, "filterSwitch"))
            QObject::connect(clear, &QPushButton::pressed, edit, &QLineEdit::clear);
    }
}

// Sets the buttons and the view separately, without going through the connections, so it works
// whether or not the controls are wired yet.
void applyPoolViewState(QWidget *box, bool showClips, bool showTakes, bool showArrangerClips, int sortMode)
{
    ClipBoardView *view = findClipBoardView(box);
    if (!view)
        return;
    const std::pair<const char *, bool> shows[] = {
        {"showClipsButton", showClips}, {"showTakesButton", showTakes}, {"showArrClipsButton", showArrangerClips}};
    for (const auto &[name, on] : shows)
        if (auto *b = child<QPushButton>(box, name)) {
            // Otherwise each setChecked would call the view's show slot in the middle of the
            // restore. The former blocking state is put back, not simply switched off.
            const bool blocked = b->blockSignals(true);
            b->setChecked(on);
            b->blockSignals(blocked);
        }
    // Modes three apart share a button: 1 and 4 both give the name button, 2 and 5 the length
    // button. Any other number leaves the buttons as they are, though the view still receives it.
    const char *sortButton = (sortMode == 1 || sortMode == 4)   ? "sortByNameButton"
                             : (sortMode == 0 || sortMode == 3) ? "sortByDateButton"
                             : (sortMode == 2 || sortMode == 5) ? "sortByLenButton"
                                                                : nullptr;
    // No blocking is needed here, since the sort buttons are connected by pressed; the exclusive
    // group releases the button that was down before.
    if (sortButton)
        if (auto *b = child<QPushButton>(box, sortButton))
            b->setChecked(true);
    view->board()->setShowClips(showClips);
    view->board()->setShowTakes(showTakes);
    view->board()->setShowArrangerClips(showArrangerClips);
    view->setSortMode(sortMode);
    // Comes last, so that the layout sees the three show settings and the sort mode together.
    view->board()->layoutItems(0);
}

// Reads the view, not the buttons: a sort button cannot tell mode 1 from mode 4. On false the four
// outputs are untouched, so the caller must not store them as if they had been read.
bool storePoolViewState(QWidget *box, bool &showClips, bool &showTakes, bool &showArrangerClips, int &sortMode)
{
    ClipBoardView *view = findClipBoardView(box);
    if (!view)
        return false;
    showClips = view->board()->showClips();
    showTakes = view->board()->showTakes();
    showArrangerClips = view->board()->showArrangerClips();
    sortMode = view->sortMode();
    return true;
}
