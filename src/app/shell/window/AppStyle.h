#pragma once
// The application's widget style as the setting "xpStyle" names it: on the "Fusion"
// style, off the "Windows" style. A style is made only when the one in use is not the
// wanted one, so applying the same setting again keeps the style object.

// True when a new style was set.
bool applyAppStyle(bool xpStyle);
