#pragma once
// The progress of long file operations (copies, packing, imports) shown through a merge
// controller's progress window. The window opens only at a report that comes more than
// half a second after the start, so short copies show nothing, or at a report within the
// start's own millisecond, which is how a caller asks for the window at once.

#include "basic/progressFileCallBack.h"

#include <QString>

#include <functional>

class IMergeController;

class CopyProgress : public progressFileCallBack {
public:
    CopyProgress(IMergeController *controller, const QString &caption, qint64 total);
    ~CopyProgress() override;
    CopyProgress(const CopyProgress &) = delete;
    CopyProgress &operator=(const CopyProgress &) = delete;

    bool nextFile(const QString &source, const QString &target) override;
    bool progress(qint64 position) override;
    void start(const QString &caption, qint64 total) override;
    using progressFileCallBack::start;
    void finish() override;

    bool isShown() const { return _shown; }

    // Milliseconds of the day; tests install a clock of their own.
    static inline std::function<qint64()> clock;

private:
    static qint64 now();
    // True while the window is to stay closed.
    bool holdBack() const;
    void open();

    IMergeController *_controller;
    QString _caption;
    QString _source;
    QString _target;
    qint64 _total = 0;
    qint64 _done = 0;
    qint64 _position = 0;
    int _lastPercent = -1;
    qint64 _startTime = 0;
    bool _shown = false;
};
