/*
 * Walks a widget tree depth first and compares, in pixels, the width each text needs in its font
 * with the room the widget's style leaves for it. cutTexts() builds a Finder for one call, and
 * visit() sends each shown widget to the measuring method of its type, then goes on to its
 * children. The methods add their findings to the one list that cutTexts() returns, a parent's
 * before its children's. Sizes are read as they stand, so the window must have its size and its
 * layout done before the call.
 */
#include "TextFit.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTextDocument>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace rmtest {

namespace {

// QLineEdit keeps this much room between its contents rectangle and the text on each side.
constexpr int kLineEditMargin = 2;

// Climbs from w to top and puts each name in front, so the path reads from top down to w, both
// included. A widget without an object name appears under its class name, as in
// "mainWindow/QWidget/startLabel".
QString pathOf(const QWidget *w, const QWidget *top)
{
    QStringList parts;
    for (const QWidget *p = w; p; p = p->parentWidget()) {
        parts.prepend(p->objectName().isEmpty() ? QString::fromLatin1(p->metaObject()->className()) : p->objectName());
        if (p == top)
            break;
    }
    return parts.join(QLatin1Char('/'));
}

// Shown at all: visible below top, with every widget on the way having an area (a pane a
// splitter closed to nothing shows nothing, so nothing of it can be cut).
bool shown(const QWidget *w, const QWidget *top)
{
    // isVisibleTo() tells whether w would show if top did, so top itself need not be on the
    // screen.
    if (!w->isVisibleTo(top))
        return false;
    for (const QWidget *p = w; p; p = p->parentWidget()) {
        if (p->width() <= 0 || p->height() <= 0)
            return false;
        if (p == top)
            break;
    }
    return true;
}

// A name in freeText covers the widget and all that lies inside it, since the climb starts at w
// and goes through its parents. Unnamed widgets are passed over and cannot match.
bool insideFreeText(const QWidget *w, const TextFitOptions &options)
{
    for (const QWidget *p = w; p; p = p->parentWidget())
        if (!p->objectName().isEmpty() && options.freeText.contains(p->objectName()))
            return true;
    return false;
}

// Children of a scrolled area move with its scroll bars: lying outside its viewport is how
// they are reached, not a fault.
bool scrolled(const QWidget *w)
{
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
        // The viewport is the child of the scroll area that moves the contents, so p counts only
        // when its parent is an area and p is that area's viewport. Scroll bars and other direct
        // children of the area don't match.
        if (auto *area = qobject_cast<const QAbstractScrollArea *>(p->parentWidget()); area && area->viewport() == p)
            return true;
        if (p->isWindow())
            break;
    }
    return false;
}

// The state of one walk. It keeps a reference to the options, so it must not outlive the call that
// passed them in.
struct Finder {
    const QWidget *top;
    const TextFitOptions &options;
    QStringList found;

    // Needed equal to available still fits: 20 in 20 gives no finding, 21 in 20 gives one.
    void note(const QWidget *w, const QString &text, int needed, int available)
    {
        if (needed <= available)
            return;
        found << QStringLiteral("%1 %2 \"%3\": %4 > %5")
                     .arg(pathOf(w, top), QLatin1String(w->metaObject()->className()), text)
                     .arg(needed)
                     .arg(available);
    }

    // The widest line of a text, as the widget's font draws it.
    static int advance(const QFontMetrics &fm, const QString &text)
    {
        int widest = 0;
        for (const QString &line : text.split(QLatin1Char('\n')))
            widest = std::max(widest, fm.horizontalAdvance(line));
        return widest;
    }

