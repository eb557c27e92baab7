/*
 * Asks for name, place and settings of a new project, or lets the user open one that already
 * exists at that place. runNewProjectDialog drives it: readSettings fills the form from a request,
 * the dialog runs, and writeSettings puts the answers back into the request after acceptance. In
 * between, titleChanged looks at the file system on each change of name or directory and sets
 * _create and _hasProject, on which the buttons, the status text and accept depend. The project
 * path itself comes from projectPath, which joins the shown directory and the typed name.
 */
#include "dialogs/project/NewProjectDialog.h"

#include "basic/fileutil.h"
#include "basic/pathutil.h"
#include "dialogs/project/ProjectFolderChooser.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace {

// The two arrays run in parallel, in ascending order: entry i of kRateIds is the button id and
// object name suffix for entry i of kRates.
const int kRates[] = {44100, 48000, 88200, 96000};
const int kRateIds[] = {44, 48, 88, 96};

QString withoutSlash(QString path)
{
    // The size test keeps the root "/" as it is, while "/a//" becomes "/a".
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

bool holdsProject(const QString &dir)
{
    // Both files are required; a folder with only one of them does not count as a project.
    const QDir d(dir);
    return d.exists(QStringLiteral("project.xml")) && d.exists(QStringLiteral("arranger.xml"));
}

// A name the file system cannot take as one component: too long, or only blanks.
bool unusableName(const QString &name)
{
    // The limit counts UTF-8 bytes and not characters: 128 umlauts take 256 bytes and are too
    // long. An empty name passes, because the shown directory can itself be the project path.
    return name.toUtf8().size() > 255 || (!name.isEmpty() && name.trimmed().isEmpty());
}

} // namespace

