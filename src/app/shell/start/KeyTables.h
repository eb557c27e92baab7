#pragma once
// The key tables of the user's guide, made from the bindings the program registered, so the
// guide shows the keys the program has: one heading and one table per module, in the order
// the modules first appear, names and keys in the language the translators speak.

#include <QString>

class HotKeyList;

// The HTML fragment: per module an "h3" with the module's name and a table "keys" with the
// columns command and key (a dash for a command without a key).
QString keyTablesHtml(const HotKeyList &keys);
