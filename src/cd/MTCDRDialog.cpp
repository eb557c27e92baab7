/*
 * Builds and runs the modeless dialog that shows an arrangement's CD markers as tracks, lets them
 * be edited and keeps the choices for burning or exporting. The constructor builds the widgets,
 * loads the settings and starts unbound; setArrangement() then attaches the dialog to the markers
 * and creates _cdr. Edits go through _cdr or leave as signals. A marker change only sets
 * _rowsDirty, and timer() or the edit itself rebuilds the rows and _tracks together. A row finds
 * its entry in _tracks by the number in column 0. While _busy is set, closing the window only asks
 * for an abort.
 */
#include "cd/MTCDRDialog.h"

#include "basic/Globals.h"
#include "basic/AudioConfiguration.h"
#include "basic/resultcodes.h"
#include "basic/timetext.h"
#include "basic/UserInterface.h"
#include "control/settings/MTSettings.h"
#include "doc/actions/CDRAction.h"
#include "doc/clip/ClipDocEvents.h"
#include "doc/clip/WritableClipDoc.h"
#include "doc/markers/TextMarkerList.h"
#include "doc/track/ArrangerDoc.h"
#include "file/AudioFactory.h"
#include "file/AudioFormat.h"
#include "gui/QTimeDisplay.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// QT_TR_NOOP marks the text for translation but leaves it as it is, so writeSettings() can store
// the same name whatever language the dialog shows.
const char *MTCDRDialog::kImageRecorderName = QT_TR_NOOP("Image-Datei");

// Start, end and length compare as parsed times, the other columns as text. Track numbers sort
// correctly as text up to 99 because updateTrackList() pads them to two digits: 09 comes before
// 10. An item outside a view compares by column 0.
bool TrackListItem::operator<(const QTreeWidgetItem &other) const
{
    const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
    if (column >= 1 && column <= 3)
        return parseTime(text(column)) < parseTime(other.text(column));
    return text(column) < other.text(column);
}

namespace {

// A list filled after the dialog was laid out would be squeezed below its longest entry by
// the dialog's size: the list asks for that width.
void keepLongestEntry(QComboBox *combo)
{
    // The hint is taken from the entries present at this moment, so the call has to come after the
    // list is filled.
    combo->setMinimumWidth(combo->sizeHint().width());
}

// Columns 1 to 4 are edited in place; the dialog decides what an edit means.
class TrackEditDelegate : public QStyledItemDelegate {
public:
    // The dialog is the parent as well, so it deletes the delegate and _dialog is a plain back
    // pointer without ownership.
    TrackEditDelegate(MTCDRDialog *dialog) : QStyledItemDelegate(dialog), _dialog(dialog) {}
    // The typed text is not written to the model. itemRenamed() checks it and then fills the cell
    // with what the marker list really holds, so a refused entry vanishes. An edit of column 0 has
    // no branch there and is dropped.
    void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override
    {
        auto *edit = qobject_cast<QLineEdit *>(editor);
        if (!edit)
            return;
        QTreeWidget *view = _dialog->trackView();
        // The list has no child rows, so the model row is also the top-level index.
        QTreeWidgetItem *item = view->topLevelItem(index.row());
        if (item)
            _dialog->itemRenamed(item, index.column(), edit->text());
    }

private:
    MTCDRDialog *_dialog;
};

QPushButton *actionButton(QWidget *parent, const char *name, const QString &text, const QString &tip)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setToolTip(tip);
    b->setFixedSize(90, 26);
    return b;
}

QTimeDisplay *timeDisplay(QWidget *parent, const char *name, const QString &header, const QString &text)
{
    auto *d = new QTimeDisplay(parent, name);
    d->setHeader(header);
    d->setTime(text);
    // The display has no size of its own: Arial 14 point under a 7 point header.
    QFont font("Arial", 14);
    d->setFont(font);
    // Has to be set before the split, which is computed from the header font read back from the
    // display.
    d->setHeaderFont(QFont("Arial", 7));
    // The header band as high as its font, above the time.
    d->setSplit(QFontMetrics(d->headerFont()).height());
    const QFontMetrics fm(font);
    // Measured on a time with milliseconds, so the display has room for more than the short text
    // it starts with.
    d->setMinimumSize(fm.horizontalAdvance("00:00:00.000") + 12, fm.height() * 2 + 8);
    return d;
}

} // namespace

// The order matters: the later calls touch widgets that buildForm() creates. With no arrangement
// bound yet, enableControls(true) still leaves the track buttons, the output group and the burn
// button off.
MTCDRDialog::MTCDRDialog(ICdDialogHost &host, QWidget *parent) : QDialog(parent), _host(host)
{
    buildForm();
    readSettings();
    updateTrackList();
    enableControls(true);
    setArrangement(nullptr);
}

// Detaching comes first, because markers that outlive the dialog would otherwise notify a
// destroyed observer. writeSettings() can still read the widgets here, since Qt deletes child
// widgets in the base class destructor, after this body.
MTCDRDialog::~MTCDRDialog()
{
    if (_arrangement && _arrangement->CDMarkers())
        _arrangement->CDMarkers()->detach(this);
    _backEnds.shutdownAll();
    writeSettings();
}

MTSettings *MTCDRDialog::settings() const { return _host.settings(); }

