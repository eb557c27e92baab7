/*
 * Builds the control panel of a track and fits its controls into as many rows as its size allows.
 * The controls are created once; buildItems() then picks those whose column is switched on,
 * flowItems() spreads them over rows, and buildLayout() turns the rows into a Qt layout and hides
 * what found no place. The column masks and the multi I/O switch are shared by all heads, so a
 * change to a column lays out every registered head anew. The rows point into the item list, so
 * rebuilding the items has to be followed by a new flow and layout.
 */
#include "arranger/TrackHead.h"

#include "arranger/TrackHeadLabels.h"
#include "basic/gui/MimeSourceFactory.h"
#include "basic/gui/guiscale.h"
#include "gui/QPixmapButton.h"
#include "gui/widgets/MTSlider.h"
#include "gui/widgets/VUMeterDisplay.h"
#include "gui/widgets/WheelLineEdit.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <algorithm>

namespace {

QString trHead(const char *text) { return QCoreApplication::translate("TrackHead", text); }

// Raw pointers without ownership: a head enters at the end of its constructor and leaves in its
// destructor, so relayoutAll() meets no destroyed or half-built head.
std::vector<TrackHead *> g_heads;
bool g_multiIO = false;
// One bit per column id, all set at the start, so all columns are switched on. Heads in record
// mode use the second mask, the others the first.
uint32_t g_playbackColumns = 0xffffffffu;
uint32_t g_recordColumns = 0xffffffffu;

QPixmap picture(const char *name) { return MimeSourceFactory::defaultFactory()->pixmap(QLatin1String(name)); }

MTSlider *makeSlider(QWidget *parent, const char *name, int min, int max, int def, const char *handle,
                     const char *tip)
{
    auto *s = new MTSlider(Qt::Horizontal, parent, name);
    s->setRange(min, max);
    s->setDefValue(def);
    s->setMinimumWidth(40);
    s->setMaximumHeight(20);
    s->setHandlePixmap(picture(handle));
    s->setFocusPolicy(Qt::NoFocus);
    s->setToolTip(trHead(tip));
    return s;
}

Q2PixmapButton *setUpButton(Q2PixmapButton *b, const char *off, const char *on, const char *tip)
{
    b->setCheckable(true);
    b->setFixedSize(20, 20);
    b->setPixmap(picture(off));
    b->setPixmap2(picture(on));
    b->setFocusPolicy(Qt::NoFocus);
    b->setToolTip(trHead(tip));
    return b;
}

// Builds a letter and a stream label side by side. The label comes back through the reference
// parameter, since the caller needs it later to set the names, while the returned box is what the
// layout places and hides.
QWidget *streamBox(QWidget *parent, const char *name, const char *letter, IOStreamLabel *&label, const char *tip)
{
    auto *box = new QWidget(parent);
    box->setObjectName(QLatin1String(name));
    box->setMaximumHeight(20);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto *l = new QLabel(QLatin1String(letter), box);
    l->setFixedWidth(8);
    l->setAlignment(Qt::AlignCenter);
    label = new IOStreamLabel(box, name);
    label->setMinimumWidth(32);
    label->setMaximumHeight(20);
    label->setFrameShape(QFrame::Box);
    row->addWidget(l);
    row->addWidget(label, 1);
    box->setToolTip(trHead(tip));
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

} // namespace

TrackHead::TrackHead(QWidget *parent, const char *name, Qt::WindowFlags flags) : QWidget(parent, flags)
{
    setObjectName(QLatin1String(name ? name : "TrackHead"));
    // The column behind the heads may be dark; the head's texts are drawn for its own window colour.
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);
    _outer = new QGridLayout(this);
    _outer->setObjectName(QStringLiteral("TrackHeadLayout"));
    _outer->setContentsMargins(0, 0, 0, 0);
    _outer->setSpacing(6);
    _frame = new QFrame(this);
    _frame->setObjectName(QStringLiteral("HeadControls"));
    _frame->setFrameShape(QFrame::StyledPanel);
    _frame->setFrameShadow(QFrame::Raised);
    _frame->setMinimumWidth(28);
    _frame->setFocusPolicy(Qt::NoFocus);
    _outer->addWidget(_frame, 0, 0);

