#pragma once
// The two command journals of a project directory and the documents they start with:
// "arranger.xml.log" rebuilds the arrangement, "clipboard.xml.log" the clip pool.

#include "doc/CommandManager.h"

JournalDocumentKind arrangementJournalKind();
JournalDocumentKind clipboardJournalKind();