void MTCDRDialog::buildForm()
{
    setObjectName("CDRDialog");
    setWindowTitle(tr("Audio CD erstellen"));
    setModal(false);
    // Sets a lower bound for the start size; a width or height that is already larger is kept. A
    // stored window position in readSettings() replaces this size later.
    resize(std::max(387, width()), std::max(529, height()));
    auto *outer = new QVBoxLayout(this);
    _splitter = new QSplitter(Qt::Vertical, this);
    _splitter->setObjectName("splitter1");
    outer->addWidget(_splitter);
    _upper = new QFrame(_splitter);
    _upper->setObjectName("frame3");
    auto *upper = new QVBoxLayout(_upper);
    upper->addLayout(buildDisplays());
    upper->addLayout(buildTrackList());
    upper->addWidget(buildFormatGroup());
    upper->addWidget(buildProgressGroup());

    _logText = new QTextEdit(_splitter);
    _logText->setObjectName("logText");
    _logText->setReadOnly(true);
    _logText->setMinimumHeight(60);

    // setTabOrder() needs both widgets of a pair, so the chain is set up after all the groups and
    // the log have been built.
    setTabOrder(_trackView, _pauseCombo);
    setTabOrder(_pauseCombo, _artistEdit);
    setTabOrder(_artistEdit, _titleEdit);
    setTabOrder(_titleEdit, _cdrCombo);
    setTabOrder(_cdrCombo, _burnButton);
    setTabOrder(_burnButton, _logButton);
    setTabOrder(_logButton, _abortButton);
    setTabOrder(_abortButton, _logText);
}

QHBoxLayout *MTCDRDialog::buildDisplays()
{
    auto *displays = new QHBoxLayout;
    _trackDisplay = timeDisplay(_upper, "trackDisplay", tr("Index"), "1");
    _titleLengthDisplay = timeDisplay(_upper, "titleLengthDisplay", tr("Länge Titel"), "00:00:00");
    _fullLengthDisplay = timeDisplay(_upper, "fullLengthDisplay", tr("Länge Total"), "00:00:00");
    displays->addWidget(_trackDisplay);
    displays->addWidget(_titleLengthDisplay);
    displays->addStretch();
    displays->addWidget(_fullLengthDisplay);
    return displays;
}

// The list of CD tracks with the buttons that set, move and remove them beside it.
QHBoxLayout *MTCDRDialog::buildTrackList()
{
    auto *listRow = new QHBoxLayout;
    _trackView = new QTreeWidget(_upper);
    _trackView->setObjectName("TrackView");
    _trackView->setToolTip(tr("Liste der CD-Spuren"));
    _trackView->setHeaderLabels({tr("Spur"), tr("Start"), tr("Ende"), tr("Länge"), tr("Titel")});
    _trackView->setRootIsDecorated(false);
    _trackView->setAllColumnsShowFocus(true);
    _trackView->header()->setStretchLastSection(true);
    _trackView->header()->setSortIndicatorShown(true);
    // 30 pixels for the track number, or what its title and the sort arrow need where the
    // font makes that more.
    _trackView->setColumnWidth(0, std::max(30, _trackView->header()->sectionSizeHint(0)));
    // A double click opens the cell editor and also reaches rowDoubleClicked(), so one gesture
    // starts an edit and emits the track's range.
    _trackView->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                | QAbstractItemView::SelectedClicked);
    _trackView->setItemDelegate(new TrackEditDelegate(this));
    listRow->addWidget(_trackView, 1);
    listRow->addWidget(buildActionFrame());
    connect(_trackView, &QTreeWidget::itemSelectionChanged, this, &MTCDRDialog::rowSelected);
    connect(_trackView, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item, int) { rowDoubleClicked(item); });
    return listRow;
}

// The buttons sit in a frame of their own so that enableControls() can switch them all with one
// call.
QFrame *MTCDRDialog::buildActionFrame()
{
    _actionFrame = new QFrame(_upper);
    _actionFrame->setObjectName("actionFrame");
    auto *actions = new QVBoxLayout(_actionFrame);
    auto *autoButton = actionButton(_actionFrame, "autoButton", tr("Alle setzen"),
                                    tr("Neue CD-Spuren um selektierte Clips erzeugen."));
    auto *addButton = actionButton(_actionFrame, "addButton", tr("Start setzen"),
                                   tr("Start der aktuellen CD-Spur setzen oder neue Spur erstellen"));
    auto *endButton = actionButton(_actionFrame, "endButton", tr("Ende setzen"), tr("Ende der aktuellen CD-Spur setzen"));
    auto *nextButton = actionButton(_actionFrame, "nextButton", tr("Neue Spur"),
                                    tr("Ende der vorhergehenden CD-Spur und Anfang einer neuen CD-Spur setzen"));
    _playButton = actionButton(_actionFrame, "playButton", tr("Abspielen"), tr("CD-Spur abspielen"));
    // Up and down count in track numbers, not in screen direction: up goes to the next higher
    // number, which stands lower in an ascending list, hence the down arrow.
    auto *upButton = new QToolButton(_actionFrame);
    upButton->setObjectName("upButton");
    upButton->setArrowType(Qt::DownArrow);
    upButton->setToolTip(tr("Nächste CD-Spur markieren"));
    auto *downButton = new QToolButton(_actionFrame);
    downButton->setObjectName("downButton");
    downButton->setArrowType(Qt::UpArrow);
    downButton->setToolTip(tr("Vorherige CD-Spur markieren"));
    auto *removeButton = actionButton(_actionFrame, "removeButton", tr("Entfernen"), tr("CD-Spur löschen"));
    // A button's shortcut works only while the button is enabled, so Delete removes nothing while
    // enableControls() has the frame switched off.
    removeButton->setShortcut(QKeySequence(Qt::Key_Delete));
    for (QWidget *w : {static_cast<QWidget *>(autoButton), static_cast<QWidget *>(addButton),
                       static_cast<QWidget *>(endButton), static_cast<QWidget *>(nextButton),
                       static_cast<QWidget *>(_playButton)})
        actions->addWidget(w);
    auto *arrows = new QHBoxLayout;
    arrows->addWidget(upButton);
    arrows->addWidget(downButton);
    actions->addLayout(arrows);
    actions->addWidget(removeButton);
    actions->addStretch();

    connect(autoButton, &QPushButton::clicked, this, &MTCDRDialog::autoCreate);
    connect(addButton, &QPushButton::clicked, this, &MTCDRDialog::add);
    connect(endButton, &QPushButton::clicked, this, &MTCDRDialog::end);
    connect(nextButton, &QPushButton::clicked, this, &MTCDRDialog::next);
    connect(_playButton, &QPushButton::clicked, this, [this] { play(); });
    connect(upButton, &QToolButton::clicked, this, [this] { up(); });
    connect(downButton, &QToolButton::clicked, this, [this] { down(); });
    connect(removeButton, &QPushButton::clicked, this, [this] { remove(); });
    return _actionFrame;
}