    _number = new QLabel(_frame);
    _number->setObjectName(QStringLiteral("Trackno"));
    _number->setFixedSize(20, 20);
    QFont f(QStringLiteral("Arial"));
    f.setBold(true);
    f.setPixelSize(14);
    _number->setFont(f);
    _number->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    _name = new WheelLineEdit(_frame, "trackName");
    _name->setMinimumWidth(40);
    _name->setMaximumHeight(20);
    _name->setFocusPolicy(Qt::ClickFocus);
    _name->setToolTip(trHead(QT_TRANSLATE_NOOP("TrackHead", "Spurname")));

    _mute = new Q3PixmapButton(_frame, "trackMute");
    setUpButton(_mute, "MuteOff.png", "MuteOn.png", QT_TRANSLATE_NOOP("TrackHead", "Spur stumm an-/ausschalten"));
    _mute->setPixmap3(picture("MuteSoloed.png"));
    _solo = new Q2PixmapButton(_frame, "trackSolo");
    setUpButton(_solo, "SoloOff.png", "SoloOn.png", QT_TRANSLATE_NOOP("TrackHead", "Spur solo an-/ausschalten"));

    _clipCount = new SampleCountLabel(_frame, "trackClipCount");
    _clipCount->setFixedSize(20, 20);
    _clipCount->setFrameShape(QFrame::Box);
    _clipCount->setAlignment(Qt::AlignCenter);
    _clipCount->setToolTip(trHead(QT_TRANSLATE_NOOP("TrackHead", "Anzahl Clips in der Spur")));
    connect(_clipCount, &SampleCountLabel::clicked, this, &TrackHead::sampleCountClicked);

    _gain = makeSlider(_frame, "trackGain", 0, 10000, 8000, "playMini.png",
                       QT_TRANSLATE_NOOP("TrackHead", "Lautstärke der Spur"));
    _pan = makeSlider(_frame, "trackPan", -5000, 5000, 0, "playMini.png",
                      QT_TRANSLATE_NOOP("TrackHead", "Panorama der Spur"));
    _pan->setDisplayMode(MTSlider::Pan);
    _recordGain = makeSlider(_frame, "trackRecordGain", 0, 10000, 8000, "recMini.png",
                             QT_TRANSLATE_NOOP("TrackHead", "Aufnahmelautstärke der Spur"));
    _recordGain->setBarColor(QColor(128, 64, 64));

    _record = new Q2PixmapButton(_frame, "trackRecord");
    setUpButton(_record, "RecordOff.png", "RecordOn.png",
                QT_TRANSLATE_NOOP("TrackHead", "Spur Aufnahme an-/ausschalten"));

    _inputBox = streamBox(_frame, "trackInput", "I", _inputLabel, QT_TRANSLATE_NOOP("TrackHead", "Aufnahmequelle"));
    _outputBox = streamBox(_frame, "trackOutput", "O", _outputLabel, QT_TRANSLATE_NOOP("TrackHead", "Ausgabekanal"));

    _meter = new VUMeterDisplay(_frame, "trackVUMeter");
    _meter->setMinimumSize(40, 16);
    _meter->setMaximumHeight(16);
    _meter->setHorizontal(true);
    _meter->setMulti(2);
    _meter->setTopSegments(2);
    _meter->setMedSegments(6);
    _meter->setBotSegments(10);
    _meter->setMindB(-60);
    _meter->setTopdB(-2);
    _meter->setMeddB(-8);
    _meter->setFocusPolicy(Qt::NoFocus);

    // Scaling has to wait until all controls exist and have their plain sizes. After buildItems()
    // the head has items but no rows yet; those come with the first relayout.
    scaleWidgetTree(this);
    scaleWidget(this);
    buildItems();
    g_heads.push_back(this);
}

