#pragma once
// Values the program entry sets once at start-up and every layer reads, and the start-up
// step that registers document kinds, audio formats and commands.
//
// The log path is set with setLogPath (basic/log.h), the job file path with setJobFilePath
// and the project directory with setCurrentProjectDir (basic/Globals.h), the GUI scale with
// setGuiScale (basic/gui/guiscale.h), the product's folder name with setProductFolderName
// (basic/fileutil.h).

#include <QLocale>
#include <QString>
#include <functional>

// The version text the document writers record ("3.2.1 (Build 123)" or the like).
QString versionString();
void setVersionString(const QString &version);

// The language code of the user interface from "-locale" ("de", "en"); empty until set.
// The translators set it again whenever they change the language.
QString currentLanguageCode();
void setCurrentLanguageCode(const QString &code);
// The locale of that language, for names of days and months; German until a code is set.
QLocale currentLanguageLocale();

// Each layer above adds its part of the start-up registration here (the built-in and
// plug-in audio formats, the effect commands, the default crossfade, the clip readers)
// before the program entry calls registerClipTypesAndCodecs. A step answers 0, or a
// result code that ends the start-up (a step whose failure is tolerable answers 0).
using StartupStep = std::function<int()>;
void addStartupHook(const QString &name, StartupStep step);

// Runs the steps in the order they were added and stops at the first failure, which is
// logged and returned. Each step runs at most once per process, so a second call only
// runs steps added since.
int registerClipTypesAndCodecs();
