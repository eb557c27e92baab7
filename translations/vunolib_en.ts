<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="de">
<context>
    <name>AudioFactory</name>
    <message>
        <source>Generiere Darstellungsdaten...</source>
        <translation>Generating display data...</translation>
    </message>
    <message>
        <source>Alle unterstützten Formate</source>
        <translation>All supported formats</translation>
    </message>
</context>
<context>
    <name>CDRAction</name>
    <message>
        <source>Ungültiger Parameter.</source>
        <translation>Invalid parameter.</translation>
    </message>
    <message>
        <source>Eine CD-Spur muss mindestens 4 Sekunden lang sein.</source>
        <translation>A CD track must be at least 4 seconds long.</translation>
    </message>
    <message>
        <source>CD-Spuren dürfen nicht überlappen.</source>
        <translation>CD tracks must not overlap.</translation>
    </message>
</context>
<context>
    <name>DeviceIOConfig</name>
    <message>
        <source>Links</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>Rechts</source>
        <translation>Right</translation>
    </message>
    <message>
        <source>Links+Rechts</source>
        <translation>Left+Right</translation>
    </message>
    <message>
        <source>Kanal </source>
        <translation>Channel </translation>
    </message>
</context>
<context>
    <name>ItemChoiceDialog</name>
    <message>
        <source>&amp;Abbrechen</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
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
    <name>XML</name>
    <message>
        <source>Die Elemente sind tiefer als %1 Ebenen ineinander verschachtelt.</source>
        <translation>The elements are nested deeper than %1 levels.</translation>
    </message>
</context>
<context>
    <name>doc</name>
    <message>
        <source>Ladefehler : Eine Region in Clip &apos;%0&apos; konnte nicht vollständig geladen werden. (Region %1, %2, %3, %4) %5, %6
</source>
        <translation>Load error: a region of clip &apos;%0&apos; could not be loaded completely. (Region %1, %2, %3, %4) %5, %6
</translation>
    </message>
    <message>
        <source>Ladefehler : Die Regionblende %0 in Clip &apos;%1&apos; konnte nicht vollständig geladen werden. %2, %3
</source>
        <translation>Load error: the region fade %0 of clip &apos;%1&apos; could not be loaded completely. %2, %3
</translation>
    </message>
    <message>
        <source>Ladefehler : Das Clip &apos;%0&apos; konnte nicht vollständig geladen werden. %1
</source>
        <translation>Load error: the clip &apos;%0&apos; could not be loaded completely. %1
</translation>
    </message>
    <message>
        <source>Ladefehler : Das Clip &apos;%0&apos; hat eine ungültige Länge. %1 anstatt %2
</source>
        <translation>Load error: the clip &apos;%0&apos; has an invalid length. %1 instead of %2