TrackHead::~TrackHead()
{
    g_heads.erase(std::remove(g_heads.begin(), g_heads.end(), this), g_heads.end());
}

bool TrackHead::multiIO() { return g_multiIO; }
// This setter and the two for the masks store the value and touch no head. Existing heads keep
// their items until relayoutAll() or a change of record mode rebuilds them.
void TrackHead::setMultiIO(bool on) { g_multiIO = on; }
uint32_t TrackHead::playbackColumns() { return g_playbackColumns; }
uint32_t TrackHead::recordColumns() { return g_recordColumns; }
void TrackHead::setPlaybackColumns(uint32_t mask) { g_playbackColumns = mask; }
void TrackHead::setRecordColumns(uint32_t mask) { g_recordColumns = mask; }
const std::vector<TrackHead *> &TrackHead::allHeads() { return g_heads; }

uint32_t TrackHead::currentMask() const { return _recordMode ? g_recordColumns : g_playbackColumns; }

void TrackHead::languageChange() {}

void TrackHead::sampleCountClicked() {}

void TrackHead::addItem(QWidget *widget, int id, int order, int rowHint, int width, int columns, int stretch,
                        bool breakable, bool pinned)
{
    // These four controls exist only with multi I/O, whatever the mask says.
    const bool ioColumn = widget == _outputBox || widget == _record || widget == _recordGain || widget == _inputBox;
    if ((!g_multiIO && ioColumn) || !(currentMask() & (1u << id))) {
        // The widget has to be hidden here, because without an item buildLayout() doesn't see it.
        widget->hide();
        return;
    }
    auto item = std::make_unique<TrackHeadItem>();
    *item = {widget, id, order, rowHint, width, columns, stretch, breakable, pinned, false};
    // Keeps the list sorted by order, with a newcomer placed before items of equal order. The
    // meter and the record gain both have order 8; the meter is added later and therefore stands
    // first.
    const auto at = std::find_if(_items.begin(), _items.end(), [order](const auto &i) { return i->order >= order; });
    _items.insert(at, std::move(item));
}

void TrackHead::buildItems()
{
    // The rows hold plain pointers to the items, so they are emptied before the items are
    // destroyed.
    _rows.clear();
    _items.clear();
    // The numbers are order, row hint, width, grid columns and stretch, the flags breakable and
    // pinned. The widths are 2 more than the 20 or 40 pixels the constructor gives the widgets as
    // fixed or minimum width.
    addItem(_number, ColNumber, 0, 0, 22, 1, 0, false, false);
    addItem(_record, ColRecord, 1, 0, 22, 1, 0, false, false);
    addItem(_recordGain, ColRecordGain, 8, 5, 42, 2, 2, true, false);
    addItem(_mute, ColMute, 2, 0, 22, 1, 0, false, false);
    addItem(_solo, ColSolo, 3, 0, 22, 1, 0, false, false);
    addItem(_clipCount, ColClipCount, 4, 0, 22, 1, 0, false, true);
    addItem(_name, ColName, 5, 0, 42, 2, 1, false, false);
    addItem(_gain, ColGain, 6, 4, 42, 2, 2, true, false);
    addItem(_pan, ColPan, 7, 4, 42, 2, 1, true, false);
    addItem(_outputBox, ColOutput, 9, 8, 42, 2, 2, true, false);
    addItem(_inputBox, ColInput, 10, 8, 42, 2, 2, true, false);
    addItem(_meter, ColMeter, 8, 5, 42, 2, 2, true, false);
}

int TrackHead::rowWidth(const TrackItemList &row) const
{
    int w = 0;
    for (const TrackHeadItem *i : row)
        w += i->width;
    return w;
}

