#pragma once
// Why the last write of this thread failed. Result codes say that a write failed, not why;
// the user must learn that the disk is full, in words. Every write that fails with a result
// code notes the system's error number here, and whoever tells the user reads it.

#include <QString>

// Notes errno (when it names a failure) as this thread's last write failure; returns code,
// so that a failing return can note on its way out.
int writeFailed(int code);
void noteWriteFailure(int errnum);
// This thread's last noted error number, 0 when none since the last clear.
int lastWriteFailure();
void clearWriteFailure();

// The error in words for the user: "Kein Platz mehr auf dem Datenträger" for a full disk
// (or quota), else the system's text; empty for 0.
QString writeFailureInWords(int errnum);
bool isDiskFull(int errnum);
// The message for the user: text, and below it the reason in words when errnum names one.
QString withFailureReason(const QString &text, int errnum = lastWriteFailure());
