/*
 * Builds the shortcut list as HTML, one numbered heading and table per module, by collecting the
 * module names first and then going through all keys once for each.
 */
#include "app/shell/start/KeyTables.h"

#include "basic/HotKey.h"

#include <QCoreApplication>
#include <QStringList>

QString keyTablesHtml(const HotKeyList &keys)
{
    // Modules keep the order in which the keys first mention them.
    QStringList modules;
    for (int i = 0; i < keys.count(); ++i)
        if (!modules.contains(keys.at(i)->Module()))
            modules << keys.at(i)->Module();
    const QString command = QCoreApplication::translate("SettingsDialog", "Kommando").toHtmlEscaped();
    const QString key = QCoreApplication::translate("SettingsDialog", "Taste").toHtmlEscaped();
    QString html;
    for (int m = 0; m < modules.size(); ++m) {
        bool heading = false;
        for (int i = 0; i < keys.count(); ++i) {
            const HotKey *k = keys.at(i);
            if (k->Module() != modules[m])
                continue;
            // Written at the module's first key, which supplies the translated name. Each
            // collected module has at least one key, so the closing tag below always has its
            // opening one. Ids count from 1: keys-1, keys-2.
            if (!heading) {
                html += QStringLiteral("<h3 id=\"keys-%1\">%2</h3>\n"
                                       "<table class=\"keys\" border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\n"
                                       "<tr><th>%3</th><th>%4</th></tr>\n")
                            .arg(m + 1)
                            .arg(k->translatedModule().toHtmlEscaped(), command, key);
                heading = true;
            }
            // A command without a key shows a dash.
            const QString text = k->keyText();
            html += QStringLiteral("<tr><td>%1</td><td>%2</td></tr>\n")
                        .arg(k->translatedCommand().toHtmlEscaped(),
                             text.isEmpty() ? QStringLiteral("&ndash;") : text.toHtmlEscaped());
        }
        html += QStringLiteral("</table>\n");
    }
    return html;
}
