/*
 * Turns a colour scheme into Qt palettes and answers the settings' questions about the screen and
 * the application palette. The palette functions work on a copy of the widget's palette, let
 * fillColorGroup write the scheme into it and hand it back only when it differs. Time displays and
 * edit fields exclude some roles from that step and then write their own colours there. The two
 * query functions are registered by installSettingsOnScreen and check for the application object
 * at each call, so registering is possible before that object exists.
 */
#include "gui/SettingsOnScreen.h"

#include "basic/gui/QtColor.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QPixmap>
#include <QScreen>
#include <QStyle>
#include <QWidget>

namespace {

bool isSkipped(QPalette::ColorRole role, const QPalette::ColorRole *skipped, int count)
{
    // A null list skips nothing, whatever the count says.
    for (int i = 0; skipped && i < count; ++i)
        if (skipped[i] == role)
            return true;
    return false;
}

} // namespace

void fillColorGroup(const ColorSettings &colors, QPalette &palette, const QPalette::ColorRole *skipped, int count)
{
    auto skip = [&](QPalette::ColorRole r) { return isSkipped(r, skipped, count); };
    auto set = [&](QPalette::ColorRole r, const QBrush &b) {
        if (!skip(r))
            palette.setBrush(QPalette::Active, r, b);
    };
    set(QPalette::Window, toQColor(colors.color(55)));
    set(QPalette::Button, toQColor(colors.color(59)));
    // Excluding Window turns the image off for Button as well. When the image cannot be loaded,
    // the plain colours set above remain.
    if (!colors.backgroundImage.isEmpty() && !skip(QPalette::Window)) {
        const QPixmap image(colors.backgroundImagePath());
        if (!image.isNull()) {
            // The textured brush still carries the scheme's colour, and that is what
            // palette.color() returns when the shades are derived below.
            palette.setBrush(QPalette::Active, QPalette::Window, QBrush(toQColor(colors.color(55)), image));
            if (!skip(QPalette::Button))
                palette.setBrush(QPalette::Active, QPalette::Button, QBrush(toQColor(colors.color(59)), image));
        }
    }
    set(QPalette::Base, toQColor(colors.color(57)));
    set(QPalette::WindowText, toQColor(colors.color(56)));
    set(QPalette::Text, toQColor(colors.color(58)));
    set(QPalette::ButtonText, toQColor(colors.color(60)));
    set(QPalette::Highlight, toQColor(colors.color(61)));
    set(QPalette::HighlightedText, toQColor(colors.color(62)));
    set(QPalette::BrightText, toQColor(colors.color(63)));
    // Read back from the palette and not from the scheme, so with Button skipped the shades follow
    // the button colour the widget already has. The factors are percentages of the brightness: a
    // value of 200 becomes 100 for Dark.
    const QColor b = palette.color(QPalette::Active, QPalette::Button);
    set(QPalette::Light, b.lighter(150));
    set(QPalette::Midlight, b.lighter(115));
    set(QPalette::Mid, b.darker(150));
    set(QPalette::Dark, b.darker(200));
    set(QPalette::Shadow, QColor(0, 0, 0));
    // This copy must come after the Active group is complete and before the greying below, which
    // it would otherwise overwrite.
    for (int r = 0; r < QPalette::NColorRoles; ++r) {
        const auto role = QPalette::ColorRole(r);
        palette.setBrush(QPalette::Inactive, role, palette.brush(QPalette::Active, role));
        palette.setBrush(QPalette::Disabled, role, palette.brush(QPalette::Active, role));
    }
    // Every role the styles draw disabled text with: buttons take ButtonText, labels
    // WindowText, and menu entries, fields and lists Text. Greying only the first two left
    // disabled menu entries black, as if they could be chosen.
    for (auto role : {QPalette::ButtonText, QPalette::WindowText, QPalette::Text}) {
        if (!skip(role))
            palette.setBrush(QPalette::Disabled, role, QColor(128, 128, 128));
    }
}

