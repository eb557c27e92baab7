#pragma once
// Small builders for the settings pages: every control gets its object name, caption and
// tool tip in one call, so the pages read like the form they replace.

#include "basic/UserInterface.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace settingsform {

template <class W>
W *named(W *widget, const char *name, const QString &tip = QString())
{
    widget->setObjectName(QLatin1String(name));
    if (!tip.isEmpty())
        widget->setToolTip(tip);
    return widget;
}

inline QCheckBox *check(QWidget *parent, const char *name, const QString &text, const QString &tip = QString())
{
    return named(new QCheckBox(text, parent), name, tip);
}

inline QRadioButton *radio(QWidget *parent, const char *name, const QString &text, const QString &tip = QString())
{
    return named(new QRadioButton(text, parent), name, tip);
}

inline QPushButton *button(QWidget *parent, const char *name, const QString &text, const QString &tip = QString())
{
    return named(new QPushButton(text, parent), name, tip);
}

inline QLineEdit *lineEdit(QWidget *parent, const char *name, const QString &tip = QString())
{
    return named(new QLineEdit(parent), name, tip);
}

inline QComboBox *combo(QWidget *parent, const char *name, const QString &tip = QString())
{
    return named(new QComboBox(parent), name, tip);
}

inline QSpinBox *spin(QWidget *parent, const char *name, int low, int high, const QString &tip = QString())
{
    auto *box = named(new QSpinBox(parent), name, tip);
    box->setRange(low, high);
    return box;
}

inline QGroupBox *group(QWidget *parent, const char *name, const QString &title)
{
    return named(new QGroupBox(title, parent), name);
}

inline QButtonGroup *buttonGroup(QObject *parent, const char *name)
{
    auto *g = new QButtonGroup(parent);
    g->setObjectName(QLatin1String(name));
    return g;
}

// A label in front of a control, with its buddy set so the accelerator reaches it.
inline QLabel *label(QWidget *parent, const QString &text, QWidget *buddy = nullptr)
{
    auto *l = new QLabel(text, parent);
    if (buddy)
        l->setBuddy(buddy);
    return l;
}

// A warning with the one button "Abbruch", as the file errors of the pages give it.
inline void warnAbort(const QString &title, const QString &text)
{
    MessageRequest box;
    box.kind = MessageKind::Warning;
    box.title = title;
    box.text = text;
    box.buttons = {QCoreApplication::translate("SettingsDialog", "Abbruch")};
    userDialogs().message(box);
}

// The path without "." and ".." steps and doubled separators; empty stays empty.
QString cleanDirPath(const QString &path);

// The text as a number in the German or the C form; ok false when it is neither.
double readNumber(const QString &text, bool *ok);
int readInteger(const QString &text, bool *ok);

} // namespace settingsform