NewProjectDialog::NewProjectDialog(QWidget *parent, const char *name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    setObjectName(name ? QString::fromUtf8(name) : QStringLiteral("NewProjectDialog"));
    setModal(modal);
    // The folder chooser is held as a function object, which searchNewProjectPressed calls with
    // the shown directory as its start.
    chooseFolder = [this](const QString &start) {
        return chooseProjectFolder(start, this, tr("Vaterverzeichnis für neues Projekt wählen"), 1, tr("Öffnen"),
                                   tr("Auswählen"));
    };
    // buildForm creates the widgets with hardly any text and languageChange then labels them,
    // finding some by object name; the order cannot be swapped.
    buildForm();
    languageChange();
    resize(QSize(595, 217).expandedTo(minimumSizeHint()));
    connect(newProjectSearchButton, &QPushButton::clicked, this, &NewProjectDialog::searchNewProjectPressed);
    connect(buttonCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Connects to this class's own accept, which may ask a question first, and not to that of
    // QDialog.
    connect(buttonOk, &QPushButton::clicked, this, &NewProjectDialog::accept);
    connect(buttonOpen, &QPushButton::clicked, this, &NewProjectDialog::openPressed);
    connect(newProjectLineEdit, &QComboBox::editTextChanged, this, &NewProjectDialog::titleChanged);
    // The rate and the number of tracks apply only to an empty project, so choosing the template
    // disables their frame.
    connect(referenceProjectRB, &QRadioButton::toggled, projectPropertyFrame, &QWidget::setDisabled);
}

NewProjectDialog::~NewProjectDialog() = default;

void NewProjectDialog::buildForm()
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(11, 11, 11, 11);
    grid->setSpacing(6);
    auto *nameLabel = new QLabel(this);
    nameLabel->setObjectName(QStringLiteral("textLabel1"));
    newProjectLineEdit = new QComboBox(this);
    newProjectLineEdit->setObjectName(QStringLiteral("newProjectLineEdit"));
    newProjectLineEdit->setEditable(true);
    // NoInsert keeps the Return key from adding the typed name to the list of recent projects.
    newProjectLineEdit->setInsertPolicy(QComboBox::NoInsert);
    grid->addWidget(nameLabel, 0, 0);
    grid->addWidget(newProjectLineEdit, 0, 1, 1, 2);

    auto *dirLabel = new QLabel(this);
    dirLabel->setObjectName(QStringLiteral("textLabel1_2"));
    pathLineEdit = new QLabel(this);
    pathLineEdit->setObjectName(QStringLiteral("pathLineEdit"));
    pathLineEdit->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    pathLineEdit->setTextInteractionFlags(Qt::TextSelectableByMouse);
    newProjectSearchButton = new QPushButton(QStringLiteral("..."), this);
    newProjectSearchButton->setObjectName(QStringLiteral("newProjectSearchButton"));
    newProjectSearchButton->setMaximumWidth(30);
    grid->addWidget(dirLabel, 1, 0);
    grid->addWidget(pathLineEdit, 1, 1);
    grid->addWidget(newProjectSearchButton, 1, 2);

    statusLine = new QLabel(QStringLiteral("projekt-status"), this);
    statusLine->setObjectName(QStringLiteral("statusLine"));
    statusLine->setWordWrap(true);
    grid->addWidget(statusLine, 2, 0, 1, 3);

    referenceProjectRG = new QGroupBox(this);
    referenceProjectRG->setObjectName(QStringLiteral("referenceProjectRG"));
    auto *ref = new QGridLayout(referenceProjectRG);
    ref->setContentsMargins(11, 11, 11, 11);
    ref->setSpacing(6);
    noReferenceProjectRB = new QRadioButton(referenceProjectRG);
    noReferenceProjectRB->setObjectName(QStringLiteral("noReferenceProjectRB"));
    projectPropertyFrame = new QFrame(referenceProjectRG);
    projectPropertyFrame->setObjectName(QStringLiteral("projectPropertyFrame"));
    projectPropertyFrame->setFrameStyle(QFrame::NoFrame);
    auto *props = new QHBoxLayout(projectPropertyFrame);
    props->setContentsMargins(0, 0, 0, 0);
    auto *rateLabel = new QLabel(projectPropertyFrame);
    rateLabel->setObjectName(QStringLiteral("textLabel2"));
    props->addWidget(rateLabel);
    srateGroup = new QButtonGroup(projectPropertyFrame);
    srateGroup->setObjectName(QStringLiteral("srateGroup"));
    // Addresses of the four members, in the order of kRateIds, so that the loop can create each
    // button and store it in its member.
    QRadioButton **buttons[] = {&radioButton44, &radioButton48, &radioButton88, &radioButton96};
    for (int i = 0; i < 4; ++i) {
        auto *b = new QRadioButton(projectPropertyFrame);
        b->setObjectName(QStringLiteral("radioButton%1").arg(kRateIds[i]));
        srateGroup->addButton(b, kRateIds[i]);
        props->addWidget(b);
        *buttons[i] = b;
    }
    // One button is checked from the start, so the exclusive group has a checked id even before
    // readSettings.
    radioButton96->setChecked(true);
    auto *und = new QLabel(projectPropertyFrame);
    und->setObjectName(QStringLiteral("textLabel1_3_2_2"));
    props->addWidget(und);
    newTracksEdit = new QSpinBox(projectPropertyFrame);
    newTracksEdit->setObjectName(QStringLiteral("newTracksEdit"));
    // A number of tracks outside 2 to 999 is clamped when readSettings sets it.
    newTracksEdit->setRange(2, 999);
    props->addWidget(newTracksEdit);
    auto *tracksLabel = new QLabel(projectPropertyFrame);
    tracksLabel->setObjectName(QStringLiteral("textLabel2_3"));
    props->addWidget(tracksLabel);
    referenceProjectRB = new QRadioButton(referenceProjectRG);
    referenceProjectRB->setObjectName(QStringLiteral("referenceProjectRB"));
    auto *refFrame = new QFrame(referenceProjectRG);
    refFrame->setObjectName(QStringLiteral("referenceProjectFrame"));
    refFrame->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    auto *refLayout = new QHBoxLayout(refFrame);
    referenceProjectLineEdit = new QLineEdit(refFrame);
    referenceProjectLineEdit->setObjectName(QStringLiteral("referenceProjectLineEdit"));
    // Only shows the path of the template; it cannot be edited here.
    referenceProjectLineEdit->setEnabled(false);
    refLayout->addWidget(referenceProjectLineEdit);
    ref->addWidget(noReferenceProjectRB, 0, 0);
    ref->addWidget(projectPropertyFrame, 0, 1);
    ref->addWidget(referenceProjectRB, 1, 0);
    ref->addWidget(refFrame, 1, 1);
    // The group makes the two choices exclusive. The rate buttons have a group of their own, so
    // selecting a rate does not affect this choice.
    auto *choice = new QButtonGroup(referenceProjectRG);
    choice->addButton(noReferenceProjectRB);
    choice->addButton(referenceProjectRB);
    noReferenceProjectRB->setChecked(true);
    grid->addWidget(referenceProjectRG, 3, 0, 1, 3);

    newProjectDialog = new QCheckBox(this);
    newProjectDialog->setObjectName(QStringLiteral("newProjectDialog"));
    buttonCancel = new QPushButton(this);
    buttonCancel->setObjectName(QStringLiteral("buttonCancel"));
    buttonCancel->setShortcut(QKeySequence(Qt::Key_Escape));
    buttonOpen = new QPushButton(this);
    buttonOpen->setObjectName(QStringLiteral("buttonOpen"));
    buttonOk = new QPushButton(this);
    buttonOk->setObjectName(QStringLiteral("buttonOk"));
    buttonOk->setDefault(true);
    auto *row = new QHBoxLayout;
    row->addWidget(newProjectDialog);
    row->addStretch(1);
    row->addWidget(buttonCancel);
    row->addWidget(buttonOpen);
    row->addWidget(buttonOk);
    grid->addLayout(row, 5, 0, 1, 3);

    setTabOrder(newProjectLineEdit, newProjectSearchButton);
    setTabOrder(newProjectSearchButton, newProjectDialog);
    setTabOrder(newProjectDialog, buttonCancel);
    setTabOrder(buttonCancel, buttonOpen);
    setTabOrder(buttonOpen, buttonOk);
}

