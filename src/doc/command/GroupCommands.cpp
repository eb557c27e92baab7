/*
 * Keeps the manager's group depth in step with the markers and stores their fields in the journal.
 * Both marker classes work on the one counter in the manager, each undo reversing its own execute.
 */
#include "doc/command/GroupCommands.h"

#include "basic/XmlText.h"
#include "basic/resultcodes.h"
#include "basic/xml/XML.h"
#include "doc/command/CommandLogWriter.h"
#include "doc/command/CommandManager.h"

int StartGroupCommand::execute()
{
    manager()->setDepth(manager()->depth() + 1);
    return rc::OK;
}

int StartGroupCommand::undo()
{
    // Refusing at depth 0 keeps the counter from going negative.
    if (manager()->depth() <= 0)
        return rc::NO_GROUP;
    manager()->setDepth(manager()->depth() - 1);
    return rc::OK;
}

int StartGroupCommand::read(XML::Element &element)
{
    element.Process({XML::Handler("name", readXmlText, &_name)});
    return rc::OK;
}

int StartGroupCommand::write(CommandLogWriter &writer) const
{
    writer.writeString("name", _name);
    return rc::OK;
}

int EndGroupCommand::execute()
{
    if (manager()->depth() <= 0)
        return rc::NO_GROUP;
    manager()->setDepth(manager()->depth() - 1);
    return rc::OK;
}

// Undo meets the end marker first, so it reopens the group: depth 0 becomes 1, and the start
// marker's undo then brings it back to 0.
int EndGroupCommand::undo()
{
    manager()->setDepth(manager()->depth() + 1);
    return rc::OK;
}

int EndGroupCommand::read(XML::Element &element)
{
    // Older writers put "true"/"false" here, ours 0 and 1; the bool handler takes both.
    element.Process({XML::Handler("cancel", &_cancel), XML::Handler("invisible", &_invisible)});
    return rc::OK;
}

int EndGroupCommand::write(CommandLogWriter &writer) const
{
    // A flag is written only when set.
    if (_cancel)
        writer.writeUInt("cancel", 1);
    if (_invisible && !_writtenVisible)
        writer.writeUInt("invisible", 1);
    return rc::OK;
}

int PseudoCommand::execute() { return rc::NOT_SUPPORTED; }
int PseudoCommand::undo() { return rc::NOT_SUPPORTED; }
int PseudoCommand::read(XML::Element &) { return rc::NOT_SUPPORTED; }
int PseudoCommand::write(CommandLogWriter &) const { return rc::NOT_SUPPORTED; }