void applyPalette(const ColorSettings &colors, QWidget *widget, const QPalette::ColorRole *skipped, int count)
{
    if (!widget)
        return;
    QPalette p = widget->palette();
    fillColorGroup(colors, p, skipped, count);
    // Comparing first spares the widget a palette change and a repaint when the scheme brings
    // nothing new.
    if (p != widget->palette())
        widget->setPalette(p);
}

void applyToWidget(const ColorSettings &colors, QWidget *timeDisplay)
{
    if (!timeDisplay)
        return;
    // Both roles get their own colours below. Skipping Window also keeps the scheme's background
    // image out of the display's palette, including its Button role.
    static const QPalette::ColorRole skipped[2] = {QPalette::Window, QPalette::WindowText};
    QPalette p = timeDisplay->palette();
    fillColorGroup(colors, p, skipped, 2);
    // Without a group argument setColor writes all three groups, so a disabled or inactive display
    // keeps the same colours.
    p.setColor(QPalette::Window, toQColor(colors.color(46)));
    p.setColor(QPalette::WindowText, toQColor(colors.color(47)));
    if (p != timeDisplay->palette())
        timeDisplay->setPalette(p);
    timeDisplay->setAutoFillBackground(true);
    // The time display of the widget kit takes its header colour through a slot of that
    // name; this layer does not know the class itself.
    if (timeDisplay->metaObject()->indexOfMethod("setHeaderColor(QColor)") >= 0)
        QMetaObject::invokeMethod(timeDisplay, "setHeaderColor", Q_ARG(QColor, toQColor(colors.color(48))));
}

void applyEditColors(const ColorSettings &colors, QWidget *widget, bool active)
{
    if (!widget)
        return;
    static const QPalette::ColorRole skipped[2] = {QPalette::Window, QPalette::Text};
    QPalette p = widget->palette();
    fillColorGroup(colors, p, skipped, 2);
    const QColor base = toQColor(colors.color(active ? 51 : 52));
    const QColor text = toQColor(colors.color(active ? 53 : 54));
    // The parameter picks the colour pair, 51 with 53 or 52 with 54, and not Qt's own window
    // activation. All groups therefore get the same pair, and a disabled field is not greyed.
    for (auto g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(g, QPalette::Base, base);
        p.setColor(g, QPalette::Text, text);
    }
    p.setColor(QPalette::Window, base);
    if (p != widget->palette())
        widget->setPalette(p);
}


bool applicationPaletteColors(ArgbColor colors[9])
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return false;
    const QPalette p = QApplication::palette();
    // The order is part of the contract: entry i is scheme colour 55 + i, paired with the same
    // role as in fillColorGroup. Entry 4, for example, is colour 59, the Button role.
    const QPalette::ColorRole roles[9] = {QPalette::Window,     QPalette::WindowText, QPalette::Base,
                                          QPalette::Text,       QPalette::Button,     QPalette::ButtonText,
                                          QPalette::Highlight,  QPalette::HighlightedText, QPalette::BrightText};
    for (int i = 0; i < 9; ++i)
        colors[i] = toArgb(p.color(QPalette::Active, roles[i]));
    return true;
}

bool settingsScreen(bool primaryOnly, MTSettings::Screen &screen)
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false;
    // Top-level widgets and the style exist only with a QApplication. Under a plain
    // QGuiApplication the area comes from the primary screen, and frame and title keep the
    // caller's values.
    const bool widgets = qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
    QScreen *shown = nullptr;
    if (!primaryOnly && widgets) {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (qobject_cast<QMainWindow *>(w)) {
                shown = w->screen();
                break;
            }
        }
    }
    if (!shown)
        shown = QGuiApplication::primaryScreen();
    // With no screen at all the area is a null rectangle, yet the function still returns true, so
    // callers have to expect an empty area.
    screen.area = shown ? shown->availableGeometry() : QRect();
    if (widgets) {
        screen.frame = QApplication::style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
        screen.title = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
    }
    return true;
}

void installSettingsOnScreen()
{
    ColorSettings::setPaletteSource(&applicationPaletteColors);
    MTSettings::setScreenSource(&settingsScreen);
}