void TrackHead::flowItems(const QSize &size, int rowHeight)
{
    // The items' widths are those of their widgets at 100 %; the widgets are drawn at the
    // widgets' scale, so the head holds as many as its width divided by it. Compared with
    // the plain width, the scaled buttons of a full row reached past the head's right edge.
    const float scale = widgetScale() > 0.0f ? widgetScale() : 1.0f;
    const double W = size.width() / double(scale);
    const int maxRows = rowHeight > 0 ? size.height() / rowHeight : 0;
    _rows.clear();
    for (auto &i : _items)
        i->placed = false;
    // Too little height for a single row leaves all items unplaced, and buildLayout() then hides
    // them.
    if (maxRows <= 0)
        return;

    // The row reached carries over to the next item, which starts there or at its row hint if that
    // is higher up. Without multi I/O, with all columns on and W = 100, number, mute, solo and
    // clip count fill row 0 with 88, name and gain row 1 with 84, pan and meter row 2 with 84.
    int r = 0;
    for (auto &owned : _items) {
        TrackHeadItem *item = owned.get();
        // Such an item would not fit even into an empty row. Leaving it out here also guarantees
        // that the search below ends, at the latest in a new row.
        if (item->width >= W)
            continue;
        r = std::min(r, item->rowHint);
        // A pinned item may stand only in its hinted row. With W = 80, number, mute and solo take
        // 66 of row 0, the clip count would make it 88, and so it is left out instead of moving
        // down.
        while (!item->pinned || r == item->rowHint) {
            if (r >= int(_rows.size())) {
                if (r > int(_items.size()))
                    break;
                // r grows in steps of one and so is at most the number of rows; one new row is
                // enough to make the access below valid.
                _rows.emplace_back();
            }
            if (rowWidth(_rows[r]) + item->width < W) {
                _rows[r].push_back(item);
                item->placed = true;
                break;
            }
            ++r;
        }
    }

    balanceRows(maxRows);

    // Single-column controls that slipped into lower rows move up if the first row has room for
    // them.
    if (_rows.size() >= 2) {
        bool removed = false;
        for (size_t k = 1; k < _rows.size();) {
            TrackItemList &row = _rows[k];
            for (size_t j = 0; j < row.size();) {
                TrackHeadItem *item = row[j];
                if (item->columns == 1 && rowWidth(_rows[0]) + item->width < W) {
                    _rows[0].push_back(item);
                    // After the erase the next item sits at index j, so j must not advance; the
                    // same holds for k when an emptied row is removed.
                    row.erase(row.begin() + long(j));
                } else {
                    ++j;
                }
            }
            if (row.empty()) {
                _rows.erase(_rows.begin() + long(k));
                removed = true;
            } else {
                ++k;
            }
        }
        // A removed row may leave room below maxRows, which balancing can use to split another
        // row.
        if (removed)
            balanceRows(maxRows);
    }

    if (int(_rows.size()) > maxRows) {
        for (TrackItemList &row : _rows)
            std::stable_sort(row.begin(), row.end(), [](auto *a, auto *b) { return a->order < b->order; });
        // The flag has to be cleared before the rows are cut off: buildLayout() hides widgets by
        // it and hiddenIds() reports them by it.
        for (size_t k = size_t(maxRows); k < _rows.size(); ++k)
            for (TrackHeadItem *item : _rows[k])
                item->placed = false;
        _rows.resize(size_t(maxRows));
    }
}