// Sets the texts of the form. The labels without a member are looked up by object name and the
// result is used unchecked, so a name changed in buildForm has to be changed here as well.
void NewProjectDialog::languageChange()
{
    setWindowTitle(tr("Neues Projekt"));
    findChild<QLabel *>(QStringLiteral("textLabel1"))->setText(tr("Projektname"));
    findChild<QLabel *>(QStringLiteral("textLabel1_2"))->setText(tr("Verzeichnis"));
    newProjectSearchButton->setToolTip(tr("Projektverzeichnis auswählen."));
    referenceProjectRG->setTitle(tr("Einstellungen für neues Projekt"));
    noReferenceProjectRB->setText(tr("leeres Projekt mit"));
    findChild<QLabel *>(QStringLiteral("textLabel2"))->setText(tr("Abtastrate"));
    radioButton44->setText(tr("44.1"));
    radioButton48->setText(tr("48"));
    radioButton88->setText(tr("88.2"));
    radioButton96->setText(tr("96 kHz"));
    radioButton44->setToolTip(tr("Das neue Projekt wird mit 44.1 kHz erzeugt."));
    radioButton48->setToolTip(tr("Das neue Projekt wird mit 48 kHz erzeugt."));
    radioButton88->setToolTip(tr("Das neue Projekt wird mit 88.2 kHz erzeugt."));
    radioButton96->setToolTip(tr("Das neue Projekt wird mit 96 kHz erzeugt."));
    findChild<QLabel *>(QStringLiteral("textLabel1_3_2_2"))->setText(tr("und"));
    newTracksEdit->setToolTip(tr("Das neue Projekt wird mit dieser Anzahl Spuren erzeugt."));
    findChild<QLabel *>(QStringLiteral("textLabel2_3"))->setText(tr("Spuren erstellen."));
    referenceProjectRB->setText(tr("aus Projektvorlage kopieren"));
    referenceProjectLineEdit->setToolTip(tr("Dieses Projekt wird als Startzustand in ein neues Projekt kopiert"));
    newProjectDialog->setText(tr("Dialog nicht mehr bei neuem Projekt öffnen"));
    buttonCancel->setText(tr("&Abbrechen"));
    buttonOpen->setText(tr("Öffnen"));
    buttonOk->setText(tr("&Erzeugen"));
    // setText takes the button's shortcut from the "&" in its text and overwrites an earlier one,
    // so the explicit shortcut has to be set after it.
    buttonOk->setShortcut(QKeySequence(tr("Alt+E")));
}

