#pragma once
// The serial fader-start box of the main controller: searched for once at start-up when the
// setting "faderStartPorts" names ports (on a thread of its own: a port without a box takes
// a second to say nothing), opened where it answered, polled with the UI timer's rhythm, its
// lamp following playback, and its inputs reaching an open recording window.

#include <functional>

class FaderStart;
class IBoxControl;
class MTSettings;
class QObject;
class RecordDialog;

// What the box reaches of the main window. Each is asked anew when needed: the settings are
// replaced when the user switches them, the recording window comes and goes.
struct FaderStartWindow {
    // Owns the search and the box.
    QObject *window = nullptr;
    std::function<MTSettings *()> settings;
    std::function<RecordDialog *()> recordDialog;
    // Its play state lights the lamp.
    std::function<IBoxControl *()> boxControl;
};

// The box when it is open already; else starts the search for it (unless one runs) and gives
// null: the box is opened when the search finds it.
FaderStart *openFaderStartBox(const FaderStartWindow &window);
// The box opened by openFaderStartBox under that window, or null.
FaderStart *faderStartBox(const QObject &window);
// One poll: the inputs, then the lamp on exactly while the arrangement plays.
void pollFaderStartBox(const FaderStartWindow &window);