// Where the tracks go (audio CD, data CD or folder), in which format, and the options of
// the chosen destination on a page of their own.
QGroupBox *MTCDRDialog::buildFormatGroup()
{
    _formatGroup = new QGroupBox(tr("Ausgabe"), _upper);
    _formatGroup->setObjectName("formatGroup");
    auto *format = new QVBoxLayout(_formatGroup);
    auto *destRow = new QHBoxLayout;
    _destGroup = new QButtonGroup(this);
    _destGroup->setObjectName("destTypeRadioGroup");
    const struct {
        const char *text;
        const char *tip;
    } dests[] = {{QT_TR_NOOP("Audio-CD"), QT_TR_NOOP("Eine Audio-CD erstellen")},
                 {QT_TR_NOOP("Daten-CD"), QT_TR_NOOP("Eine Daten-CD erstellen")},
                 {QT_TR_NOOP("Festplatte"), QT_TR_NOOP("Alle CD-Spuren als Audiodateien exportieren")}};
    // The loop index becomes the button id, and readSettings() picks the button by that number
    // from /CDR/DestType. Reordering the table would therefore change the meaning of stored
    // settings.
    for (int i = 0; i < 3; ++i) {
        auto *r = new QRadioButton(tr(dests[i].text), _formatGroup);
        r->setToolTip(tr(dests[i].tip));
        _destGroup->addButton(r, i);
        destRow->addWidget(r);
    }
    format->addLayout(destRow);
    auto *fmtRow = new QHBoxLayout;
    _applyEffects = new QCheckBox(tr("Effekte einrechnen"), _formatGroup);
    _applyEffects->setObjectName("applyEffects");
    _applyEffects->setToolTip(tr("Audioeffekte einrechnen. Achtung! Dies kann die Längen der Spuren verändern und "
                                 "das Brennen mit 0-Pausen beeinträchtigen."));
    _formatCombo = new QComboBox(_formatGroup);
    _formatCombo->setObjectName("formatComboBox");
    _formatCombo->setToolTip(tr("Format der Audiodateien für Daten-CD's und Export."));
    _bitrateCombo = new QComboBox(_formatGroup);
    _bitrateCombo->setObjectName("cbBitrate");
    _bitrateCombo->setToolTip(tr("Bitrate pro Kanal für Mp3 oder Mp2 Dateien"));
    // The number has to stay first and be followed by a space: readSettings() and writeSettings()
    // cut the text at that space to get the rate.
    for (int k : {64, 80, 96, 112, 128, 160, 192})
        _bitrateCombo->addItem(QString("%1 kBit/s").arg(k));
    // The formats come from the audio library and the speeds from the chosen drive, often after
    // the dialog was first shown: the two lists keep the width of their longest entry.
    _formatCombo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    fmtRow->addWidget(_applyEffects);
    fmtRow->addWidget(new QLabel(tr("Format"), _formatGroup));
    fmtRow->addWidget(_formatCombo, 1);
    fmtRow->addWidget(new QLabel(tr("Bitrate"), _formatGroup));
    fmtRow->addWidget(_bitrateCombo);
    format->addLayout(fmtRow);

    _optionStack = new QStackedWidget(_formatGroup);
    _optionStack->setObjectName("optionStack");
    // The order of adding gives the page index: 0 for the recorder options, 1 for the folder.
    _optionStack->addWidget(buildCdPage());
    _optionStack->addWidget(buildFolderPage());
    format->addWidget(_optionStack);
    // idClicked and the combo's activated signal come from the user's actions, not from
    // setChecked() or setCurrentIndex(). That is why readSettings() has to call
    // updateDestinationControls() itself after restoring the choices.
    connect(_destGroup, &QButtonGroup::idClicked, this, &MTCDRDialog::destTypeActivated);
    connect(_formatCombo, &QComboBox::activated, this, [this] { updateDestinationControls(); });
    return _formatGroup;
}