void NewProjectDialog::readSettings(const NewProjectRequest &request)
{
    // Kept for titleChanged, which lets this one path be used even if it exists and is not empty.
    _newProjectDir = normalizeDirPath(request.dir);
    const QString dir = _newProjectDir;
    // Splits at the last "/": "/p/song" gives the directory "/p" and the name "song". Without a
    // "/", the whole text is the directory and the name stays empty.
    const int cut = int(dir.lastIndexOf(QLatin1Char('/')));
    pathLineEdit->setText(cut >= 0 ? dir.left(cut) : dir);
    const QString name = cut >= 0 ? dir.mid(cut + 1) : QString();
    {
        // Clearing and filling the combo changes its edit text several times. Blocked signals keep
        // titleChanged from running on these intermediate states; it is called once below.
        const QSignalBlocker quiet(newProjectLineEdit);
        newProjectLineEdit->clear();
        newProjectLineEdit->addItem(name);
        newProjectLineEdit->addItems(request.recentProjects);
        newProjectLineEdit->setEditable(true);
        newProjectLineEdit->setEditText(name);
    }
    newProjectLineEdit->lineEdit()->selectAll();
    newProjectDialog->setChecked(!request.showDialog);
    referenceProjectLineEdit->setText(request.referencePath);
    _hasReference = request.referenceAvailable;
    // The wish for a template counts only when one is available.
    if (request.useReference && _hasReference)
        referenceProjectRB->setChecked(true);
    else
        noReferenceProjectRB->setChecked(true);
    referenceProjectRB->setEnabled(_hasReference);
    // Set explicitly, because toggled is not emitted when the radio button already has the wanted
    // state.
    projectPropertyFrame->setDisabled(referenceProjectRB->isChecked());
    // Needs _newProjectDir and the directory label, which are both set above.
    titleChanged(name);
    newTracksEdit->setValue(request.tracks);

    int wanted = request.sampleRate;
    int firstSupported = 0;
    for (int i = 0; i < 4; ++i) {
        const bool supported = request.supportedRates.contains(kRates[i]);
        srateGroup->button(kRateIds[i])->setEnabled(supported);
        // The rates ascend, so this remembers the lowest supported one.
        if (supported && !firstSupported)
            firstSupported = kRates[i];
    }
    // With 96000 wanted and only 44100 and 48000 supported, the choice falls to 44100. The same
    // rate is taken when none of the four is supported.
    if (!request.supportedRates.contains(wanted))
        wanted = firstSupported ? firstSupported : 44100;
    const int id = wanted == 96000 ? 96 : wanted == 88200 ? 88 : wanted == 48000 ? 48 : 44;
    srateGroup->button(id)->setChecked(true);
    newProjectLineEdit->setFocus();
}

