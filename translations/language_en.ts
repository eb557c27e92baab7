<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="de">
<context>
    <name>MTMainWindow</name>
    <message>
        <source>mtMainWindow</source>
        <translation>mtMainWindow</translation>
    </message>
    <message>
        <source>Neues Projekt</source>
        <translation>New Project</translation>
    </message>
    <message>
        <source>&amp;Neu</source>
        <translation>&amp;New</translation>
    </message>
    <message>
        <source>Ctrl+N</source>
        <translation>Ctrl+N</translation>
    </message>
    <message>
        <source>Projekt öffnen</source>
        <translation>Open Project</translation>
    </message>
    <message>
        <source>&amp;Öffnen...</source>
        <translation>&amp;Open...</translation>
    </message>
    <message>
        <source>Ctrl+O</source>
        <translation>Ctrl+O</translation>
    </message>
    <message>
        <source>Projekt speichern</source>
        <translation>Save Project</translation>
    </message>
    <message>
        <source>&amp;Speichern</source>
        <translation>&amp;Save</translation>
    </message>
    <message>
        <source>Ctrl+S</source>
        <translation>Ctrl+S</translation>
    </message>
    <message>
        <source>Projekt speichern als</source>
        <translation>Save Project As</translation>
    </message>
    <message>
        <source>Speichern &amp;als...</source>
        <translation>Save &amp;As...</translation>
    </message>
    <message>
        <source>Drucken</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>&amp;Drucken...</source>
        <translation>&amp;Print...</translation>
    </message>
    <message>
        <source>Projekt in DB speichern</source>
        <translation>Save Project to Database</translation>
    </message>
    <message>
        <source>In &amp;DB speichern</source>
        <translation>Save to &amp;Database</translation>
    </message>
    <message>
        <source>Beenden</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>&amp;Beenden</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Undo</translation>
    </message>
    <message>
        <source>Ctrl+Z</source>
        <translation>Ctrl+Z</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>&amp;Redo</translation>
    </message>
    <message>
        <source>Ctrl+Y</source>
        <translation>Ctrl+Y</translation>
    </message>
    <message>
        <source>Undo-/Redo-Liste öffnen</source>
        <translation>Open Undo/Redo List</translation>
    </message>
    <message>
        <source>Undo-/Redo-&amp;Liste öffnen</source>
        <translation>Open Undo/Redo &amp;List</translation>
    </message>
    <message>
        <source>Lokale Audiodatei ins Clipboard holen</source>
        <translation>Import Local Audio File into the Clipboard</translation>
    </message>
    <message>
        <source>&amp;Lokale Audiodatei ins Clipboard holen</source>
        <translation>Import &amp;Local Audio File into the Clipboard</translation>
    </message>
    <message>
        <source>SPOOLedit NX Projekt importieren</source>
        <translation>Import SPOOLedit NX Project</translation>
    </message>
    <message>
        <source>SPOOLedit Projekt importieren</source>
        <translation>Import SPOOLedit Project</translation>
    </message>
    <message>
        <source>Externe Audiodateien in Projektverzeichnis kopieren</source>
        <translation>Copy External Audio Files into the Project Directory</translation>
    </message>
    <message>
        <source>Externe Audiodateien kopieren</source>
        <translation>Copy External Audio Files</translation>
    </message>
    <message>
        <source>Lokale Audiodatei ins Arrangement holen</source>
        <translation>Import Local Audio File into the Arrangement</translation>
    </message>
    <message>
        <source>&amp;Lokale Audiodatei ins Arrangement holen</source>
        <translation>Import &amp;Local Audio File into the Arrangement</translation>
    </message>
    <message>
        <source>Projekt als Audiodatei in Datenbank exportieren</source>
        <translation>Export Project as Audio File to the Database</translation>
    </message>
    <message>
        <source>Projekt als Audiodatei in &amp;Datenbank exportieren</source>
        <translation>Export Project as Audio File to the &amp;Database</translation>
    </message>
    <message>
        <source>Projekt als Audiodatei exportieren</source>
        <translation>Export Project as Audio File</translation>
    </message>
    <message>
        <source>Projekt als &amp;Audiodatei exportieren</source>
        <translation>Export Project as &amp;Audio File</translation>
    </message>
    <message>
        <source>lokale Audiodatei erzeugen</source>
        <translation>Create Local Audio File</translation>
    </message>
    <message>
        <source>lokale &amp;Audiodatei erzeugen</source>
        <translation>Create Local &amp;Audio File</translation>
    </message>
    <message>
        <source>Audiodatei an DB exportieren</source>
        <translation>Export Audio File to Database</translation>
    </message>
    <message>
        <source>Audiodatei an &amp;DB exportieren</source>
        <translation>Export Audio File to &amp;Database</translation>
    </message>
    <message>
        <source>Inhalt</source>
        <translation>Contents</translation>
    </message>
    <message>
        <source>&amp;Inhalt...</source>
        <translation>&amp;Contents...</translation>
    </message>
    <message>
        <source>Index</source>
        <translation>Index</translation>
    </message>
    <message>
        <source>&amp;Index...</source>
        <translation>&amp;Index...</translation>
    </message>
    <message>
        <source>Über %1</source>
        <translation>About %1</translation>
    </message>
    <message>
        <source>&amp;Über %1</source>
        <translation>&amp;About %1</translation>
    </message>
    <message>
        <source>Datenbank-Manager</source>
        <translation>Database Manager</translation>
    </message>
    <message>
        <source>&amp;Wechsel zum Datenbank-Manager</source>
        <translation>&amp;Switch to Database Manager</translation>
    </message>
    <message>
        <source>Wechsel zum Datenbank-Manager</source>
        <translation>Switch to Database Manager</translation>
    </message>
    <message>
        <source>Audiokanäle ...</source>
        <translation>Audio Channels ...</translation>
    </message>
    <message>
        <source>Audiokanäle konfigurieren</source>
        <translation>Configure Audio Channels</translation>
    </message>
    <message>
        <source>Einstellungen...</source>
        <translation>Settings...</translation>
    </message>
    <message>
        <source>Einstellungen exportieren...</source>
        <translation>Export Settings...</translation>
    </message>
    <message>
        <source>Einstellungen umschalten...</source>
        <translation>Switch Settings...</translation>
    </message>
    <message>
        <source>Grosse Icons</source>
        <translation>Large Icons</translation>
    </message>
    <message>
        <source>Standard Toolbar</source>
        <translation>Standard Toolbar</translation>
    </message>
    <message>
        <source>Projekt Toolbar</source>
        <translation>Project Toolbar</translation>
    </message>
    <message>
        <source>Uhrzeit</source>
        <translation>Clock</translation>
    </message>
    <message>
        <source>Ungenutzte Dateien löschen...</source>
        <translation>Delete Unused Files...</translation>
    </message>
    <message>
        <source>Clipboard aus Projektverzeichnis aktualisieren...</source>
        <translation>Refresh Clipboard from Project Directory...</translation>
    </message>
    <message>
        <source>Clipboard aktualisieren...</source>
        <translation>Refresh Clipboard...</translation>
    </message>
    <message>
        <source>Allgemeine Toolbar</source>
        <translation>General Toolbar</translation>
    </message>
    <message>
        <source>Arranger Toolbar</source>
        <translation>Arranger Toolbar</translation>
    </message>
    <message>
        <source>Cutter Toolbar</source>
        <translation>Cutter Toolbar</translation>
    </message>
    <message>
        <source>Ansicht Toolbar</source>
        <translation>View Toolbar</translation>
    </message>
    <message>
        <source>Datenbank Toolbar</source>
        <translation>Database Toolbar</translation>
    </message>
    <message>
        <source>Action</source>
        <translation>Action</translation>
    </message>
    <message>
        <source>Clipboard anzeigen</source>
        <translation>Show Clipboard</translation>
    </message>
    <message>
        <source>zwei Cutter darstellen</source>
        <translation>Show Two Cutters</translation>
    </message>
    <message>
        <source>Fensteranordnung als Standard speichern</source>
        <translation>Save Window Layout as Default</translation>
    </message>
    <message>
        <source>CDR Toolbar</source>
        <translation>CDR Toolbar</translation>
    </message>
    <message>
        <source>Projekt</source>
        <translation>Project</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>Ansicht</source>
        <translation>View</translation>
    </message>
    <message>
        <source>Arranger</source>
        <translation>Arranger</translation>
    </message>
    <message>
        <source>Allgemein</source>
        <translation>General</translation>
    </message>
    <message>
        <source>Datenbank</source>
        <translation>Database</translation>
    </message>
    <message>
        <source>Selektion</source>
        <translation>Selection</translation>
    </message>
    <message>
        <source>Cutter</source>
        <translation>Cutter</translation>
    </message>
    <message>
        <source>CDR</source>
        <translation>CDR</translation>
    </message>
    <message>
        <source>&amp;Projekt</source>
        <translation>&amp;Project</translation>
    </message>
    <message>
        <source>&amp;Bearbeiten</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>&amp;Cutter</source>
        <translation>&amp;Cutter</translation>
    </message>
    <message>
        <source>&amp;Arranger</source>
        <translation>&amp;Arranger</translation>
    </message>
    <message>
        <source>CD&amp;R</source>
        <translation>CD&amp;R</translation>
    </message>
    <message>
        <source>An&amp;sicht</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>&amp;Einstellungen</source>
        <translation>&amp;Settings</translation>
    </message>
    <message>
        <source>&amp;Hilfe</source>
        <translation>&amp;Help</translation>
    </message>
