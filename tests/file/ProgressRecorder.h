#pragma once
// A progressFileCallBack that records what it is told and cancels on request.

#include "basic/progressFileCallBack.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace rmtest {

class ProgressRecorder : public progressFileCallBack {
public:
    // cancelAtProgress: the n-th progress call (1-based) answers false; 0 never.
    explicit ProgressRecorder(int cancelAtProgress = 0, bool cancelAtNextFile = false)
        : _cancelAt(cancelAtProgress), _cancelAtNextFile(cancelAtNextFile) {}

    bool nextFile(const QString &source, const QString &target) override
    {
        files << source + " -> " + target;
        return !_cancelAtNextFile;
    }
    bool progress(qint64 value) override
    {
        values.push_back(value);
        return _cancelAt == 0 || int(values.size()) != _cancelAt;
    }
    void start(const QString &, qint64) override {}
    void finish() override {}

    QStringList files;
    std::vector<qint64> values;

private:
    int _cancelAt;
    bool _cancelAtNextFile;
};

} // namespace rmtest
