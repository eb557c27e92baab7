#pragma once
// Reading a journal back for the tests: the names of its top-level elements, with the
// flags of group ends spelled out ("EndGroup:cancel").

#include "basic/xml/XML.h"

#include <QFile>
#include <QStringList>

namespace cmdtest {

inline QStringList journalElements(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {QStringLiteral("<no file>")};
    XML::MemoryInputStream stream(f.readAll());
    XML::Input input(stream, XML::Input::Fragment);
    QStringList names;
    input.Process({XML::Handler("*", [&](XML::Element &e) {
        QString name = e.GetName();
        if (name == QLatin1String("EndGroup")) {
            e.Process({XML::Handler("*", [&](XML::Element &c) { name += ":" + c.GetName(); })});
        }
        names << name;
    })});
    return names;
}

} // namespace cmdtest
