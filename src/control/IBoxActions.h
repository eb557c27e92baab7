#pragma once
// The box's key and MIDI actions as the main controller reaches them: with index -1 the box
// registers its actions (and those of the panes it holds) in the settings' key and MIDI
// lists; otherwise it runs the action bound at that index of the list (a MIDI action with
// the message's value). The box controller implements it; tools and tests without a box
// give a holder that registers a list of commands.

class MTSettings;

// Receives the bound MIDI actions (the binding's index in the MIDI list and the message's
// value).
class IMidiActionTarget {
public:
    virtual ~IMidiActionTarget() = default;
    virtual void midiAction(int index, double value) = 0;
};

class IBoxActions : public IMidiActionTarget {
public:
    // The settings whose lists the box registers in and dispatches from (null: none).
    virtual void setSettings(MTSettings *settings) = 0;
    // True when an action took the key.
    virtual bool keyAction(int index) = 0;
    // midiAction(index, value) comes from IMidiActionTarget.
};
