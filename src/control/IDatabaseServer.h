#pragma once
// The database link of the main controller as the layers above see it: one server for the
// DIGAS database or one for SPOOLdb, as the settings choose. The server answers the
// database's conversations; what arrives is queued and worked off one entry per UI tick.

enum class DatabaseKind { Digas, Spooldb };

class IDatabaseServer {
public:
    virtual ~IDatabaseServer() = default;
    virtual DatabaseKind kind() const = 0;
    // Whether a conversation with the database program can be opened.
    virtual bool isRunning() const = 0;
    // Handles at most one queued request of the database program.
    virtual void processQueue() {}
};