    // A label that wraps its words is left out, since it breaks a long text into lines instead of
    // needing one width. A label showing a pixmap has no text to cut.
    void label(const QLabel *l)
    {
        if (l->text().isEmpty() || !l->pixmap().isNull() || l->wordWrap())
            return;
        const QFontMetrics fm = l->fontMetrics();
        int needed = 0;
        // With Qt::AutoText the label guesses from the text whether it is HTML, so the same guess
        // is made here. Measured as plain text, the tags would count as letters.
        const bool rich = l->textFormat() == Qt::RichText ||
                          (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
        if (rich) {
            QTextDocument doc;
            doc.setDefaultFont(l->font());
            // A QTextDocument has a margin of its own by default, which would be added to the
            // width.
            doc.setDocumentMargin(0);
            doc.setHtml(l->text());
            // The ideal width is a fraction of pixels, so it is rounded up: 26.2 needs 27.
            needed = int(std::ceil(doc.idealWidth()));
        } else {
            // QLabel treats "&" as a shortcut mark only when it has a buddy; without one the sign
            // is drawn and takes room.
            needed = advance(fm, l->buddy() ? withoutMnemonics(l->text()) : l->text());
        }
        int available = l->contentsRect().width() - 2 * l->margin();
        int indent = l->indent();
        // A negative indent means that QLabel works it out itself: half the width of an "x" when
        // there is a frame, none otherwise. With contents 100 wide, a margin of 2 and an "x" of 8,
        // a left-aligned text has 100 - 4 - 4 = 92.
        if (indent < 0 && l->frameWidth() > 0)
            indent = fm.horizontalAdvance(QLatin1Char('x')) / 2;
        // The indent is taken from the edge the text is aligned to, so a centred text loses
        // nothing.
        if (indent > 0 && (l->alignment() & (Qt::AlignLeft | Qt::AlignRight)))
            available -= indent;
        note(l, l->text(), needed, available);
    }

    // The icon's width plus a gap of 4 before the text: an icon 16 wide takes 20, a missing one
    // nothing.
    static int iconRoom(const QAbstractButton *b)
    {
        return b->icon().isNull() ? 0 : b->iconSize().width() + 4;
    }

    // Fills a style option with the button's present state and asks the style for its contents
    // rectangle, so the room follows the style in use. The icon, and the arrow of a button with a
    // menu, share that rectangle with the text and are taken off.
    void pushButton(const QPushButton *b)
    {
        const QString text = withoutMnemonics(b->text());
        if (text.isEmpty())
            return;
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.rect = b->rect();
        opt.text = b->text();
        opt.icon = b->icon();
        opt.iconSize = b->iconSize();
        // These features are handed over because a style may reserve a different border for flat,
        // auto-default and default buttons.
        if (b->isFlat())
            opt.features |= QStyleOptionButton::Flat;
        if (b->autoDefault())
            opt.features |= QStyleOptionButton::AutoDefaultButton;
        if (b->isDefault())
            opt.features |= QStyleOptionButton::DefaultButton;
        int available = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b).width() - iconRoom(b);
        if (b->menu())
            available -= b->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &opt, b);
        note(b, b->text(), b->fontMetrics().horizontalAdvance(text), available);
    }

    // Check boxes and radio buttons differ here only in the style element that gives their
    // contents, so the caller passes it in. That rectangle begins after the box or circle.
    void checkOrRadio(const QAbstractButton *b, QStyle::SubElement contents)
    {
        const QString text = withoutMnemonics(b->text());
        if (text.isEmpty())
            return;
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.rect = b->rect();
        opt.text = b->text();
        opt.icon = b->icon();
        opt.iconSize = b->iconSize();
        const int available = b->style()->subElementRect(contents, &opt, b).width() - iconRoom(b);
        note(b, b->text(), b->fontMetrics().horizontalAdvance(text), available);
    }

    void toolButton(const QToolButton *b)
    {
        const QString text = withoutMnemonics(b->text());
        // No text is drawn beside an icon in icon-only mode. Where the style is to decide and
        // there is an icon, it is not certain that the text shows, so the button is not measured.
        if (text.isEmpty() || b->toolButtonStyle() == Qt::ToolButtonIconOnly ||
            (b->toolButtonStyle() == Qt::ToolButtonFollowStyle && !b->icon().isNull()))
            return;
        const int frame = b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b);
        int available = b->width() - 2 * frame;
        // Only an icon beside the text takes width from it; one above the text costs height.
        if (b->toolButtonStyle() == Qt::ToolButtonTextBesideIcon && !b->icon().isNull())
            available -= b->iconSize().width() + 4;
        if (b->popupMode() == QToolButton::MenuButtonPopup)
            available -= b->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, b);
        note(b, b->text(), b->fontMetrics().horizontalAdvance(text), available);
    }

    // The room a field leaves for its text: the style's contents rectangle less the text
    // margins and the line edit's own margin on each side.
    static int fieldRoom(const QLineEdit *e)
    {
        QStyleOptionFrame opt;
        opt.initFrom(e);
        opt.rect = e->rect();
        // A field without a frame gets a line width of 0, so that the style takes no border off
        // its contents.
        opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
        opt.midLineWidth = 0;
        opt.state |= QStyle::State_Sunken;
        const QMargins margins = e->textMargins();
        return e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e).width() - margins.left() -
               margins.right() - 2 * kLineEditMargin;
    }

    // An empty field is measured by its placeholder, any other by the text it displays. Fields
    // that hide what is typed are left out.
    void lineEdit(const QLineEdit *e)
    {
        // The fields inside spin boxes and drop-down lists are measured with their owner.
        if (qobject_cast<const QAbstractSpinBox *>(e->parentWidget()) ||
            qobject_cast<const QComboBox *>(e->parentWidget()) || e->echoMode() != QLineEdit::Normal)
            return;
        const QString text = e->text().isEmpty() ? e->placeholderText() : e->displayText();
        if (text.isEmpty())
            return;
        note(e, text, e->fontMetrics().horizontalAdvance(text), fieldRoom(e));
    }

    // A spin box shows any value of its range: its widest is measured, not only the one it
    // happens to hold.
    void spinBox(const QAbstractSpinBox *s)
    {
        const QLineEdit *e = s->findChild<QLineEdit *>();
        if (!e)
            return;
        // The text on show comes first, so other kinds of spin box, such as date fields, are
        // measured by at least that. The special value text stands in for the minimum and may be
        // wider than any number.
        QStringList texts{e->displayText()};
        if (!s->specialValueText().isEmpty())
            texts << s->specialValueText();
        if (auto *i = qobject_cast<const QSpinBox *>(s)) {
            QLocale locale = i->locale();
            // The separators have to match the box: "10,000" is wider than the "10000" it shows
            // when they are off.
            if (!i->isGroupSeparatorShown())
                locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
            // Both ends are tried because the minimum can be the wider one: with a range of -1000
            // to 999 the sign and the fourth digit make "-1000" the widest.
            for (int v : {i->minimum(), i->maximum()})
                texts << i->prefix() + locale.toString(v) + i->suffix();
        } else if (auto *d = qobject_cast<const QDoubleSpinBox *>(s)) {
            for (double v : {d->minimum(), d->maximum()})
                texts << d->prefix() + d->textFromValue(v) + d->suffix();
        }
        const QFontMetrics fm = e->fontMetrics();
        QString widest;
        for (const QString &t : texts)
            if (fm.horizontalAdvance(t) > fm.horizontalAdvance(widest))
                widest = t;
        // The finding names the spin box, but the font and the room are those of its inner field,
        // which lies beside the up and down buttons.
        note(s, widest, fm.horizontalAdvance(widest), fieldRoom(e));
    }

    // Any entry can become the current one, so the widest is compared with the closed box, not
    // just the one selected. A list without entries has nothing to measure.
    void comboBox(const QComboBox *c)
    {
        if (c->count() == 0)
            return;
        int available = 0;
        if (const QLineEdit *e = c->isEditable() ? c->lineEdit() : nullptr) {
            available = fieldRoom(e);
        } else {
            QStyleOptionComboBox opt;
            opt.initFrom(c);
            opt.rect = c->rect();
            opt.editable = false;
            opt.frame = c->hasFrame();
            // The style's edit field leaves out the frame and the drop-down arrow.
            available = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c).width();
        }
        const QFontMetrics fm = c->fontMetrics();
        QString widest;
        int widestNeeded = 0;
        for (int i = 0; i < c->count(); ++i) {
            const QString t = c->itemText(i);
            // Icon and text are added up for each entry, so a shorter text can be the widest: 50
            // with an icon of 16 needs 70 and beats a plain text of 60.
            const int needed = fm.horizontalAdvance(t) + (c->itemIcon(i).isNull() ? 0 : c->iconSize().width() + 4);
            if (needed > widestNeeded) {
                widestNeeded = needed;
                widest = t;
            }
        }
        note(c, widest, widestNeeded, available);
    }

    // The room runs from where the style starts the title to the right edge of the box. The width
    // of the label rectangle is not used, since a style may fit it to the title itself.
    void groupBox(const QGroupBox *g)
    {
        const QString title = withoutMnemonics(g->title());
        if (title.isEmpty())
            return;
        QStyleOptionGroupBox opt;
        opt.initFrom(g);
        opt.rect = g->rect();
        opt.text = g->title();
        opt.lineWidth = 1;
        opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        // The check box moves the title to the right, so the style has to know of it before it
        // places the label.
        if (g->isCheckable())
            opt.subControls |= QStyle::SC_GroupBoxCheckBox;
        if (g->isFlat())
            opt.features |= QStyleOptionFrame::Flat;
        const QRect label = g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
        note(g, g->title(), g->fontMetrics().horizontalAdvance(title), g->width() - label.left());
    }

    // Column titles of lists and tables, each against its column less the style's margins.
    void header(const QHeaderView *h)
    {
        const QAbstractItemModel *model = h->model();
        if (!model || h->orientation() != Qt::Horizontal)
            return;
        const int margin = h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
        const QFontMetrics fm = h->fontMetrics();
        for (int i = 0; i < h->count(); ++i) {
            // A hidden or zero-width column shows nothing, so its title cannot be cut.
            if (h->isSectionHidden(i) || h->sectionSize(i) <= 0)
                continue;
            // The last column stretching to the edge shows what it can; it is measured too,
            // since the list's initial width is the window's to choose.
            const QString text = model->headerData(i, Qt::Horizontal).toString();
            if (text.isEmpty())
                continue;
            int available = h->sectionSize(i) - 2 * margin;
            // The sort arrow is drawn in one column and takes room from that title alone. With a
            // column of 80, a margin of 4 and an arrow of 12, the title has 80 - 8 - 12 = 60.
            if (h->isSortIndicatorShown() && h->sortIndicatorSection() == i)
                available -= h->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, h);
            if (fm.horizontalAdvance(text) > available)
                found << QStringLiteral("%1 column %2 \"%3\": %4 > %5")
                             .arg(pathOf(h, top))
                             .arg(i)
                             .arg(text)
                             .arg(fm.horizontalAdvance(text))
                             .arg(available);
        }
    }

    // Tabs take the width their title needs; a tab past the bar's end is hidden behind the
    // scroll arrows, and a squeezed one loses letters.
    void tabBar(const QTabBar *bar)
    {
        const QFontMetrics fm = bar->fontMetrics();
        const int frame = bar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, bar);
        for (int i = 0; i < bar->count(); ++i) {
            if (!bar->isTabVisible(i))
                continue;
            const QString text = withoutMnemonics(bar->tabText(i));
            const QRect r = bar->tabRect(i);
            // QRect::right() is the last pixel inside, one less than left plus width, hence the +
            // 1. A tab at 150 that is 60 wide ends at 210 and is reported in a bar of 200.
            note(bar, bar->tabText(i), r.right() + 1, bar->width());
            // The second check is for a tab within the bar but too narrow for its title and the
            // style's padding. One tab can give both findings.
            note(bar, bar->tabText(i), fm.horizontalAdvance(text), r.width() - frame);
        }
    }

    // A widget that paints a header band of its own (the time read-outs) names it in the
    // properties "header" and "headerFont".
    void headerBand(const QWidget *w)
    {
        const QVariant header = w->property("header");
        const QVariant font = w->property("headerFont");
        // property() gives an invalid value for a name the widget lacks, so ordinary widgets end
        // here.
        if (!header.isValid() || !font.isValid() || header.toString().isEmpty())
            return;
        const QFontMetrics fm(font.value<QFont>());
        const QRect contents = w->contentsRect();
        note(w, header.toString(), fm.horizontalAdvance(header.toString()), contents.width());
        // The band's height: a negative split is a percentage of the contents' height.
        const QVariant split = w->property("split");
        if (!split.isValid())
            return;
        // With contents 200 high, a split of -20 gives a band of 40, while a split of 20 is taken
        // as 20 pixels. The division drops any fraction.
        const int band = split.toInt() < 0 ? -split.toInt() * contents.height() / 100 : split.toInt();
        if (fm.height() > band)
            found << QStringLiteral("%1 %2 \"%3\": %4 high > %5")
                         .arg(pathOf(w, top), QLatin1String(w->metaObject()->className()), header.toString())
                         .arg(fm.height())
                         .arg(band);
    }

    // geometry() is in the parent's coordinates and is compared with the parent's rectangle at
    // 0,0, so one pixel over an edge is enough. Windows of their own, scrolled contents and direct
    // children of a scroll area are exempt.
    void outside(const QWidget *w)
    {
        const QWidget *parent = w->parentWidget();
        // A tool bar's own overflow button is sized by the style, whatever room the bar has.
        if (!parent || w->isWindow() || scrolled(w) || qobject_cast<const QAbstractScrollArea *>(parent) ||
            w->inherits("QToolBarExtension"))
            return;
        const QRect r = w->geometry();
        if (parent->rect().contains(r))
            return;
        found << QStringLiteral("%1 %2 lies outside %3: %4,%5 %6x%7 in %8x%9")
                     .arg(pathOf(w, top), QLatin1String(w->metaObject()->className()), pathOf(parent, top))
                     .arg(r.x())
                     .arg(r.y())
                     .arg(r.width())
                     .arg(r.height())
                     .arg(parent->width())
                     .arg(parent->height());
    }

    // The early returns drop the whole branch: a child that is a window of its own, such as a
    // dialog, has a place and size apart from top, and nothing inside a widget that isn't shown
    // can be seen.
    void visit(QWidget *w)
    {
        if (w != top && w->isWindow())
            return;
        if (!shown(w, top))
            return;
        if (w != top)
            outside(w);
        // The caller's check and the one for position also run for free-text widgets; freeText
        // turns off just the measuring below.
        if (options.extra) {
            const QString more = options.extra(w);
            if (!more.isEmpty())
                found << QStringLiteral("%1 %2").arg(pathOf(w, top), more);
        }
        if (!insideFreeText(w, options)) {
            // The first type that matches wins, and a cast also accepts derived classes. Widgets
            // of no listed type reach headerBand().
            if (auto *l = qobject_cast<QLabel *>(w))
                label(l);
            else if (auto *b = qobject_cast<QPushButton *>(w))
                pushButton(b);
            else if (auto *c = qobject_cast<QCheckBox *>(w))
                checkOrRadio(c, QStyle::SE_CheckBoxContents);
            else if (auto *r = qobject_cast<QRadioButton *>(w))
                checkOrRadio(r, QStyle::SE_RadioButtonContents);
            else if (auto *t = qobject_cast<QToolButton *>(w))
                toolButton(t);
            else if (auto *e = qobject_cast<QLineEdit *>(w))
                lineEdit(e);
            else if (auto *s = qobject_cast<QAbstractSpinBox *>(w))
                spinBox(s);
            else if (auto *c = qobject_cast<QComboBox *>(w))
                comboBox(c);
            else if (auto *g = qobject_cast<QGroupBox *>(w))
                groupBox(g);
            else if (auto *h = qobject_cast<QHeaderView *>(w))
                header(h);
            else if (auto *bar = qobject_cast<QTabBar *>(w))
                tabBar(bar);
            else
                headerBand(w);
        }
        for (QObject *child : w->children())
            if (auto *cw = qobject_cast<QWidget *>(child))
                visit(cw);
    }
};

} // namespace

// A "&" is skipped and the character after it is kept whatever it is, so "Save && E&xit" becomes
// "Save & Exit". A lone "&" at the end has nothing after it and is dropped.
QString withoutMnemonics(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size()) {
            ++i;
            out += text[i];
            continue;
        }
        if (text[i] != QLatin1Char('&'))
            out += text[i];
    }
    return out;
}

// top must be an existing widget, as the walk reads it at once. It is measured like the others,
// but not checked against its own parent.
QStringList cutTexts(QWidget *top, const TextFitOptions &options)
{
    Finder finder{top, options, {}};
    finder.visit(top);
    return finder.found;
}

} // namespace rmtest
