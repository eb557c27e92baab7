#pragma once
// A read-only list of file names with an OK button: the audio files a clip's regions use
// ("Takes von" and the clip's title), or any files a caller names (the project clean-up
// lists what it found unreferenced). GUI thread only.

#include "basic/ref_ptr.h"

#include <QDialog>
#include <QStringList>

class ClipDoc;
class QPushButton;
class QTreeWidget;

class TakeList : public QDialog {
    Q_OBJECT

public:
    explicit TakeList(QWidget *parent, const char *name = nullptr, bool modal = false, Qt::WindowFlags flags = {});
    ~TakeList() override;

    // The caption names the clip; its regions' files, each once, are added.
    virtual void setClip(const ref_ptr<ClipDoc> &clip);
    // Adds one row per file; rows already there stay. The rows stay sorted by name.
    virtual void setFiles(const QStringList &files);
    // The rows replaced by these files.
    virtual void setList(const QStringList &paths);
    QStringList rows() const;

    QPushButton *okButton = nullptr;
    QTreeWidget *takeList = nullptr;

public slots:
    virtual void languageChange();
};
