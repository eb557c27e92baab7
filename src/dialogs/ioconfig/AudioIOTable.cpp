/*
 * A table that assigns names to device channels, one stream per row, with a grey last row for
 * adding another. The delegates don't write to the model themselves but hand each edit to
 * pickChannel or editName, which check it, change the cells and emit valueChanged. Dragging a row
 * header ends in moveRow, which moves the cells themselves. Changes of several cells run with the
 * table's signals blocked, so listeners hear one valueChanged once the rows are consistent again.
 * Throughout, the last row is the adding row and is kept out of naming and renaming.
 */
#include "dialogs/ioconfig/AudioIOTable.h"

#include "basic/fileutil.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

namespace {

// Column 0: a combo of the device's channel choices (and "Neu" in the last row); a pick
// applies at once, without leaving the cell.
class ChannelDelegate : public QStyledItemDelegate {
public:
    explicit ChannelDelegate(AudioIOTable *table) : QStyledItemDelegate(table), _table(table) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        auto *combo = new QComboBox(parent);
        combo->addItems(_table->deviceChannels());
        const int row = index.row();
        if (row == _table->rowCount() - 1)
            combo->addItem(AudioIOTable::newRowText());
        combo->setMaxVisibleItems(32);
        // A channel the device doesn't offer isn't found, and the index -1 leaves the combo
        // without a choice. Setting the index here picks nothing, because activated is sent only
        // for the user's own choice.
        combo->setCurrentIndex(combo->findText(index.data().toString()));
        // Rows added or removed above while the combo is open move its cell along.
        const QPersistentModelIndex cell(index);
        QObject::connect(combo, &QComboBox::activated, _table, [table = _table, combo, cell](int) {
            if (cell.isValid())
                table->pickChannel(cell.row(), combo->currentText());
        });
        return combo;
    }
    // createEditor has already selected the cell's text, so there is nothing to load.
    void setEditorData(QWidget *, const QModelIndex &) const override {}
    // The pick was applied when it was made.
    void setModelData(QWidget *, QAbstractItemModel *, const QModelIndex &) const override {}

private:
    AudioIOTable *_table;
};

// Column 1: the typed name, made unique among the other rows.
class NameDelegate : public QStyledItemDelegate {
public:
    explicit NameDelegate(AudioIOTable *table) : QStyledItemDelegate(table), _table(table) {}

    void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override
    {
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            _table->editName(index.row(), line->text());
    }

private:
    AudioIOTable *_table;
};

} // namespace

AudioIOTable::AudioIOTable(QWidget *parent) : QTableWidget(parent)
{
    setSelectionMode(QAbstractItemView::NoSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                    QAbstractItemView::EditKeyPressed);
    setColumnCount(2);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setSectionsMovable(true);
    // The view doesn't take ownership of a delegate; the table passed as parent deletes them.
    setItemDelegateForColumn(0, new ChannelDelegate(this));
    setItemDelegateForColumn(1, new NameDelegate(this));
    connect(verticalHeader(), &QHeaderView::sectionMoved, this, &AudioIOTable::headerSectionMoved);
    // The channel cell opens its combo as soon as it becomes current.
    connect(this, &QTableWidget::currentCellChanged, this, [this](int row, int col) {
        if (col == 0 && row >= 0 && item(row, 0))
            editItem(item(row, 0));
    });
}

AudioIOTable::~AudioIOTable() = default;

QString AudioIOTable::newRowText()
{
    return tr("Neu");
}

// Lists of unequal length leave the table as it was. Two names give three rows, the third being
// the adding row.
void AudioIOTable::setChannels(const QString &title, const QStringList &channelTexts, const QStringList &names)
{
    if (channelTexts.size() != names.size())
        return;
    // Also keeps currentCellChanged quiet, so that no combo opens while the rows are being
    // rebuilt.
    const QSignalBlocker quiet(this);
    setRowCount(0);
    setColumnCount(2);
    setHorizontalHeaderLabels({title, tr("Name")});
    setRowCount(int(names.size()) + 1);
    for (int i = 0; i < names.size(); ++i)
        setRow(i, channelTexts.at(i), names.at(i));
    addNewChannelRow();
}

// setItem deletes the items it replaces, so this also turns the grey adding row into a normal one
// with an editable name.
void AudioIOTable::setRow(int row, const QString &channelText, const QString &name)
{
    setItem(row, 0, new QTableWidgetItem(channelText));
    setItem(row, 1, new QTableWidgetItem(name));
}