// Meant for after the dialog was accepted: _openProject then tells whether "Öffnen" or "Erzeugen"
// closed it.
void NewProjectDialog::writeSettings(NewProjectRequest &request) const
{
    request.showDialog = !newProjectDialog->isChecked();
    request.tracks = newTracksEdit->value();
    switch (srateGroup->checkedId()) {
    case 96:
        request.sampleRate = 96000;
        break;
    case 88:
        request.sampleRate = 88200;
        break;
    case 48:
        request.sampleRate = 48000;
        break;
    // Stands for button 44 and also for no checked button.
    default:
        request.sampleRate = 44100;
        break;
    }
    // The same sanitized path that the status line showed, which can differ from the typed name.
    request.dir = projectPath(true);
    request.openExisting = _openProject;
    request.useReference = referenceProjectRB->isChecked() && referenceProjectRB->isEnabled();
}

// The path for the current name. Uses that go to the user or the request pass true; false serves
// titleChanged, which has to judge the name as it was typed.
QString NewProjectDialog::projectPath(bool sanitize) const
{
    const QString name = newProjectLineEdit->currentText();
    QString path;
    // An absolute name replaces the shown directory: with "/p" shown, typing "/q/song" leads to
    // "/q/song".
    if (QDir::isAbsolutePath(name)) {
        path = QFileInfo(name).absoluteFilePath();
        if (sanitize)
            path = toValidFileName(path, false);
    } else {
        // A relative name is one folder inside the shown directory.
        path = QFileInfo(QDir(pathLineEdit->text()), sanitize ? toValidFileName(name, true) : name).absoluteFilePath();
    }
    // Both branches end in the same normal form as _newProjectDir, which titleChanged needs for
    // its comparison.
    return normalizeDirPath(path);
}

// Rates the typed name and the path it leads to, then sets buttons and status text to match. It
// creates nothing and can run on every keystroke.
void NewProjectDialog::titleChanged(const QString &name)
{
    const bool absolute = QDir::isAbsolutePath(name);
    _nameValid = absolute ? isValidFileName(projectPath(false), false) : isValidFileName(name, true);
    // The check for a single folder name does not fit an absolute path, so such a path skips it.
    const bool usable = absolute || !unusableName(name);
    if (!usable)
        _nameValid = false;
    QPalette p = newProjectLineEdit->palette();
    // _nameValid only decides the colour here. A red name can still be created, as the path is
    // built from its sanitized form; only an unusable name blocks creation below.
    p.setColor(QPalette::Text, _nameValid ? palette().color(QPalette::Active, QPalette::Text) : QColor(Qt::red));
    newProjectLineEdit->setPalette(p);
    if (newProjectLineEdit->lineEdit())
        newProjectLineEdit->lineEdit()->setPalette(p);

    const QString path = projectPath(true);
    const QString plain = withoutSlash(path);
    const QFileInfo info(plain);
    const bool exists = info.exists();
    // A free path is allowed, and so is the path suggested by the request, even when it exists.
    const bool allowed = !exists || path.compare(_newProjectDir, Qt::CaseInsensitive) == 0;
    _hasProject = exists && info.isDir() && holdsProject(plain);
    if (exists && !info.isDir()) {
        // A plain file at that path rules out both creating and opening.
        _create = false;
        _hasProject = false;
    } else if (exists && QDir(plain).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        // An existing folder may be used when it is empty. Hidden and system entries count as
        // content, so a folder with just a hidden file is not empty.
        _create = true;
    } else {
        // A folder with content is allowed only as the suggested path. If that one holds a
        // project, both buttons are enabled; any other project folder can only be opened.
        _create = allowed;
    }
    // Comes last, so that it overrides each of the cases above.
    if (!usable)
        _create = false;
    buttonOk->setEnabled(_create);
    buttonOpen->setEnabled(_hasProject);
    // Return opens an existing project; creating over one needs the button and a yes.
    buttonOpen->setDefault(_hasProject);
    buttonOk->setDefault(_create && !_hasProject);
    // In a dialog, an auto-default button becomes the default when it gets the focus. Setting this
    // along with the default keeps Return from moving to the other button.
    buttonOpen->setAutoDefault(_hasProject);
    buttonOk->setAutoDefault(_create && !_hasProject);

    const QString shown = QDir::toNativeSeparators(path);
    // The order of the tests matters: the special cases come first, so that creating over a
    // project is announced as such before the plain message for creating.
    if (exists && !info.isDir())
        statusLine->setText(tr("Eine Datei '%1' existiert bereits, daher kann kein Projekt angelegt werden.").arg(shown));
    else if (_create && _hasProject)
        statusLine->setText(
            tr("Das Verzeichnis %1 enthält bereits ein Projekt, mit \"Erzeugen\" wird dies gelöscht.").arg(shown));
    else if (_create)
        statusLine->setText(tr("Das neue Projekt wird im Verzeichnis %1 angelegt.").arg(shown));
    else if (_hasProject)
        statusLine->setText(tr("Das Verzeichnis %1 enthält bereits ein Projekt.").arg(shown));
    else if (!usable)
        statusLine->setText(tr("Der Projektname \"%1\" ist kein gültiger Verzeichnisname.").arg(name.left(40)));
    else
        statusLine->setText(tr("Das Verzeichnis %1 existiert, enthält aber kein Projekt.").arg(shown));
}

