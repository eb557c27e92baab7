#pragma once
// The window "Audiokanäle konfigurieren": the named input and output streams of the sound
// card in two tables. Every edit goes straight into the global AudioConfiguration, is
// stored per device in the settings and widens the engine when a stream needs channels it
// has not opened; with "Spuren automatisch anpassen" a renamed or deleted stream moves the
// tracks' references along, in one undo step. The streams themselves are no undoable
// command: undo restores the tracks' names, not the streams. Presets ("*.io") go through
// the template menu.

#include "basic/Observer.h"
#include "basic/ref_ptr.h"
#include "doc/actions/TrackActions.h"

#include <QDialog>

class ArrangerDoc;
class AudioIOTable;
class CommandManager;
class DeviceIOConfig;
class DeviceStreamConfig;
class MTSettings;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSplitter;

// What the window needs of the running program.
class IIOConfigHost {
public:
    virtual ~IIOConfigHost() = default;
    virtual MTSettings &settings() = 0;
    // The arrangement's command manager and the arrangement; either may be null.
    virtual CommandManager *commandManager() = 0;
    virtual ref_ptr<ArrangerDoc> arrangement() = 0;
    // Reconfigures the engine with the channels the stream configurations need.
    virtual int applyAudioIOSettings() = 0;
    // The settings dialog on its audio page.
    virtual void openAudioSettings() = 0;
};

// Moves the tracks' references from one stream name to another (input or output side).
class ChangeTrackIO : public ITrackProcessor {
public:
    ChangeTrackIO(const QString &oldName, const QString &newName, bool input)
        : _oldName(oldName), _newName(newName), _input(input)
    {
    }
    int process(CommandGroup *grp, ref_ptr<TrackDoc> track) override;

private:
    QString _oldName;
    QString _newName;
    bool _input;
};

class IOConfigDialog : public QDialog, public Observer {
    Q_OBJECT

public:
    // host must outlive the window.
    IOConfigDialog(QWidget *parent, IIOConfigHost *host);
    ~IOConfigDialog() override;

    int notify(ObservedSubject *subject, Event *event) override;

    void updateTables(bool inputs, bool outputs);
    // Reads the table of that side into work (a copy of the current configuration): the
    // current configuration when that changed anything, else null.
    DeviceStreamConfig *configFromTable(bool input, DeviceStreamConfig &work);
    static bool tableToConfig(DeviceStreamConfig &config, const AudioIOTable *table);

    int ioDelChannelPressed(bool input);
    int ioAddChannelPressed(bool input);
    int channelChanged(AudioIOTable *table, int row, int col);
    // The preset at path onto the devices in use: 0 or the reader's code.
    int loadConfig(const QString &path);
    int saveConfig(const QString &path) const;
    // current's streams (or one stereo stream per channel pair of the settings' device when
    // it has none) and one stream per name not among them, on the channel choice that best
    // matches the name. remove drops the streams no name asks for.
    void addMissingStreams(const DeviceStreamConfig *current, DeviceStreamConfig &work, QStringList names,
                           bool remove) const;

    AudioIOTable *table(bool input) const { return input ? listBoxInputs : listBoxOutputs; }

    QSplitter *splitter1;
    QGroupBox *IOListGroup;
    QGroupBox *IOListGroup_2;
    QLabel *inputLabel;
    QLabel *outputLabel;
    AudioIOTable *listBoxInputs;
    AudioIOTable *listBoxOutputs;
    QPushButton *inAddButton;
    QPushButton *inDelButton;
    QPushButton *outAddButton;
    QPushButton *outDelButton;
    QCheckBox *updateTrackCB;
    QPushButton *createFromProjektButton;
    QPushButton *templateButton;
    QPushButton *AudioDeviceButton;
    QPushButton *buttonClose;

public slots:
    void setShown(bool on) { setVisible(on); }
    void templateConfig();
    void createFromProject();
    void inDelChannelPressed() { ioDelChannelPressed(true); }
    void inAddChannelPressed() { ioAddChannelPressed(true); }
    void outDelChannelPressed() { ioDelChannelPressed(false); }
    void outAddChannelPressed() { ioAddChannelPressed(false); }
    void inChannelChanged(int row, int col) { channelChanged(listBoxInputs, row, col); }
    void outChannelChanged(int row, int col) { channelChanged(listBoxOutputs, row, col); }

private:
    void buildForm();
    void applyStreamConfig(bool input, const DeviceStreamConfig &config);
    int renameTracks(bool input, const QString &oldName, const QString &newName);

    IIOConfigHost *_host;
    bool _updating = false;
};

// Loads and writes a channel preset under its root element "ioconfig": 0, -955 (empty
// path), -982, -947 (syntax, or no "ioconfig" root) / -984.
int loadIOPreset(DeviceIOConfig &config, const QString &path);
int saveIOPreset(const DeviceIOConfig &config, const QString &path);
