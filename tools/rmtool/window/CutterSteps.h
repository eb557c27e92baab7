/*
 * Turns the text of one mouse step into a Step that holds the event type, point, buttons and
 * modifiers. parseStep takes the two bare words first, then splits the rest at the colon and the
 * commas, and uses buttonOf and modsOf to read the fields. Text it cannot read ends in a Failure
 * that quotes the whole step.
 */
#pragma once
// The mouse steps of the cutter subcommands, written as for rmtool arrgesture:
// "press:X,Y,BUTTON[,MODS]", "move:X,Y[,BUTTONS][,MODS]", "release:X,Y,BUTTON[,MODS]",
// "dbl:X,Y,BUTTON[,MODS]", "focusout" and "tick"; BUTTON is left, right or middle and MODS
// any of shift, ctrl, alt joined by "+".

#include "Subcommand.h"

#include <QEvent>
#include <QPoint>
#include <QString>
#include <QStringList>

namespace cutterview_tool {

inline Qt::MouseButton buttonOf(const QString &b)
{
    if (b == "left")
        return Qt::LeftButton;
    if (b == "right")
        return Qt::RightButton;
    if (b == "middle")
        return Qt::MiddleButton;
    return Qt::NoButton;
}

// Adds to mods as it goes, so after a false return the parts before the unknown one are already
// set. Empty text is accepted and adds nothing.
inline bool modsOf(const QString &text, Qt::KeyboardModifiers &mods)
{
    for (const QString &part : text.split('+', Qt::SkipEmptyParts)) {
        if (part == "shift")
            mods |= Qt::ShiftModifier;
        else if (part == "ctrl")
            mods |= Qt::ControlModifier;
        else if (part == "alt")
            mods |= Qt::AltModifier;
        else
            return false;
    }
    return true;
}

struct Step {
    QString text;
    QEvent::Type type = QEvent::None; // None: focusout or tick
    // Tells the two steps of type None apart: true for tick, false for focusout.
    bool tick = false;
    QPoint at;
    Qt::MouseButton button = Qt::NoButton;
    // The buttons held during a move; press, release and dbl fill button instead and leave this
    // empty.
    Qt::MouseButtons buttons;
    Qt::KeyboardModifiers mods;
};

inline Step parseStep(const QString &text)
{
    Step s;
    s.text = text;
    if (text == "focusout")
        return s;
    if (text == "tick") {
        s.tick = true;
        return s;
    }
    const auto bad = [&] { return rmtool::Failure{"cannot parse step \"" + text + "\""}; };
    const int colon = text.indexOf(':');
    if (colon < 0)
        throw bad();
    const QString kind = text.left(colon);
    const QStringList f = text.mid(colon + 1).split(',');
    if (f.size() < 2)
        throw bad();
    bool okx = false, oky = false;
    s.at = QPoint(f[0].toInt(&okx), f[1].toInt(&oky));
    if (!okx || !oky)
        throw bad();
    if (kind == "move") {
        s.type = QEvent::MouseMove;
        // Each further field is tried as modifiers first, then as buttons, so their order is free:
        // "move:10,20,left+right,shift" gives both buttons and Shift. One field cannot mix them,
        // as "shift+left" fails both readings.
        for (int i = 2; i < f.size(); ++i) {
            // A fresh set per field, because a failed modsOf may leave part of its result behind.
            Qt::KeyboardModifiers m;
            if (modsOf(f[i], m)) {
                s.mods |= m;
                continue;
            }
            for (const QString &b : f[i].split('+')) {
                if (buttonOf(b) == Qt::NoButton)
                    throw bad();
                s.buttons |= buttonOf(b);
            }
        }
        return s;
    }
    if (kind == "press")
        s.type = QEvent::MouseButtonPress;
    else if (kind == "release")
        s.type = QEvent::MouseButtonRelease;
    else if (kind == "dbl")
        s.type = QEvent::MouseButtonDblClick;
    else
        throw bad();
    // Here the button is required and the modifiers are one optional fourth field, as in
    // "press:5,7,left,ctrl+shift".
    if (f.size() < 3 || f.size() > 4 || buttonOf(f[2]) == Qt::NoButton)
        throw bad();
    s.button = buttonOf(f[2]);
    if (f.size() == 4 && !modsOf(f[3], s.mods))
        throw bad();
    return s;
}

} // namespace cutterview_tool
