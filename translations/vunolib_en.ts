<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="de">
<context>
    <name>file</name>
    <message>
        <source>Fehler</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Der Wav-Codec konnte nicht geladen werden. Bitte installieren Sie neu.</source>
        <translation>The WAV codec could not be loaded. Please reinstall.</translation>
    </message>
</context>
</TS>
