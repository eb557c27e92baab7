#pragma once
// The recording window's view of the main controller: a recorder on the application
// engine, the project folder, the settings and the title checks of arrangement and pool.

#include "control/IRecordingHost.h"

#include <QObject>

class MT;

class MTRecordingHost : public QObject, public IRecordingHost {
    Q_OBJECT
public:
    explicit MTRecordingHost(MT &mt);

    std::unique_ptr<IRecorder> createRecorder() override;
    QString projectDir() const override;
    MTSettings *settings() const override;
    int inputChannelCount() const override;
    int sampleRate() const override;
    bool clipTitleUsed(const QString &title, bool inArrangement) const override;

    // The one of this controller, made on first use.
    static MTRecordingHost *of(MT &mt);

private:
    MT &_mt;
};