QWidget *MTCDRDialog::buildCdPage()
{
    // Created without a parent; adding the page to _optionStack hands over its ownership.
    auto *cdPage = new QWidget;
    cdPage->setObjectName("cdPage");
    auto *cd = new QGridLayout(cdPage);
    _cdrCombo = new QComboBox(cdPage);
    _cdrCombo->setObjectName("cdrComboBox");
    _cdrCombo->setToolTip(tr("Auswahl des CD-Brenners"));
    _speedCombo = new QComboBox(cdPage);
    _speedCombo->setObjectName("speedComboBox");
    _speedCombo->setToolTip(tr("maximale Schreibgeschwindigkeit"));
    _speedCombo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    _artistEdit = new QLineEdit(cdPage);
    _artistEdit->setObjectName("artistEdit");
    _artistEdit->setToolTip(tr("Ersteller bzw. Interpret (wird als CD-Text mit auf die CD geschrieben)"));
    _pauseCombo = new QComboBox(cdPage);
    _pauseCombo->setObjectName("pauseEdit");
    _pauseCombo->setToolTip(tr("Pausen zwischen den Spuren"));
    _titleEdit = new QLineEdit(cdPage);
    _titleEdit->setObjectName("titleEdit");
    _titleEdit->setToolTip(tr("Titel der CD"));
    _artistLabel = new QLabel(tr("Ersteller"), cdPage);
    _pauseLabel = new QLabel(tr("Pausen"), cdPage);
    _titleLabel = new QLabel(tr("Titel"), cdPage);
    cd->addWidget(new QLabel(tr("Rekorder"), cdPage), 0, 0);
    cd->addWidget(_cdrCombo, 0, 1);
    cd->addWidget(new QLabel(tr("Geschw."), cdPage), 0, 2);
    cd->addWidget(_speedCombo, 0, 3);
    cd->addWidget(_artistLabel, 1, 0);
    cd->addWidget(_artistEdit, 1, 1);
    cd->addWidget(_pauseLabel, 1, 2);
    cd->addWidget(_pauseCombo, 1, 3);
    cd->addWidget(_titleLabel, 2, 0);
    cd->addWidget(_titleEdit, 2, 1, 1, 3);
    connect(_pauseCombo, &QComboBox::activated, this, &MTCDRDialog::pauseChanged);
    // Only a flag is set here. timer() reads the speeds of the new recorder at a later tick, so
    // choosing from the list does not wait for the drive.
    connect(_cdrCombo, &QComboBox::activated, this, [this] { _mediumRefresh = true; });
    return cdPage;
}

QWidget *MTCDRDialog::buildFolderPage()
{
    auto *hdPage = new QWidget;
    hdPage->setObjectName("hdPage");
    auto *hd = new QHBoxLayout(hdPage);
    _folderEdit = new QLineEdit(hdPage);
    _folderEdit->setObjectName("folderEdit");
    _folderEdit->setToolTip(tr("Ausgabeverzeichnis für Dateiexport"));
    auto *folderBrowse = new QPushButton("...", hdPage);
    folderBrowse->setObjectName("folderBrowse");
    folderBrowse->setToolTip(tr("Ausgabeverzeichnis auswählen"));
    hd->addWidget(new QLabel(tr("Verzeichnis"), hdPage));
    hd->addWidget(_folderEdit, 1);
    hd->addWidget(folderBrowse);
    connect(folderBrowse, &QPushButton::clicked, this, &MTCDRDialog::browseForFolder);
    return hdPage;
}

QGroupBox *MTCDRDialog::buildProgressGroup()
{
    auto *progressGroup = new QGroupBox(_upper);
    progressGroup->setObjectName("groupBox1");
    auto *progress = new QGridLayout(progressGroup);
    _progressBar = new QProgressBar(progressGroup);
    _progressBar->setObjectName("progressBar");
    _progressBar->setValue(0);
    _logButton = new QToolButton(progressGroup);
    _logButton->setObjectName("logButton");
    _logButton->setText("V");
    _logButton->setCheckable(true);
    _logButton->setToolTip(tr("Logbuch anzeigen"));
    _phaseLabel = new QLabel(progressGroup);
    _phaseLabel->setObjectName("phaseLabel");
    // Phase texts are shown as HTML, so a character such as < in a message counts as markup.
    _phaseLabel->setTextFormat(Qt::RichText);
    _phaseLabel->setFrameShape(QFrame::Panel);
    _phaseLabel->setMinimumHeight(50);
    _abortButton = new QPushButton(tr("Abbrechen"), progressGroup);
    _abortButton->setObjectName("abortButton");
    _abortButton->setToolTip(tr("Brennvorgang abbrechen"));
    _burnButton = new QPushButton(tr("CD brennen"), progressGroup);
    _burnButton->setObjectName("burnButton");
    _burnButton->setToolTip(tr("CD erstellen oder CD-Spuren exportieren"));
    // In a QDialog a push button is auto-default unless told otherwise, and Return in an edit
    // field could then press it and start a burn.
    _burnButton->setAutoDefault(false);
    _abortButton->setAutoDefault(false);
    progress->addWidget(_progressBar, 0, 0, 1, 2);
    progress->addWidget(_logButton, 0, 2);
    progress->addWidget(_phaseLabel, 1, 0, 1, 3);
    progress->addWidget(_abortButton, 2, 1);
    progress->addWidget(_burnButton, 2, 2);
    connect(_burnButton, &QPushButton::clicked, this, &MTCDRDialog::burn);
    connect(_abortButton, &QPushButton::clicked, this, &MTCDRDialog::abort);
    connect(_logButton, &QToolButton::toggled, this, &MTCDRDialog::showLog);
    return progressGroup;
}