// Breaks rows before their breakable items and passes the tails down. With four rows allowed, the
// three rows in the example in flowItems() become four: gain leaves the name and gets a row of its
// own, while pan and meter stay together in the last one.
void TrackHead::balanceRows(int maxRows)
{
    for (size_t i = 0; i < _rows.size(); ++i) {
        if (_rows[i].size() < 2)
            continue;
        int tail = 0;
        // Stopping at 1 keeps the first item in place, so no row is emptied here.
        for (int j = int(_rows[i].size()) - 1; j >= 1; --j) {
            TrackItemList &row = _rows[i];
            tail += row[size_t(j)]->width;
            if (!row[size_t(j)]->breakable)
                continue;
            const bool hasDest = int(i) + 1 < maxRows;
            if (hasDest && int(_rows.size()) < maxRows) {
                // While rows are to spare, the tail gets a new one. Otherwise it moves only if the
                // next row is narrower than what remains here: from 126 with a tail of 42, 84
                // remain, so a next row of 42 takes it and both end at 84. The test also keeps the
                // next row from growing wider than this one was, so it still fits.
                _rows.insert(_rows.begin() + long(i) + 1, TrackItemList());
            } else if (!hasDest || i + 1 >= _rows.size() || rowWidth(_rows[i + 1]) >= rowWidth(_rows[i]) - tail) {
                break;
            }
            // Fetched anew because the insert above may have moved the rows in memory.
            TrackItemList &from = _rows[i];
            TrackItemList &dest = _rows[i + 1];
            dest.insert(dest.begin(), from.begin() + j, from.end());
            from.erase(from.begin() + j, from.end());
            tail = 0;
        }
    }
}

void TrackHead::clearLayout()
{
    // Removes the layout but not the widgets, which belong to the frame. It walks the current
    // items, so it has to run before buildItems() replaces them, and before a new layout is made,
    // as Qt accepts one layout per widget.
    if (!_controlsLayout)
        return;
    for (auto &item : _items)
        _controlsLayout->removeWidget(item->widget);
    delete _controlsLayout;
    _controlsLayout = nullptr;
}

void TrackHead::buildLayout()
{
    clearLayout();
    _controlsLayout = new QGridLayout(_frame);
    _controlsLayout->setObjectName(QStringLiteral("HeadControlsLayout"));
    _controlsLayout->setContentsMargins(4, 4, 4, 4);
    _controlsLayout->setSpacing(2);
    // The grid columns needed by the fullest row, counting wide controls as two.
    int span = 0;
    for (const TrackItemList &row : _rows) {
        int n = 0;
        for (const TrackHeadItem *item : row)
            n += item->columns;
        span = std::max(span, n);
    }
    for (size_t i = 0; i < _rows.size(); ++i) {
        int k = 0;
        QHBoxLayout *box = nullptr;
        for (TrackHeadItem *item : _rows[i]) {
            // Leading single-column controls get grid cells of their own and so line up between
            // rows. The first wide control opens a box that spans the rest of the row, and
            // whatever follows goes into that box, sharing the width by stretch.
            if (box) {
                box->addWidget(item->widget, item->stretch);
            } else if (item->columns == 1) {
                _controlsLayout->addWidget(item->widget, int(i), k);
                ++k;
            } else {
                box = new QHBoxLayout;
                box->setSpacing(1);
                _controlsLayout->addLayout(box, int(i), k, 1, std::max(1, span - k + 1));
                box->addWidget(item->widget, item->stretch);
            }
        }
    }
    for (auto &item : _items)
        item->widget->setVisible(item->placed);
    // Placed at once, not at the next pass of the event loop: a head drawn right after
    // its relayout shows its new rows.
    _controlsLayout->activate();
}

void TrackHead::layoutWith(const QSize &size)
{
    // Fits the existing items to a new size; a change of mask or mode needs buildItems() first.
    clearLayout();
    flowItems(size, RowHeight);
    buildLayout();
}

void TrackHead::relayoutAll()
{
    for (TrackHead *head : g_heads) {
        // The order matters: the old layout goes while its items still exist, then come new items,
        // rows and layout. The size is that of the head's own frame, so heads of different height
        // may end up with different rows.
        head->clearLayout();
        head->buildItems();
        head->flowItems(head->_frame->size(), RowHeight);
        head->buildLayout();
    }
}

void TrackHead::relayout(const QSize &size) { layoutWith(size); }

void TrackHead::setRecordMode(bool on)
{
    // The blocker keeps setChecked() from reporting the change as if the user had clicked. The
    // button is set before the comparison, so it matches the requested state even if the mode
    // stays the same.
    const QSignalBlocker block(_record);
    _record->setChecked(on);
    _record->setPixmapState(on ? 1 : 0);
    if (on == _recordMode)
        return;
    _recordMode = on;
    // Record mode selects the other mask, so the items have to be built anew; the layout is
    // cleared first because clearLayout() still needs the old ones.
    clearLayout();
    buildItems();
    layoutWith(_frame->size());
}

