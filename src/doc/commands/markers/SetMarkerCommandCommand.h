#pragma once
// Sets the MIDI command text that playback sends when it passes one text marker.
// Mergeable per list and marker.

#include "basic/Uid.h"
#include "basic/ref_ptr.h"
#include "doc/command/Command.h"
#include "doc/markers/TextMarkerList.h"

#include <QString>

class SetMarkerCommandCommand final : public Command {
public:
    SetMarkerCommandCommand();
    SetMarkerCommandCommand(const ref_ptr<TextMarkerList> &list, int idx, const QString &command);
    ~SetMarkerCommandCommand() override;

    int execute() override;
    int undo() override;
    int read(XML::Element &element) override;
    int write(CommandLogWriter &writer) const override;
    int resolveUids() override;
    bool absorb(Command *previous) override;

    const ref_ptr<TextMarkerList> &list() const { return _list; }
    int index() const { return _idx; }
    const QString &value() const { return _value; }
    const QString &oldValue() const { return _old; }

private:
    ref_ptr<TextMarkerList> _list;
    Uid _listUid;
    int _idx = 0;
    QString _value;
    QString _old;
};
