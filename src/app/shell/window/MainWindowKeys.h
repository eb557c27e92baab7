#pragma once
// The main window's hot keys: its key table (module "Hauptfenster") bound from the settings
// to the window's actions, and every other key of the settings put into the accelerator,
// whose hits run the box's key actions.

class HotKeyAccel;
class IBoxActions;
class MTMainWindow;
class MTSettings;

// Binds the keys anew, as at the start and whenever the settings were applied: what the
// accelerator carried is freed first, the box registers its own commands (box may be null),
// and the recording window's bindings stay until that window registers them itself.
void registerMainWindowKeys(MTMainWindow &window, MTSettings &settings, HotKeyAccel &accel, IBoxActions *box);