// Restores the last session's choices. Without a settings object the two lambdas return the given
// defaults, so the dialog comes up usable all the same.
void MTCDRDialog::readSettings()
{
    MTSettings *s = settings();
    const QString exportDir = s ? s->ExportDir : QString();
    const auto str = [s](const char *key, const QString &def) { return s ? s->getString(key, def) : def; };
    const auto num = [s](const char *key, int def) { return s ? s->getInt(key, def) : def; };
    const bool showLogOn = num("/CDR/ShowLog", 0) != 0;
    if (showLogOn) {
        const int t = num("/CDR/LogSplitterT", -1);
        const int b = num("/CDR/LogSplitterB", -1);
        // The log height counts on its own, but the splitter sizes are taken only when both parts
        // are positive; otherwise _splitterSizes keeps its former value.
        if (b > 0)
            _logHeight = b;
        if (t > 0 && b > 0)
            _splitterSizes = {t, b};
    }
    // Checking the button emits toggled, which runs showLog() at once and enlarges the window by
    // _logHeight. The stored height must therefore be read before this line. If the log stays off,
    // no signal comes, and the next line hides it.
    _logButton->setChecked(showLogOn);
    _logText->setVisible(showLogOn);
    if (showLogOn && !_splitterSizes.isEmpty())
        _splitter->setSizes(_splitterSizes);
    _artistEdit->setText(str("/CDR/Artist", "reelMonarch"));
    _titleEdit->setText(_host.cdTitle());
    _folderEdit->setText(str("/CDR/Folder", exportDir));
    // The switches are set here so that they are in place before the first show() calls
    // chooseBackEnd().
    _backEnds.switches.disableLibrary = num("/CDR/disableNero", 0) != 0;
    _backEnds.switches.disableV1 = num("/CDR/disableIMAPI1", 0) != 0;
    _backEnds.switches.disableV2 = num("/CDR/disableIMAPI2", 0) != 0;
    // An id outside 0 to 2 has no button, and button() would return null for it, so a damaged
    // setting is pulled into the range first.
    const int dest = std::clamp(num("/CDR/DestType", 0), 0, 2);
    _destGroup->button(dest)->setChecked(true);
    // Formats that can be written and shown in the save dialogs.
    if (AudioFactory *fab = Globals::AudioFab())
        for (int i = 0; i < fab->formatCount(); ++i) {
            const AudioFormat *f = fab->formatAt(i);
            // Skipped formats leave no gap, so the combo index counts the accepted formats and
            // differs from the formatAt() index once one is left out. /CDR/Format stores the combo
            // index.
            if (f && (f->flags & 0xA) == 0 && f->create)
                _formatCombo->addItem(QString::fromUtf8(f->name));
        }
    keepLongestEntry(_formatCombo);
    // With five formats a stored 7 becomes 4. The inner max keeps the upper bound at 0 for an
    // empty list, since std::clamp must not get an upper bound below the lower one.
    _formatCombo->setCurrentIndex(std::clamp(num("/CDR/Format", 0), 0, std::max(0, _formatCombo->count() - 1)));
    const QString rate = str("/CDR/BitRate", "0");
    // A stored 128 matches the entry "128 kBit/s". A rate that is not in the list, such as the
    // default 0, leaves the first entry of 64 chosen.
    for (int i = 0; i < _bitrateCombo->count(); ++i)
        if (_bitrateCombo->itemText(i).section(' ', 0, 0) == rate)
            _bitrateCombo->setCurrentIndex(i);
    if (s) {
        // A dialog never placed before is placed by the window manager, with its title bar.
        const QRect r = s->getRect("/CDR/WindowPos", QRect());
        if (r.isValid())
            setGeometry(r);
    }
    _applyEffects->setChecked(num("/CDR/applyEffects", 1) != 0);
    updateDestinationControls();
    updateBurnButton();
}

void MTCDRDialog::writeSettings()
{
    MTSettings *s = settings();
    if (!s)
        return;
    s->setInt("/CDR/ShowLog", _logButton->isChecked() ? 1 : 0);
    // When the log is not visible, the splitter's present sizes say nothing about it, so the
    // remembered ones are written. If there are none, the list is empty and the stored values stay
    // untouched.
    const QList<int> sizes = _logText->isVisible() ? _splitter->sizes() : _splitterSizes;
    if (sizes.size() == 2) {
        s->setInt("/CDR/LogSplitterT", sizes[0]);
        s->setInt("/CDR/LogSplitterB", sizes[1]);
    }
    s->setString("/CDR/Artist", _artistEdit->text());
    s->setString("/CDR/Folder", _folderEdit->text());
    s->setInt("/CDR/DestType", destination());
    s->setInt("/CDR/Format", _formatCombo->currentIndex());
    s->setInt("/CDR/BitRate", _bitrateCombo->currentText().section(' ', 0, 0).toInt());
    s->setRect("/CDR/WindowPos", geometry());
    s->setInt("/CDR/applyEffects", _applyEffects->isChecked() ? 1 : 0);
    // The pause list is filled by the first show(). Before that it has nothing to save, and
    // writing it would overwrite the stored pause.
    if (_shownOnce)
        s->setInt("/CDR/Pause", pauseSeconds());
    // With no recorder in the list, the name stored earlier is kept.
    if (_cdrCombo->count() > 0) {
        // The image recorder by its German name, which reads back in any language.
        const int i = currentDeviceIndex();
        // An empty address marks the image recorder among the entries of _recorders.
        const bool image = i >= 0 && _recorders[size_t(i)].address.isEmpty();
        s->setString("/CDR/Device", image ? QString::fromUtf8(kImageRecorderName) : _cdrCombo->currentText());
    }
}

// ---- binding ----

void MTCDRDialog::openFor(const ref_ptr<ArrangerDoc> &arrangement, LocatorPos locator)
{
    // The order counts: the first show() fills the pause list and chooses the back end,
    // setArrangement() creates _cdr and the rows, and only then can setLocator() find a track to
    // select.
    show();
    setArrangement(arrangement);
    raise();
    activateWindow();
    setLocator(locator);
}