void TrackHead::setInputNames(const QStringList &names) { _inputLabel->setLines(names); }

void TrackHead::setOutputNames(const QStringList &names) { _outputLabel->setLines(names); }

std::vector<std::vector<int>> TrackHead::rowIds() const
{
    std::vector<std::vector<int>> out;
    for (const TrackItemList &row : _rows) {
        out.emplace_back();
        for (const TrackHeadItem *item : row)
            out.back().push_back(item->id);
    }
    return out;
}

std::vector<int> TrackHead::hiddenIds() const
{
    const std::pair<QWidget *, int> all[] = {
        {_number, ColNumber}, {_name, ColName}, {_mute, ColMute}, {_solo, ColSolo}, {_clipCount, ColClipCount},
        {_gain, ColGain}, {_pan, ColPan}, {_recordGain, ColRecordGain}, {_record, ColRecord},
        {_inputBox, ColInput}, {_outputBox, ColOutput}, {_meter, ColMeter}};
    std::vector<int> out;
    for (const auto &entry : all) {
        QWidget *w = entry.first;
        const auto it = std::find_if(_items.begin(), _items.end(), [w](const auto &i) { return i->widget == w; });
        // A control is reported as hidden either because its column is off and it has no item, or
        // because it has one that found no place.
        if (it == _items.end() || !(*it)->placed)
            out.push_back(entry.second);
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<MenuItem> TrackHead::columnMenu() const
{
    std::vector<std::pair<const char *, int>> entries = {
        {QT_TRANSLATE_NOOP("TrackHead", "Stumm"), ColMute},
        {QT_TRANSLATE_NOOP("TrackHead", "Solo"), ColSolo},
        {QT_TRANSLATE_NOOP("TrackHead", "Name"), ColName},
        {QT_TRANSLATE_NOOP("TrackHead", "Clip Anzahl"), ColClipCount},
        {QT_TRANSLATE_NOOP("TrackHead", "Verstärkung"), ColGain},
        {QT_TRANSLATE_NOOP("TrackHead", "Panorama"), ColPan},
        {QT_TRANSLATE_NOOP("TrackHead", "Lautstärke-Anzeige"), ColMeter}};
    if (g_multiIO) {
        entries.push_back({QT_TRANSLATE_NOOP("TrackHead", "Aufnahmeverstärkung"), ColRecordGain});
        entries.push_back({QT_TRANSLATE_NOOP("TrackHead", "Eingangskanal"), ColInput});
        entries.push_back({QT_TRANSLATE_NOOP("TrackHead", "Ausgangskanal"), ColOutput});
    }
    std::vector<MenuItem> menu;
    for (const auto &[text, id] : entries) {
        MenuItem m;
        m.text = trHead(text);
        m.id = id;
        m.checkable = true;
        // The tick shows the mask, not what is visible: a column that found no room in this head
        // is still ticked.
        m.checked = (currentMask() & (1u << id)) != 0;
        menu.push_back(m);
    }
    return menu;
}

void TrackHead::toggleColumn(int id)
{
    // Ids outside the columns are ignored, so a negative one can't reach the shift. The XOR flips
    // a single bit: id 3 turns 0xffffffff into 0xfffffff7, and a second call restores it.
    if (id < 0 || id > ColMeter)
        return;
    if (_recordMode)
        g_recordColumns ^= 1u << id;
    else
        g_playbackColumns ^= 1u << id;
    relayoutAll();
}

void TrackHead::contextMenuEvent(QContextMenuEvent *event)
{
    const int chosen = userDialogs().chooseMenu(columnMenu());
    // The menu ids are the column ids themselves, so the choice can be passed on as it is; a
    // negative value changes nothing.
    if (chosen >= 0)
        toggleColumn(chosen);
    event->accept();
}