</translation>
    </message>
    <message>
        <source>Das Journal kann nicht gelesen werden.</source>
        <translation>The journal cannot be read.</translation>
    </message>
    <message>
        <source>Das Journal ist beschädigt.</source>
        <translation>The journal is damaged.</translation>
    </message>
    <message>
        <source>Das Journal enthält ein zweites Dokument.</source>
        <translation>The journal contains a second document.</translation>
    </message>
    <message>
        <source>Das Journal enthält einen unbekannten Befehl.</source>
        <translation>The journal contains an unknown command.</translation>
    </message>
    <message>
        <source>Die Folge von Rückgängig, Wiederherstellen und Befehlsgruppen im Journal ist widersprüchlich.</source>
        <translation>The sequence of undo, redo and command groups in the journal is inconsistent.</translation>
    </message>
    <message>
        <source>Ein Befehl im Journal bezieht sich auf ein Objekt, das es nicht gibt.</source>
        <translation>A command in the journal refers to an object that does not exist.</translation>
    </message>
    <message>
        <source>Ein Befehl aus dem Journal ließ sich nicht erneut ausführen.</source>
        <translation>A command from the journal could not be run again.</translation>
    </message>
    <message>
        <source>Das Journal &quot;%0&quot; konnte nicht wiederhergestellt werden. %1</source>
        <translation>The journal &quot;%0&quot; could not be restored. %1</translation>
    </message>
    <message>
        <source>Das Journal &quot;%0&quot; konnte nicht wiederhergestellt werden. %1 Es wurde als &quot;%2&quot; aufbewahrt.</source>
        <translation>The journal &quot;%0&quot; could not be restored. %1 It was kept as &quot;%2&quot;.</translation>
    </message>
    <message>
        <source>Die zuletzt gespeicherte Fassung &quot;%0&quot; wurde geladen.</source>
        <translation>The last saved version &quot;%0&quot; was loaded.</translation>
    </message>
    <message>
        <source>Die gespeicherte Fassung &quot;%0&quot; ist ebenfalls nicht lesbar.</source>
        <translation>The saved version &quot;%0&quot; cannot be read either.</translation>
    </message>
    <message>
        <source>Es wurden die Änderungen bis zur beschädigten Stelle übernommen.</source>
        <translation>The changes up to the damaged point were taken over.</translation>
    </message>
    <message>
        <source>Ladefehler : Ungültiger Wert %1 für %2 in Clip &apos;%0&apos; ersetzt. %3
</source>
        <translation>Load error: invalid value %1 for %2 in clip &apos;%0&apos; replaced. %3
</translation>
    </message>
    <message>
        <source>Ladefehler &apos;%0&apos;: Ein Textmarker konnte nicht vollständig geladen werden. %1
</source>
        <translation>Load error &apos;%0&apos;: a text marker could not be loaded completely. %1
</translation>
    </message>
    <message>
        <source>Ladefehler &apos;%0&apos;: Eine Textmarkerliste konnte nicht vollständig geladen werden. %1
</source>
        <translation>Load error &apos;%0&apos;: a text marker list could not be loaded completely. %1
</translation>
    </message>
    <message>
        <source>Ladefehler &apos;%0&apos;: Eine Lautstärkekurve konnte nicht vollständig geladen werden. %1
</source>
        <translation>Load error &apos;%0&apos;: a volume curve could not be loaded completely. %1
</translation>
    </message>
    <message>
        <source>Ladefehler : Der Arranger konnte nicht vollständig geladen werden. %0
</source>
        <translation>Load error: the arranger could not be loaded completely. %0
</translation>
    </message>
    <message>
        <source>Ladefehler : Eine Clip-Platzierung in Spur &apos;%0&apos; wurde verworfen. %1
</source>
        <translation>Load error: a clip placement in track &apos;%0&apos; was discarded. %1
</translation>
    </message>
    <message>
        <source>Das Journal &quot;%0&quot; wurde geführt, als &quot;%1&quot; nicht gelesen werden konnte. Die Datei ist wieder lesbar und wurde geladen; das Journal wurde nicht angewendet.</source>
        <translation>The journal &quot;%0&quot; was kept while &quot;%1&quot; could not be read. The file is readable again and was loaded; the journal was not applied.</translation>
    </message>
    <message>
        <source>Das Journal &quot;%0&quot; wurde geführt, als &quot;%1&quot; nicht gelesen werden konnte. Die Datei ist wieder lesbar und wurde geladen; das Journal wurde nicht angewendet und als &quot;%2&quot; aufbewahrt.</source>
        <translation>The journal &quot;%0&quot; was kept while &quot;%1&quot; could not be read. The file is readable again and was loaded; the journal was not applied and was kept as &quot;%2&quot;.</translation>
    </message>
    <message>
        <source>%0 (Zeile %1, Spalte %2)</source>
        <translation>%0 (line %1, column %2)</translation>
    </message>
    <message>
        <source>Ladefehler : Der Arranger konnte nicht vollständig geladen werden. %0 (%1)
</source>
        <translation>Load error: the arranger could not be loaded completely. %0 (%1)
</translation>
    </message>
</context>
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