void NewProjectDialog::searchNewProjectPressed()
{
    const QString result = chooseFolder ? chooseFolder(pathLineEdit->text()) : QString();
    // A null result means no folder was chosen, and the form stays as it is.
    if (result.isNull())
        return;
    QString dir = normalizeDirPath(result);
    QString name = newProjectLineEdit->currentText();
    if (QFileInfo(dir).isDir() && holdsProject(dir)) {
        // The chosen project folder itself becomes the project path.
        name.clear();
        dir = normalizeDirPath(withoutSlash(dir));
    }
    // Set before the name, because projectPath reads this label when titleChanged runs.
    pathLineEdit->setText(withoutSlash(dir));
    // A changed edit text calls titleChanged through its signal. With the same text no signal
    // comes, although the directory changed, so it is called directly.
    if (name != newProjectLineEdit->currentText())
        newProjectLineEdit->setEditText(name);
    else
        titleChanged(name);
}

void NewProjectDialog::openPressed()
{
    // Calls the accept of QDialog, since the class's own accept would ask about deleting the
    // project and set _openProject back to false.
    _openProject = true;
    QDialog::accept();
}

void NewProjectDialog::accept()
{
    // accept can also be called without the button, so the permission is checked here again.
    if (!_create)
        return;
    if (_hasProject) {
        const QString path = QDir::toNativeSeparators(projectPath(true));
        // Index 0 is "Ja"; every other answer leaves the dialog open. Nothing is deleted here, the
        // dialog only closes as accepted.
        const int answer = userDialogs().question(
            tr("Neues Projekt"), tr("Das Verzeichnis %1 enthält bereits ein Projekt. Soll es gelöscht werden?").arg(path),
            {tr("&Ja"), tr("&Nein")}, 1, 1);
        if (answer != 0)
            return;
    }
    _openProject = false;
    QDialog::accept();
}

// Runs the dialog once. On false the request is unchanged, on true it holds the user's answers.
bool runNewProjectDialog(QWidget *parent, NewProjectRequest &request)
{
    NewProjectDialog dialog(parent);
    // The constructor has already labelled the button through languageChange, so this text
    // replaces the usual one.
    if (request.atStart)
        dialog.buttonCancel->setText(QCoreApplication::translate("MT", "Beenden"));
    dialog.readSettings(request);
    if (userDialogs().execDialog(dialog) != QDialog::Accepted)
        return false;
    dialog.writeSettings(request);
    return true;
}
