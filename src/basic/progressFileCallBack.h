#pragma once
// Progress and cancel of long file operations (copies, packing and unpacking projects,
// display-data builds). The copy progress dialog and the splash-screen reporter implement
// it; the file operations only call it, so they stay free of widgets.

#include <QString>
#include <QtGlobal>

class progressFileCallBack {
public:
    virtual ~progressFileCallBack() = default;

    // A new file starts; false cancels the whole operation before the file is touched.
    virtual bool nextFile(const QString &source, const QString &target) = 0;
    // Bytes done within the current file; false cancels.
    virtual bool progress(qint64 bytes) = 0;
    // Caption and total bytes of the whole operation.
    virtual void start(const QString &caption, qint64 total) = 0;
    virtual void finish() = 0;
    // Older callers pass a 32-bit total; it means the same. Sizes are qint64 throughout, as
    // QFileInfo gives them, so a plain int and a qint64 both pick an overload unambiguously.
    void start(const QString &caption, int total) { start(caption, static_cast<qint64>(total)); }
};