</context>
<context>
    <name>TimeToolbar</name>
    <message>
        <source>Uhrzeit</source>
        <translation>Clock</translation>
    </message>
</context>
<context>
    <name>SplashProgressCallBack</name>
    <message>
        <source>Analysiere: </source>
        <translation>Analysing: </translation>
    </message>
</context>
<context>
    <name>MT</name>
    <message>
        <source>Einstellungen exportieren</source>
        <translation>Export Settings</translation>
    </message>
    <message>
        <source>Das Verzeichniss %1 kann nicht erstellt werden.</source>
        <translation>The directory %1 cannot be created.</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Die Datei %1 kann nicht nach
%2 kopiert werden.</source>
        <translation>The file %1 cannot be copied to
%2.</translation>
    </message>
    <message>
        <source>Abbruch</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Ignorieren</source>
        <translation>Ignore</translation>
    </message>
</context>
<context>
    <name>WriteFailure</name>
    <message>
        <source>Kein Platz mehr auf dem Datenträger</source>
        <translation>No space left on the disk</translation>
    </message>
</context>
<context>
    <name>MT</name>
    <message>
        <source>Das Projekt &quot;%1&quot; konnte nicht in die Datenbank exportiert werden.</source>
        <translation>The project &quot;%1&quot; could not be exported to the database.</translation>
    </message>
</context>
</TS>
