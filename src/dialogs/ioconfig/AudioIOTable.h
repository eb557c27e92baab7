#pragma once
// The table of one direction's streams in the audio channel window: one row per stream with
// its device channels (column 0, picked from the device's channel choices) and its name
// (column 1), and a last row "Neu" from which a stream is made by picking a channel.
//
// The window listens to valueChanged(row, col): a pick in column 0 and a finished name in
// column 1 apply at once; a row dragged by its header to another place sends (from, -1).
// Refilling the table (setChannels) blocks the signals, so it never looks like an edit.
// Both columns share the width; Qt already gathers the repaints of a resize.

#include <QStringList>
#include <QTableWidget>

class AudioIOTable : public QTableWidget {
    Q_OBJECT

public:
    explicit AudioIOTable(QWidget *parent = nullptr);
    ~AudioIOTable() override;

    void setDeviceChannels(const QStringList &choices) { _choices = choices; }
    QStringList deviceChannels() const { return _choices; }

    // Fills the table: one row per stream and the "Neu" row. Lists of different length
    // change nothing.
    void setChannels(const QString &title, const QStringList &channelTexts, const QStringList &names);
    void setRow(int row, const QString &channelText, const QString &name);
    void addNewChannelRow();

    // The text unique among the names of all other stream rows: trimmed, and when taken,
    // with " (1)", " (2)" ... in place of any counter it had.
    QString uniqueName(const QString &text, int row) const;

    // Number of stream rows (the "Neu" row not counted).
    int streamRows() const { return qMax(0, rowCount() - 1); }
    QString channelText(int row) const;
    QString name(int row) const;

    // What the cell editors do, open for the window's tests and the command-line tool:
    // picking a channel in column 0 (in the "Neu" row a pick other than "Neu" makes a
    // stream), a typed name in column 1, and a row moved from one place to another.
    void pickChannel(int row, const QString &text);
    void editName(int row, const QString &text);
    bool moveRow(int from, int to);

    // A stream's channels from its position k in the channel choices.
    static bool codeIsStereo(int k) { return k % 3 == 2; }
    static int codeFirstChannel(int k) { return 2 * (k / 3) + (k % 3 == 1 ? 1 : 0); }

    static QString newRowText();

signals:
    void valueChanged(int row, int col);

private:
    void headerSectionMoved(int logical, int oldVisual, int newVisual);

    QStringList _choices;
};