// Binds the dialog to another arrangement, or to none when given null. The old markers are
// detached before the reference is replaced, as they could not be reached through it afterwards.
// _cdr exists only while there is an arrangement with markers, so the other methods test it before
// use.
void MTCDRDialog::setArrangement(const ref_ptr<ArrangerDoc> &arrangement)
{
    if (_arrangement && _arrangement->CDMarkers())
        _arrangement->CDMarkers()->detach(this);
    _arrangement = arrangement;
    _cdr.reset();
    if (_arrangement && _arrangement->CDMarkers()) {
        _arrangement->CDMarkers()->attach(this);
        _cdr = std::make_unique<CDRAction>(_arrangement->CDMarkers(), _host.arrangerCmdMgr());
    }
    updateTrackList();
    // During a run the controls stay locked; a new arrangement must not unlock them.
    if (!_busy)
        enableControls(true);
}

int MTCDRDialog::notify(ObservedSubject *subject, Event *event)
{
    // Comes on the render thread: the clip of a gapless render finished the file of one
    // track, and the next file gets the next track's length. No widget is touched here.
    if (_renderClip && subject == static_cast<ObservedSubject *>(_renderClip.get())) {
        if (const auto *closed = dynamic_cast<const ClosedAudioFileEvent *>(event)) {
            // When file 0 closes, _fileLengths[1] becomes the limit for the file that follows.
            // After the last file there is no next length, and the limit is left as it is.
            const std::size_t next = std::size_t(closed->index) + 1;
            if (next < _fileLengths.size())
                return _renderClip->setMaxLenPerFile(_fileLengths[next]);
        }
        return 0;
    }
    // Several marker changes in a row set the same flag, so they end in a single rebuild of the
    // rows.
    if (_arrangement && subject == static_cast<ObservedSubject *>(_arrangement->CDMarkers().get()))
        _rowsDirty = true;
    return 0;
}

// The abort button is the counterpart of the others: it is on exactly while a run is going,
// whereas they need an idle dialog and a bound arrangement.
void MTCDRDialog::enableControls(bool idle)
{
    const bool on = idle && _arrangement;
    _actionFrame->setEnabled(on);
    _formatGroup->setEnabled(on);
    _burnButton->setEnabled(on);
    _abortButton->setEnabled(!idle);
}

// ---- the track list ----

int MTCDRDialog::trackOfItem(QTreeWidgetItem *item) const
{
    // The track comes from the number in column 0, not from the row position, so it stays right in
    // any sort order: 01 gives index 0. A missing item, or a text that is not a number from 1 up,
    // gives -1.
    if (!item)
        return -1;
    bool ok = false;
    const int n = item->text(0).toInt(&ok);
    return ok && n >= 1 ? n - 1 : -1;
}

void MTCDRDialog::selectTrack(int index)
{
    // Must use the same padding as updateTrackList(), because the texts are compared: index 4
    // looks for "05". If no row matches, the current selection stays.
    const QString key = QString::asprintf("%02i", index + 1);
    for (int i = 0; i < _trackView->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = _trackView->topLevelItem(i);
        if (item->text(0) == key) {
            _trackView->setCurrentItem(item);
            return;
        }
    }
}

// Rebuilds the rows and _tracks from the marker list. The selection is remembered as a track
// number, since clear() deletes the items themselves; if that number no longer exists, nothing is
// selected again.
int MTCDRDialog::updateTrackList()
{
    const int selected = trackOfItem(_trackView->currentItem());
    _trackView->clear();
    _tracks.clear();
    _total = 0;
    if (!_arrangement || !_cdr) {
        _fullLengthDisplay->setTime("00:00:00");
        return rc::NO_OBJECT;
    }
    for (int i = 0; i < _cdr->trackCount(); ++i) {
        TrackInfo t;
        t.start = _cdr->trackStart(i);
        t.length = _cdr->trackLength(i);
        t.title = _cdr->trackTitle(i);
        _tracks.push_back(t);
        // Passing the view to the constructor inserts the row and makes the view its owner.
        auto *item = new TrackListItem(_trackView);
        item->setText(0, QString::asprintf("%02i", i + 1));
        item->setText(1, formatTime(t.start));
        // The stored length is one less than the span it covers, so 1 is added for display. A
        // track with start 0 and length 999 shows 1000 as its end and its length, and adds 1000 to
        // the total.
        item->setText(2, formatTime(t.start + t.length + 1));
        item->setText(3, formatTime(t.length + 1));
        item->setText(4, t.title);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        _total += t.length + 1;
    }
    _fullLengthDisplay->setTime(formatTime(LocatorPos(_total)));
    if (selected >= 0)
        selectTrack(selected);
    return rc::OK;
}

// Applies an edit of start, end, length or title to the markers. Whether the new value is taken or
// refused, the cell is then filled from _cdr, so it shows what is stored. An error of the marker
// action goes to the log.
void MTCDRDialog::itemRenamed(QTreeWidgetItem *item, int column, const QString &text)
{
    const int i = trackOfItem(item);
    if (i < 0 || !_cdr || i >= int(_tracks.size()))
        return;
    const TrackInfo t = _tracks[size_t(i)];
    const auto logError = [this] { appendLog(_cdr->errorText()); };
    if (column == 1) {
        // Rounding comes before the checks, so they judge the same position that would be stored.
        const LocatorPos start = _cdr->roundPosition(parseTime(text));
        // The start must lie behind the last position of the track before: if that one has start 0
        // and length 999, then 1000 is accepted and 999 is not.
        const bool afterPrevious = i == 0 || start > _tracks[size_t(i - 1)].start + _tracks[size_t(i - 1)].length;
        // Moving the start keeps the end in place. From start 1000 and length 5000, a new start of
        // 2000 leaves a length of 4000, and the end stays at 6000.
        if (start < t.start + t.length && afterPrevious)
            if (_cdr->setCDTrack(i, start, t.start + t.length - start, t.title) != 0)
                logError();
        item->setText(1, formatTime(_cdr->trackStart(i)));
    } else if (column == 2 || column == 3) {
        // Both columns lead to the same end position; a typed length is simply counted from the
        // unchanged start.
        const LocatorPos end = column == 2 ? parseTime(text) : t.start + parseTime(text);
        // Takes back the 1 that was added for display: a span that rounds to 1000 is stored as
        // 999.
        const LocatorDiff length = _cdr->roundLength(end - t.start) - 1;
        const bool last = i + 1 >= int(_tracks.size());
        // The last position has to stay before the start of the next track; the last track has no
        // such limit. A length of zero or less is refused.
        if (length > 0 && (last || t.start + length < _tracks[size_t(i + 1)].start))
            if (_cdr->setCDTrack(i, t.start, length, t.title) != 0)
                logError();
        item->setText(2, formatTime(_cdr->trackEnd(i) + 1));
        item->setText(3, formatTime(_cdr->trackLength(i) + 1));
    } else if (column == 4) {
        if (_cdr->setTrackTitle(i, text) != 0)
            logError();
        item->setText(4, _cdr->trackTitle(i));
    }
    // The markers notified the list; the rows follow at the next tick, or now when idle.
    if (_rowsDirty) {
        _rowsDirty = false;
        // The rebuild deletes the item passed in, so nothing after this call may use it.
        updateTrackList();
    }
}

