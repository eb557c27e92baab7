/*
 * Shows file paths in a one-column tree with an OK button that accepts the dialog. Callers fill it
 * either from a clip, whose regions are reduced to distinct absolute paths, or with a ready list;
 * both ways end in setFiles, which appends. setList is the one that clears first. The tree itself
 * holds the rows, and rows() reads them back from there.
 */
#include "cutter/TakeList.h"

#include "doc/clip/ClipDoc.h"
#include "doc/clip/ClipRegion.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSpacerItem>
#include <QTreeWidget>

#include <algorithm>

TakeList::TakeList(QWidget *parent, const char *name, bool modal, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    setObjectName(name ? QString::fromUtf8(name) : QStringLiteral("TakeList"));
    setModal(modal);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("TakeListLayout"));
    grid->setContentsMargins(11, 11, 11, 11);
    grid->setSpacing(6);
    takeList = new QTreeWidget(this);
    takeList->setObjectName(QStringLiteral("takeList"));
    takeList->setColumnCount(1);
    takeList->setRootIsDecorated(false);
    // The header takes no clicks, so the user cannot turn the ascending order round.
    takeList->header()->setSectionsClickable(false);
    takeList->header()->setSectionResizeMode(QHeaderView::Stretch);
    // A long path loses its beginning, never its end: the file name is what the rows are
    // read for (the whole path stands in the row's tool tip).
    takeList->setTextElideMode(Qt::ElideLeft);
    takeList->setSortingEnabled(true);
    takeList->sortByColumn(0, Qt::AscendingOrder);
    grid->addWidget(takeList, 0, 0, 1, 3);
    grid->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 0);
    okButton = new QPushButton(this);
    okButton->setObjectName(QStringLiteral("okButton"));
    grid->addWidget(okButton, 1, 1);
    grid->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 2);
    // Needs the button and the tree to exist, and runs before the resize because the size hint
    // depends on the texts.
    languageChange();
    resize(QSize(423, 334).expandedTo(minimumSizeHint()));
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
}

TakeList::~TakeList() = default;

// Sets the plain caption as well, so setClip has to come later for its own caption to stay.
void TakeList::languageChange()
{
    setWindowTitle(tr("Takes"));
    okButton->setText(tr("OK"));
    takeList->setHeaderLabels({tr("Dateiname")});
}

// A null clip gives a caption with an empty title and adds no rows. Rows from an earlier call
// stay, and the duplicate check does not look at them.
void TakeList::setClip(const ref_ptr<ClipDoc> &clip)
{
    setWindowTitle(tr("Takes von %1").arg(clip ? clip->Title() : QString()));
    QStringList files;
    for (int i = 0; clip && i < clip->RegionCount(); ++i) {
        // Making the path absolute lets two spellings relative to the working folder count as one
        // file. Regions on a, b and a give two rows. The comparison is on text, so a link and its
        // target remain two.
        const QString p = QFileInfo(clip->Region(i)->Filename()).absoluteFilePath();
        if (!files.contains(p))
            files << p;
    }
    setFiles(files);
}

void TakeList::setFiles(const QStringList &files)
{
    for (const QString &f : files) {
        // The tree given as parent owns the row. Duplicates in the list are not filtered here.
        auto *row = new QTreeWidgetItem(takeList, {f});
        row->setToolTip(0, f);
    }
}

void TakeList::setList(const QStringList &paths)
{
    takeList->clear();
    setFiles(paths);
}

// Gives the paths in the order shown, in full: the elision affects painting, not the stored text.
QStringList TakeList::rows() const
{
    QStringList out;
    for (int i = 0; i < takeList->topLevelItemCount(); ++i)
        out << takeList->topLevelItem(i)->text(0);
    return out;
}