void AudioIOTable::addNewChannelRow()
{
    const int row = rowCount() - 1;
    if (row < 0)
        return;
    const QBrush grey{QColor(Qt::lightGray)};
    auto *channel = new QTableWidgetItem(newRowText());
    channel->setBackground(grey);
    auto *name = new QTableWidgetItem;
    // There is no stream to name until a channel has been picked in this row.
    name->setFlags(name->flags() & ~Qt::ItemIsEditable);
    name->setBackground(grey);
    setItem(row, 0, channel);
    setItem(row, 1, name);
}

QString AudioIOTable::channelText(int row) const
{
    const QTableWidgetItem *i = item(row, 0);
    return i ? i->text() : QString();
}

QString AudioIOTable::name(int row) const
{
    const QTableWidgetItem *i = item(row, 1);
    return i ? i->text() : QString();
}

// The row's own name isn't counted as taken, so a name can be confirmed unchanged. The comparison
// is case-sensitive.
QString AudioIOTable::uniqueName(const QString &text, int row) const
{
    QStringList taken;
    for (int r = 0; r < rowCount() - 1; ++r) {
        if (r != row)
            taken << name(r);
    }
    QString result = text.trimmed();
    int n = 0;
    // n rises with each pass, so the loop moves on past taken numbers: with "Mix" and "Mix (1)"
    // taken, "Mix" becomes "Mix (2)", provided stripCounterSuffix removes the suffix added before.
    while (taken.contains(result))
        result = stripCounterSuffix(result) + QStringLiteral(" (") + QString::number(++n) + QLatin1Char(')');
    return result;
}

// A pick in the last row makes a new stream, in another row it changes that stream's channel. A
// text outside _choices is ignored.
void AudioIOTable::pickChannel(int row, const QString &text)
{
    if (row < 0 || row >= rowCount() || !_choices.contains(text))
        return;
    if (row == rowCount() - 1) {
        // A new stream is named after its channel until the user types something else.
        const QString unique = uniqueName(text, row);
        {
            const QSignalBlocker quiet(this);
            setRow(row, text, unique);
            insertRow(rowCount());
            addNewChannelRow();
        }
        emit valueChanged(row, 0);
        return;
    }
    // Picking the same channel again changes nothing and is not reported.
    if (channelText(row) == text)
        return;
    item(row, 0)->setText(text);
    emit valueChanged(row, 0);
}

void AudioIOTable::editName(int row, const QString &text)
{
    if (row < 0 || row >= rowCount() - 1)
        return;
    const QString unique = uniqueName(text, row);
    // Compared after trimming and numbering, so typing " Mix " over "Mix" sends no signal.
    if (unique == name(row))
        return;
    item(row, 1)->setText(unique);
    emit valueChanged(row, 1);
}

// The target is the row's final position, as the row is removed before it is inserted: moving 0 to
// 2 turns A, B, C, D into B, C, A, D. Both positions must be below streamRows().
bool AudioIOTable::moveRow(int from, int to)
{
    const int streams = streamRows();
    if (from == to || from < 0 || to < 0 || from >= streams || to >= streams)
        return false;
    {
        const QSignalBlocker quiet(this);
        // Taken out first because removeRow deletes the items still in the row.
        QTableWidgetItem *channel = takeItem(from, 0);
        QTableWidgetItem *streamName = takeItem(from, 1);
        removeRow(from);
        insertRow(to);
        setItem(to, 0, channel);
        setItem(to, 1, streamName);
    }
    // Column -1 marks a move, as picks and renames send 0 or 1. The target isn't passed, so a
    // listener has to read the order again.
    emit valueChanged(from, -1);
    return true;
}

void AudioIOTable::headerSectionMoved(int, int oldVisual, int newVisual)
{
    // The header only shows the wish; the rows themselves move, so that row i on screen is
    // row i of the model and the stream at position i.
    {
        // Moving the section back would send sectionMoved again and call this slot once more.
        const QSignalBlocker quiet(verticalHeader());
        verticalHeader()->moveSection(newVisual, oldVisual);
    }
    // With the header back in order, visual positions equal row numbers. If moveRow refuses the
    // move, the table is simply as it was before the drag.
    moveRow(oldVisual, newVisual);
}