void MTCDRDialog::rowSelected()
{
    QTreeWidgetItem *item = _trackView->currentItem();
    if (trackOfItem(item) < 0)
        return;
    _trackDisplay->setTime(QString::number(trackOfItem(item) + 1));
    _titleLengthDisplay->setTime(item->text(3));
}

void MTCDRDialog::rowDoubleClicked(QTreeWidgetItem *item)
{
    const int i = trackOfItem(item);
    if (i < 0 || i >= int(_tracks.size()))
        return;
    _trackDisplay->setTime(QString::number(i + 1));
    _titleLengthDisplay->setTime(item->text(3));
    // Sends the stored length, which is one less than the length shown in column 3.
    emit selectionChanged(_tracks[size_t(i)].start, _tracks[size_t(i)].length);
}

// The removal itself is left to whoever receives the signal; the start position tells which track
// is meant. If the markers have changed by the time the signal returns, the rows are rebuilt here
// so that the new selection fits them. Otherwise timer() does it later.
int MTCDRDialog::remove()
{
    const int i = trackOfItem(_trackView->currentItem());
    if (!_arrangement || i < 0)
        return rc::NO_OBJECT;
    emit removeCDTrack(_tracks[size_t(i)].start);
    if (_rowsDirty) {
        _rowsDirty = false;
        updateTrackList();
    }
    // Selects the track before the removed one: after removing index 4, index 3. Removing the
    // first track selects the new first one, and with an empty list selectTrack() finds no row.
    selectTrack(i == 0 && int(_tracks.size()) > 0 ? 0 : std::max(0, i - 1));
    return rc::OK;
}

int MTCDRDialog::up()
{
    const int i = trackOfItem(_trackView->currentItem());
    if (!_arrangement || i < 0)
        return rc::NO_OBJECT;
    // Stepping does not wrap around: at the last track nothing is emitted and the call still
    // returns OK.
    if (i + 1 >= int(_tracks.size()))
        return rc::OK;
    // The signal carries the start of the track being left and the index of the one to go to. The
    // rows are not rebuilt here; if the markers change, timer() does that and selects the same
    // number again.
    emit setCDTrackIdx(_tracks[size_t(i)].start, i + 1);
    selectTrack(i + 1);
    return rc::OK;
}

int MTCDRDialog::down()
{
    const int i = trackOfItem(_trackView->currentItem());
    if (!_arrangement || i < 0)
        return rc::NO_OBJECT;
    // The counterpart of the stop in up(): the first track has no predecessor to go to.
    if (i == 0)
        return rc::OK;
    emit setCDTrackIdx(_tracks[size_t(i)].start, i - 1);
    selectTrack(i - 1);
    return rc::OK;
}

int MTCDRDialog::play()
{
    if (!_arrangement)
        return rc::NO_OBJECT;
    // The button works as a switch: whatever the host is playing is stopped, even if it was not
    // started here. _stopPosition is left to timer(), which clears it once the host no longer
    // plays.
    if (_host.playState() == 1) {
        _host.stopPlay();
        _playButton->setText(tr("Abspielen"));
        return rc::OK;
    }
    const int i = trackOfItem(_trackView->currentItem());
    if (i < 0)
        return rc::NO_OBJECT;
    const TrackInfo &t = _tracks[size_t(i)];
    // From here on timer() watches for this position. A value of -1 means that no range is being
    // watched, so it is restored when the host fails to start.
    _stopPosition = t.start + t.length;
    const int r = _host.playRange(_arrangement, t.start, t.length);
    if (r != rc::OK) {
        _stopPosition = -1;
        return r;
    }
    _playButton->setText(tr("Stoppen"));
    return rc::OK;
}

void MTCDRDialog::setLocator(LocatorPos pos)
{
    _locator = pos;
    // The position is noted in any case, but during playback the selection stays where the user
    // put it instead of running along.
    if (_host.playState() == 1 || !_cdr)
        return;
    const int i = _cdr->trackIndexAt(pos);
    if (i >= 0)
        selectTrack(i);
}

