#pragma once
// The clip pool's actions of rmtool arrctl: the real pool controller over the opened
// project, with the settings of the run, no preview engine and no property window.
// runPoolAction answers false for an action that is not the pool's.

#include "box/ClipBoardControl.h"
#include "control/IClipBoardHost.h"
#include "control/settings/MTSettings.h"

#include <QString>
#include <QStringList>

class MTDoc;

namespace rmtool {

class PoolToolHost : public IClipBoardHost {
public:
    PoolToolHost(MTDoc &doc, MTSettings &settings) : _doc(doc), _settings(settings) {}
    MTSettings &settings() override { return _settings; }
    CommandManager *poolCmdMgr() override;
    CommandManager *arrangerCmdMgr() override;
    ref_ptr<ArrangerDoc> arrangement() override;
    QString projectDir() override;
    int sampleRate() override;
    UIRealtimeEngineInterface *previewPlayer() override { return nullptr; }
    void setFXMode(int) override {}
    QString uniqueName(const QString &title, bool roundBrackets, bool inArrangement, bool inPool) override;
    IClipPropertyWindow *propertyWindow(bool) override { return nullptr; }
    QWidget *boxForm() override { return nullptr; }
    progressFileCallBack *copyProgress() override { return nullptr; }
    IMergeController *mergeController() override;
    void restartJournals(bool arrangement, bool pool) override;

private:
    MTDoc &_doc;
    MTSettings &_settings;
};

// Runs one pool action ("pool-add FILE [TITLE]", "pool-take FILE [TITLE]", "pool-copy-audio I",
// "pool-merge I", "pool-copy-question I", "pool-takes-from-dir") and sets rc.
bool runPoolAction(MTClipBoardControl &control, const QString &action, const QStringList &args, int &rc);

} // namespace rmtool
