/*
 * Supplies the cautious defaults of a command: nothing to resolve, nothing absorbed, mergeable but
 * dependent on every earlier command, and named through its runtime type in the registry.
 */
#include "doc/command/Command.h"

#include "doc/command/CommandRegistry.h"

#include <typeinfo>

Command::~Command() = default;

int Command::resolveUids() { return 0; }

bool Command::absorb(Command *) { return false; }

bool Command::mergeable() const { return true; }

bool Command::independentOf(const Command *) const { return false; }

QString Command::description() const
{
    return QString::fromLatin1(cmdRegistry().commandDisplayName(typeid(*this)));
}

QByteArray commandClassName(const Command &command)
{
    return demangledTypeName(typeid(command).name());
}
