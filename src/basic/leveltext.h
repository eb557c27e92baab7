#pragma once
// Display texts of levels and pan positions that every fader, field and dialog shares,
// their reading back, and the wheel step of a pan text. Level texts take dB (convert a
// linear gain with linearToDb first); pan runs from -1 (left) to 1 (right).

#include <QString>

// "+6.0", "-3.5", "+0.0", "-0.0"; from -100 dB down whole numbers ("-99" for -100, "-191"
// for the silence floor -192). NaN and -inf count as that floor.
QString gainText(double db);

// A number typed with a decimal comma as German users type it ("-3,5") written with the
// point the number readers take; text with a point beside the comma, or with two commas,
// is left as it is, being no number either way.
QString withDecimalPoint(QString text);

// The number a user typed into a level, gain or speed field: the whole text, blanks around it,
// a decimal point or a decimal comma as German users type it ("-3.5", "-3,5"), and a trailing
// "dB" as the faders show it. *ok is false for anything else, "nan" and "inf" included (ok
// may be null); the result is 0 then.
double fieldNumber(const QString &text, bool *ok);

// "L 50", "C", "R 25": the percent cut toward zero.
QString panText(double pan);

// The signed percent a pan text names: " L 20 " is -20, "R 5" 5, "C" 0, "-30" -30. Upper
// case only. *ok is false when the number cannot be read (ok may be null).
int panPercent(const QString &text, bool *ok);

// The pan of a pan text, -1..1; the half-percent offset makes panText give the same percent
// back ("L 50" is -0.505). *ok is false when the text is no pan (ok may be null).
double parsePanText(const QString &text, bool *ok);

// One wheel notch on a pan text: one percent right for a positive delta, left otherwise,
// clamped at L 100 and R 100. The value-step callback of the wheel-stepped number field.
bool panWheelStep(QString &text, float delta);
