#pragma once
// Numbers as text in files, journals, settings, the log and time texts. These never follow
// the user's locale: a project written under a German locale must read back anywhere, and
// "0,5" must never appear where "0.5" is meant.

#include <QString>
#include <cstdint>

// The shortest text that reads back to exactly the same value ("0.1", "48000", "1e-07").
QString doubleToText(double value);
QString floatToText(float value);

// Whole text (blanks around it allowed) as a C-locale number; *ok tells whether it parsed
// completely and fits. On failure the result is 0.
double textToDouble(const QString &text, bool *ok = nullptr);
float textToFloat(const QString &text, bool *ok = nullptr);
int textToInt(const QString &text, bool *ok = nullptr);
int64_t textToInt64(const QString &text, bool *ok = nullptr);
