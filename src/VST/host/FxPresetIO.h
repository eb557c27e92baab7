#pragma once
// Moving a loaded plug-in's programs to and from ".fxp" and ".fxb" files. Results: 0;
// -982 a file that cannot be read, -984 one that cannot be written; -971 a malformed file
// or a plug-in call that failed; -996 a file for another plug-in (other id, newer version,
// a form the plug-in does not take). A refused file changes nothing in the plug-in.

#include <QString>

class CEffect;

namespace fxpreset {

// The current program as ".fxp": its chunk for a plug-in with program chunks, else its
// parameter values.
int saveProgramFile(CEffect &effect, const QString &path);
// Sets the current program's name and values (at most the plug-in's parameter count) or
// hands a program chunk to a plug-in that takes chunks.
int loadProgramFile(CEffect &effect, const QString &path);
// Every program as ".fxb" (or the plug-in's bank chunk); the current program stays selected.
int saveBankFile(CEffect &effect, const QString &path);
// Every program of the bank that the plug-in has, each with at most the plug-in's
// parameter count; the current program stays selected.
int loadBankFile(CEffect &effect, const QString &path);

} // namespace fxpreset