void MTCDRDialog::timer()
{
    // Without an arrangement none of the steps below runs, so a requested speed refresh stays
    // pending as well.
    if (!_arrangement)
        return;
    if (_rowsDirty) {
        _rowsDirty = false;
        updateTrackList();
    }
    if (_stopPosition >= 0) {
        // Playback may have ended by itself or by another control; then just the button text and
        // the stop position have to be reset.
        bool over = _host.playState() != 1;
        // The position is polled, so playback ends at the first tick that finds it at or past the
        // stop position, not exactly on it.
        if (!over && _host.playPosition() >= _stopPosition) {
            _host.stopPlay();
            over = true;
        }
        if (over) {
            _stopPosition = -1;
            _playButton->setText(tr("Abspielen"));
        }
    }
    // No device-arrival message here: while shown and idle, the drive is looked at every
    // 2 s (20 ticks of 100 ms) and the speed list refreshed when asked for.
    if (isVisible() && !_busy && (++_refreshTicks % 20) == 0)
        drivePoll();
    if (_mediumRefresh && (_refreshTicks % 4) == 0) {
        // Cleared before the call, so that a request raised during the refresh is not lost.
        _mediumRefresh = false;
        refreshSpeedList();
    }
}

// ---- log, phase, folder, show and close ----

void MTCDRDialog::appendLog(const QString &text)
{
    _logText->append(text);
}

void MTCDRDialog::LogAndPhaseMsg(const QString &text)
{
    appendLog(text);
    _phaseLabel->setText(text);
    _lastPhase = text;
}

QString MTCDRDialog::logText() const { return _logText->toPlainText(); }

QString MTCDRDialog::phaseText() const { return _phaseLabel->text(); }

void MTCDRDialog::showLog(bool on)
{
    // Keeps a repeated call from enlarging the window a second time.
    if (on == _logText->isVisible())
        return;
    if (on) {
        // The window grows by the log's height and the splitter handle, which leaves the upper
        // part at its size.
        resize(width(), height() + _logHeight + _splitter->handleWidth());
        _logText->show();
        if (!_splitterSizes.isEmpty())
            _splitter->setSizes(_splitterSizes);
    } else {
        // Both values must be read before the log is hidden, because a splitter reports size 0 for
        // a hidden widget.
        _splitterSizes = _splitter->sizes();
        _logHeight = _logText->height();
        _logText->hide();
        // Shrinks the window to what the upper part needs. The top margin is counted twice,
        // standing for the bottom one too.
        resize(width(), _upper->sizeHint().height() + 2 * layout()->contentsMargins().top());
    }
}

void MTCDRDialog::browseForFolder()
{
    const QString start = _folderEdit->text().isEmpty() && settings() ? settings()->ExportDir : _folderEdit->text();
    const QString dir = userDialogs().existingDirectory(tr("Ausgabeverzeichnis auswählen"), start);
    // An empty answer leaves the folder as it was.
    if (!dir.isEmpty())
        _folderEdit->setText(dir);
}

// QWidget::show() is not virtual, so the setup for the first showing runs only when the call is
// made on the dialog's own type.
void MTCDRDialog::show()
{
    if (isVisible())
        return;
    if (!_shownOnce) {
        // From now on writeSettings() stores the pause too.
        _shownOnce = true;
        const int pause = settings() ? settings()->getInt("/CDR/Pause", 0) : 0;
        _pauseCombo->clear();
        _pauseCombo->addItem(QString("%1 sec").arg(pause));
        // The second argument is true for every destination but the audio CD, and for an audio CD
        // with a pause above 1 s; with a pause of 0 or 1 s it is false there.
        chooseBackEnd(true, destination() != AudioCD || pause > 1);
    }
    QDialog::show();
}

// Accepting and rejecting the dialog, Escape included, both come through here. During a run the
// window stays open, because the job still reports to its widgets; the two flags record the wish
// to close and ask for the abort.
void MTCDRDialog::done(int r)
{
    _closeRequested = true;
    _abort = true;
    _host.setCdTitle(_titleEdit->text());
    if (!_busy)
        QDialog::done(r);
}

void MTCDRDialog::closeEvent(QCloseEvent *event)
{
    _closeRequested = true;
    _abort = true;
    if (_busy) {
        // Refuses the close while a job runs, for the same reason as in done(). When idle,
        // QDialog's handler rejects a visible dialog and so passes through done() as well.
        event->ignore();
        return;
    }
    _host.setCdTitle(_titleEdit->text());
    QDialog::closeEvent(event);
}

// ---- IMergeController: the host answers what the application knows ----

bool MTCDRDialog::setProgress(int percent)
{
    _progressBar->setValue(percent);
    // False asks the caller to stop. Closing the window sets _abort too, so it takes effect at the
    // next progress report.
    return !_abort;
}

// This method and those below pass the question on to the host's merge controller. The host may
// have none, and then each returns a neutral answer of its own, here null for no format.
AudioFormat *MTCDRDialog::dbExportFormat()
{
    IMergeController *m = _host.mergeHost();
    return m ? m->dbExportFormat() : nullptr;
}

int MTCDRDialog::registerFile2DB(const QString &path, const QString &title)
{
    IMergeController *m = _host.mergeHost();
    // Without a merge controller the answer is an error code and not OK, so the caller cannot take
    // the file for registered.
    return m ? m->registerFile2DB(path, title) : rc::NOT_SUPPORTED;
}

QString MTCDRDialog::dbExportTarget()
{
    IMergeController *m = _host.mergeHost();
    return m ? m->dbExportTarget() : QString();
}

bool MTCDRDialog::databaseServes()
{
    IMergeController *m = _host.mergeHost();
    return m && m->databaseServes();
}

QString MTCDRDialog::projectDir()
{
    IMergeController *m = _host.mergeHost();
    return m ? m->projectDir() : QString();
}

int MTCDRDialog::mpegBitrate()
{
    IMergeController *m = _host.mergeHost();
    // The rate comes from the host and not from _bitrateCombo; 128 is the fallback when there is
    // no merge controller.
    return m ? m->mpegBitrate() : 128;
}
