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
    <message>
        <source>alle MIDI-Geräte</source>
        <translation>all MIDI devices</translation>
    </message>
</context>
<context>
    <name>SettingsDialog</name>
    <message>
        <source>Einstellungen</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Allgemein</source>
        <translation>General</translation>
    </message>
    <message>
        <source>Projekte</source>
        <translation>Projects</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>Audio</translation>
    </message>
    <message>
        <source>Tastatur</source>
        <translation>Keyboard</translation>
    </message>
    <message>
        <source>MIDI</source>
        <translation>MIDI</translation>
    </message>
    <message>
        <source>MIDI Sync</source>
        <translation>MIDI Sync</translation>
    </message>
    <message>
        <source>Farben</source>
        <translation>Colours</translation>
    </message>
    <message>
        <source>Effekte</source>
        <translation>Effects</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Abbrechen</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>Übernehmen</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>Das gewählte Audiogerät kann die aktuelle Abtastrate nicht bedienen.
Bitte wählen Sie eine gültige Abtastrate aus.</source>
        <translation>The selected audio device cannot serve the current sample rate.
Please choose a valid sample rate.</translation>
    </message>
    <message>
        <source>Abtastrate ungültig</source>
        <translation>Invalid sample rate</translation>
    </message>
    <message>
        <source>Der angegebene Projektpfad existiert nicht.</source>
        <translation>The given project path does not exist.</translation>
    </message>
    <message>
        <source>Soll der Pfad &apos;%0&apos; angelegt werden?</source>
        <translation>Shall the path &apos;%0&apos; be created?</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Der Pfad konnte nicht erzeugt werden.</source>
        <translation>The path could not be created.</translation>
    </message>
    <message>
        <source>Abbruch</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Rot</source>
        <translation>Red</translation>
    </message>
    <message>
        <source>Grün</source>
        <translation>Green</translation>
    </message>
    <message>
        <source>Blau</source>
        <translation>Blue</translation>
    </message>
    <message>
        <source>Alpha</source>
        <translation>Alpha</translation>
    </message>
    <message>
        <source>Muster wählen...</source>
        <translation>Choose pattern...</translation>
    </message>
    <message>
        <source>Hintergrundmuster auswählen</source>
        <translation>Choose background pattern</translation>
    </message>
    <message>
        <source>Muster löschen</source>
        <translation>Clear pattern</translation>
    </message>
    <message>
        <source>Hintergrundmuster löschen und Farbe nutzen.</source>
        <translation>Clear the background pattern and use the colour.</translation>
    </message>
    <message>
        <source>Farbe zurücksetzen</source>
        <translation>Reset colour</translation>
    </message>
    <message>
        <source>Selektierte Farbe auf ihren Standardwert zurücksetzen</source>
        <translation>Reset the selected colour to its default</translation>
    </message>
    <message>
        <source>Alle zurücksetzen</source>
        <translation>Reset all</translation>
    </message>
    <message>
        <source>Alle Farben auf Ihren Standardwert zurücksetzen</source>
        <translation>Reset all colours to their defaults</translation>
    </message>
    <message>
        <source>Importieren...</source>
        <translation>Import...</translation>
    </message>
    <message>
        <source>Farbeinstellungen aus Datei nachladen</source>
        <translation>Load colour settings from a file</translation>
    </message>
    <message>
        <source>Exportieren...</source>
        <translation>Export...</translation>
    </message>
    <message>
        <source>Farbeinstellungen in Datei speichern</source>
        <translation>Save colour settings to a file</translation>
    </message>
    <message>
        <source>Bilder (*.png *.jpg *.jpeg *.bmp *.gif *.xpm)</source>
        <translation>Images (*.png *.jpg *.jpeg *.bmp *.gif *.xpm)</translation>
    </message>
    <message>
        <source>Fehler beim Laden der Datei %1. Dateiformat nicht unterstützt.</source>
        <translation>Error loading the file %1. File format not supported.</translation>
    </message>
    <message>
        <source>Farbeinstellungsdatei auswählen</source>
        <translation>Choose colour settings file</translation>
    </message>
    <message>
        <source>Farbeinstellung (*.colors)</source>
        <translation>Colour settings (*.colors)</translation>
    </message>
    <message>
        <source>Farbeinstellung importieren</source>
        <translation>Import colour settings</translation>
    </message>
    <message>
        <source>Fehler beim Importieren der Datei %1.</source>
        <translation>Error importing the file %1.</translation>
    </message>
    <message>
        <source>neue Farbeinstellungsdatei wählen</source>
        <translation>Choose new colour settings file</translation>
    </message>
    <message>
        <source>Farbeinstellung exportieren</source>
        <translation>Export colour settings</translation>
    </message>
    <message>
        <source>Fehler beim Exportieren der Datei %1.</source>
        <translation>Error exporting the file %1.</translation>
    </message>
    <message>
        <source>Audio-Geräte</source>
        <translation>Audio devices</translation>
    </message>
    <message>
        <source>Liste der verfügbaren Eingabegeräte.</source>
        <translation>List of the available input devices.</translation>
    </message>
    <message>
        <source>Liste der verfügbaren Ausgabegeräte.</source>
        <translation>List of the available output devices.</translation>
    </message>
    <message>
        <source>ohne Aufnahme</source>
        <translation>without recording</translation>
    </message>
    <message>
        <source>Deaktiviert das Audio-Eingabegerät, um den Betrieb allein mit einem Ausgabegerät zu ermöglichen</source>
        <translation>Disables the audio input device so that an output device alone can be used</translation>
    </message>
    <message>
        <source>individuell konfigurieren</source>
        <translation>configure individually</translation>
    </message>
    <message>
        <source>Ermöglicht das individuelle Setzen des Ausgabegerätes. Achtung! Ein- und Ausgabegeräte sollten müssen synchronisiert sein.</source>
        <translation>Allows the output device to be set individually. Caution! Input and output devices must be synchronised.</translation>
    </message>
    <message>
        <source>Audiokanäle konfigurieren</source>
        <translation>Configure audio channels</translation>
    </message>
    <message>
        <source>Dialog zur Einstellung der Audiokanäle öffnen.</source>
        <translation>Open the dialog for setting up the audio channels.</translation>
    </message>
    <message>
        <source>Aufgenommene Clips werden mit der hier angegeben Verzögerung zur Wiedergabe in den Spuren abgelegt</source>
        <translation>Recorded clips are placed in the tracks with the delay given here relative to playback</translation>
    </message>
    <message>
        <source>aus Selektion</source>
        <translation>from selection</translation>
    </message>
    <message>
        <source>Es wird die Länge des selektierten Zeitbereichs im Arranger eingestellt</source>
        <translation>Sets the length of the time range selected in the arranger</translation>
    </message>
    <message>
        <source>Eingabegerät</source>
        <translation>Input device</translation>
    </message>
    <message>
        <source>Ausgabegerät</source>
        <translation>Output device</translation>
    </message>
    <message>
        <source>Korrektur bei gleichzeitiger Aufnahme und Wiedergabe</source>
        <translation>Correction for simultaneous recording and playback</translation>
    </message>
    <message>
        <source>Abtastpunkte</source>
        <translation>samples</translation>
    </message>
    <message>
        <source>Wiedergabe</source>
        <translation>Playback</translation>
    </message>
    <message>
        <source>ignorieren</source>
        <translation>ignore</translation>
    </message>
    <message>
        <source>nachfragen</source>
        <translation>ask</translation>
    </message>
    <message>
        <source>automatisch</source>
        <translation>automatic</translation>
    </message>
    <message>
        <source>Resampling</source>
        <translation>Resampling</translation>
    </message>
    <message>
        <source>Timeshifting</source>
        <translation>Time stretching</translation>
    </message>
    <message>
        <source>Verhalten bei Soundkartenproblemen</source>
        <translation>Behaviour on sound card problems</translation>
    </message>
    <message>
        <source>Methode beim schnellen Abspielen</source>
        <translation>Method of fast playback</translation>
    </message>
    <message>
        <source>Bearbeiten</source>
        <translation>Editing</translation>
    </message>
    <message>
        <source>Standardpegel zur Normalisierung von Clips.</source>
        <translation>Default level for normalising clips.</translation>
    </message>
    <message>
        <source>Zeitrahmen der um einen zu überspringen Bereich gelegt wird. Dies wird für die Loop Wiedergabe sowie für den Schnitt genutzt.</source>
        <translation>Time span placed around a range to be skipped. Used for loop playback and for cutting.</translation>
    </message>
    <message>
        <source>Normalisierungspegel (-30 dB - 0 dB)</source>
        <translation>Normalisation level (-30 dB - 0 dB)</translation>
    </message>
    <message>
        <source>dB</source>
        <translation>dB</translation>
    </message>
    <message>
        <source>Spielzeit vor/hinter dem übersprungenen Zeitbereich</source>
        <translation>Play time before/after the skipped time range</translation>
    </message>
    <message>
        <source>Sekunden</source>
        <translation>seconds</translation>
    </message>
    <message>
        <source>keine MIDI-Ausgabe</source>
        <translation>no MIDI output</translation>
    </message>
    <message>
        <source>Aus</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>24 Frames/Sekunde</source>
        <translation>24 frames/second</translation>
    </message>
    <message>
        <source>25 Frames/Sekunde</source>
        <translation>25 frames/second</translation>
    </message>
    <message>
        <source>29.97 Frames/Sekunde mit Drop-Frames</source>
        <translation>29.97 frames/second drop-frame</translation>
    </message>
    <message>
        <source>29.97 Frames/Sekunde</source>
        <translation>29.97 frames/second</translation>
    </message>
    <message>
        <source>30 Frames/Sekunde</source>
        <translation>30 frames/second</translation>
    </message>
    <message>
        <source>MIDI-Ausgabegerät</source>
        <translation>MIDI output device</translation>
    </message>
    <message>
        <source>MTC Format</source>
        <translation>MTC format</translation>
    </message>
    <message>
        <source>Verzeichnis, in dem nach VST Effekten gesucht werden soll</source>
        <translation>Folder in which to look for VST effects</translation>
    </message>
    <message>
        <source>Suchen...</source>
        <translation>Browse...</translation>
    </message>
    <message>
        <source>beim Exportieren in Datei Master-Effekte standardmäßig einberechnen</source>
        <translation>include master effects by default when exporting to a file</translation>
    </message>
    <message>
        <source>Bei Erstellung von Takes die Master-Effekte einrechnen.</source>
        <translation>Include the master effects when creating takes.</translation>
    </message>
    <message>
        <source>Effekt-Ausklang in exportierte Datei automatisch übernehmen</source>
        <translation>automatically include the effect tail in exported files</translation>
    </message>
    <message>
        <source>Den Ausklang von Effekten, wie z.B. Nachhall, mit exportieren.</source>
        <translation>Also export the tail of effects such as reverb.</translation>
    </message>
    <message>
        <source>Effekte im Stopp-Zustand weiterlaufen lassen</source>
        <translation>keep effects running while stopped</translation>
    </message>
    <message>
        <source>Effekte nach Stopp ausklingen lassen.</source>
        <translation>Let effects ring out after stop.</translation>
    </message>
    <message>
        <source>VST-Plugin-Verzeichnis</source>
        <translation>VST plug-in folder</translation>
    </message>
    <message>
        <source>Verzeichnis für VST-Plugins wählen</source>
        <translation>Choose folder of VST plug-ins</translation>
    </message>
    <message>
        <source>Internationalisierung</source>
        <translation>Internationalisation</translation>
    </message>
    <message>
        <source>Liste der verfügbaren Sprachen öffnen.</source>
        <translation>Open the list of the available languages.</translation>
    </message>
    <message>
        <source>Sprache</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>Clips</source>
        <translation>Clips</translation>
    </message>
    <message>
        <source>Drag&apos;n&apos;Drop aus dem Clipboard ins Arrangement verschiebt Clip</source>
        <translation>Drag and drop from the clipboard into the arrangement moves the clip</translation>
    </message>
    <message>
        <source>Wird ein Clip in das Arrangement eingefügt, so wird es aus dem Clipboard gelöscht.</source>
        <translation>A clip inserted into the arrangement is removed from the clipboard.</translation>
    </message>
    <message>
        <source>Löschen eines Clips im Arrangement verschiebt ihn ins Clipboard</source>
        <translation>Deleting a clip in the arrangement moves it to the clipboard</translation>
    </message>
    <message>
        <source>Wird ein Clip aus dem Arrangement gelöscht, so wird es automatisch im Clipboard eingefügt.</source>
        <translation>A clip deleted from the arrangement is inserted into the clipboard automatically.</translation>
    </message>
    <message>
        <source>Trimmen und Blenden im Arranger (Die Strg-Taste tauscht das Verhalten)</source>
        <translation>Trimming and fading in the arranger (the Ctrl key swaps the behaviour)</translation>
    </message>
    <message>
        <source>Trimmen und Blendenänderungen im Arranger gelten entweder für den aktuellen Clip oder für alle selektierten Clips.
Mit gedrückter Strg-Taste ist das hier eingestellte Verhalten umgekehrt.</source>
        <translation>Trimming and fade changes in the arranger apply either to the current clip or to all selected clips.
Holding the Ctrl key reverses the behaviour set here.</translation>
    </message>
    <message>
        <source>auf allen selektierten Clips</source>
        <translation>on all selected clips</translation>
    </message>
    <message>
        <source>Trimmen und Blendenänderungen im Arranger gelten für alle selektierten Clips. Mit gedrückter Strg-Taste gilt die Änderung nur für das aktuelle Clip.</source>
        <translation>Trimming and fade changes in the arranger apply to all selected clips. With the Ctrl key held the change applies to the current clip only.</translation>
    </message>
    <message>
        <source>nur auf dem aktuellen Clip</source>
        <translation>only on the current clip</translation>
    </message>
    <message>
        <source>Trimmen und Blendenänderungen im Arranger gelten nur für den aktuellen Clip.
Änderungen bei einer Mehrfachselektion werden bei gehaltener Strg-Taste auf alle Clips angewendet.</source>
        <translation>Trimming and fade changes in the arranger apply to the current clip only.
With a multiple selection the changes apply to all clips while the Ctrl key is held.</translation>
    </message>
    <message>
        <source>Clip-Namen insgesamt eindeutig statt nur jeweils in Arrangement und Clipboard</source>
        <translation>Clip names unique across the whole project instead of only within arrangement and clipboard</translation>
    </message>
    <message>
        <source>Die Namensgebung für Clips soll eindeutig im gesamten Projekt sein.</source>
        <translation>Clip names shall be unique in the whole project.</translation>
    </message>
    <message>
        <source>Fensteranordnung</source>
        <translation>Window layout</translation>
    </message>
    <message>
        <source>Global speichern</source>
        <translation>Store globally</translation>
    </message>
    <message>
        <source>Die Fenstergröße und Anordung bleibt für alle Projekte gleichund wird global abgespeichert.</source>
        <translation>Window size and layout stay the same for all projects and are stored globally.</translation>
    </message>
    <message>
        <source>Im Projekt speichern</source>
        <translation>Store in the project</translation>
    </message>
    <message>
        <source>Jedes Projekt speichert individuell die Anordnung der Fenster.</source>
        <translation>Every project stores its own window layout.</translation>
    </message>
    <message>
        <source>Im Projekt mit Gesamtgröße speichern</source>
        <translation>Store in the project with overall size</translation>
    </message>
    <message>
        <source>Jedes Projekt speichert individuell die Anordnung der Fenster und die Gesamtgröße des Hauptfensters.</source>
        <translation>Every project stores its own window layout and the overall size of the main window.</translation>
    </message>
    <message>
        <source>Darstellung</source>
        <translation>Appearance</translation>
    </message>
    <message>
        <source>Windows XP Style</source>
        <translation>Windows XP Style</translation>
    </message>
    <message>
        <source>Windows XP Stil für Kontrollelemente benutzen.</source>
        <translation>Use Windows XP style for controls.</translation>
    </message>
    <message>
        <source>Wellenform fließend nachführen</source>
        <translation>Scroll the waveform smoothly</translation>
    </message>
    <message>
        <source>Mit dieser Einstellung wird der Zeitauschnitt kontinuerlich vorwärtsbewegt. Der Tonkopf steht während dessen fix auf dem Bildschirm. Ansonsten wird der Zeitauschnitt weitergeblättert und der Tonkopf springt optisch.</source>
        <translation>With this setting the visible time range moves forward continuously while the play head stays fixed on the screen. Otherwise the time range pages forward and the play head jumps.</translation>
    </message>
    <message>
        <source>Skalierung</source>
        <translation>Scaling</translation>
    </message>
    <message>
        <source>Zeitanzeige</source>
        <translation>Time display</translation>
    </message>
    <message>
        <source>Sekunden und Millisekunden</source>
        <translation>Seconds and milliseconds</translation>
    </message>
    <message>
        <source>Alle Zeitangaben zeigen Stunden, Minuten, Sekunden und Millisekunden</source>
        <translation>All times show hours, minutes, seconds and milliseconds</translation>
    </message>
    <message>
        <source>Samples</source>
        <translation>Samples</translation>
    </message>
    <message>
        <source>Alle Zeitangaben werden in Samples gemacht</source>
        <translation>All times are given in samples</translation>
    </message>
    <message>
        <source>Sekunden und Frames</source>
        <translation>Seconds and frames</translation>
    </message>
    <message>
        <source>Alle Zeitangaben zeigen Stunden, Minuten, Sekunden und Frames</source>
        <translation>All times show hours, minutes, seconds and frames</translation>
    </message>
    <message>
        <source>Anzahl der Frames pro Sekunde</source>
        <translation>Number of frames per second</translation>
    </message>
    <message>
        <source> Frames/s</source>
        <translation> frames/s</translation>
    </message>
    <message>
        <source>Dialog zur Verzeichnissuche öffnen.</source>
        <translation>Open the folder browser.</translation>
    </message>
    <message>
        <source>Basisverzeichnis für Projekte</source>
        <translation>Base folder for projects</translation>
    </message>
    <message>
        <source>Neue Projekte werden unter diesem Verzeichnis erzeugt.</source>
        <translation>New projects are created below this folder.</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Basisverzeichnis</source>
        <translation>Base folder</translation>
    </message>
    <message>
        <source>Einstellungen für neues Projekt</source>
        <translation>Settings for a new project</translation>
    </message>
    <message>
        <source>Neue Projekte werden mit diesem Namen im Basisverzeichnis erzeugt.</source>
        <translation>New projects are created with this name in the base folder.</translation>
    </message>
    <message>
        <source>leeres Projekt erstellen mit</source>
        <translation>create an empty project with</translation>
    </message>
    <message>
        <source>Ein neues Projekt wird mit den nachstehenden Parametern erstellt.</source>
        <translation>A new project is created with the parameters below.</translation>
    </message>
    <message>
        <source>aus Projektvorlage kopieren</source>
        <translation>copy from project template</translation>
    </message>
    <message>
        <source>Das nachstehende Projekt wird als Startzustand für ein neu erzeugtes Projekt kopiert.</source>
        <translation>The project below is copied as the initial state of a newly created project.</translation>
    </message>
    <message>
        <source>44.1 kHz</source>
        <translation>44.1 kHz</translation>
    </message>
    <message>
        <source>Das neue Projekt wird mit 44.1 kHz erzeugt.</source>
        <translation>The new project is created with 44.1 kHz.</translation>
    </message>
    <message>
        <source>48 kHz</source>
        <translation>48 kHz</translation>
    </message>
    <message>
        <source>Das neue Projekt wird mit 48 kHz erzeugt.</source>
        <translation>The new project is created with 48 kHz.</translation>
    </message>
    <message>
        <source>88.2 kHz</source>
        <translation>88.2 kHz</translation>
    </message>
    <message>
        <source>Das neue Projekt wird mit 88.2 kHz erzeugt.</source>
        <translation>The new project is created with 88.2 kHz.</translation>
    </message>
    <message>
        <source>96 kHz</source>
        <translation>96 kHz</translation>
    </message>
    <message>
        <source>Das neue Projekt wird mit 96 kHz erzeugt.</source>
        <translation>The new project is created with 96 kHz.</translation>
    </message>
    <message>
        <source>Das neue Projekt wird mit dieser Anzahl Spuren erzeugt.</source>
        <translation>The new project is created with this number of tracks.</translation>
    </message>
    <message>
        <source>Dieses Projekt wird als Startzustand in das neue Projekt kopiert</source>
        <translation>This project is copied into the new project as its initial state</translation>
    </message>
    <message>
        <source>Das aktuelle Projekt als Projektvorlage festlegen oder nach dem Vorlageverzeichnis suchen</source>
        <translation>Use the current project as template or browse for the template folder</translation>
    </message>
    <message>
        <source>immer Dialog bei Erstellung eines neuem Projekts öffnen</source>
        <translation>always open the dialog when creating a new project</translation>
    </message>
    <message>
        <source>Diese Parameter werden beim Anlegen eines neuen Projektes erfragt.</source>
        <translation>These parameters are asked for when a new project is created.</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Abtastrate</source>
        <translation>Sample rate</translation>
    </message>
    <message>
        <source>und</source>
        <translation>and</translation>
    </message>
    <message>
        <source>Spuren</source>
        <translation>tracks</translation>
    </message>
    <message>
        <source>Dateien</source>
        <translation>Files</translation>
    </message>
    <message>
        <source>Darstellungsdateien im Projektverzeichnis anlegen</source>
        <translation>Create display files in the project folder</translation>
    </message>
    <message>
        <source>Darstellungsdateien werden immer im Projektverzeichnis angelegt. Ansonsten werden sie dort angelegt, wo die Audiodatei ist.</source>
        <translation>Display files are always created in the project folder. Otherwise they are created next to the audio file.</translation>
    </message>
    <message>
        <source>Audiodateien immer in das Projektverzeichnis kopieren</source>
        <translation>Always copy audio files into the project folder</translation>
    </message>
    <message>
        <source>Beim Import werden Audiodateien immer in das Projektverzeichnis umkopiert. Ansonsten verbleiben Sie wenn möglich an ihrem Ursprungsort.</source>
        <translation>On import audio files are always copied into the project folder. Otherwise they stay where they are when possible.</translation>
    </message>
    <message>
        <source>In dem angegeben Interval werden wiederherstellbare Versionen des Projektes gespeichert</source>
        <translation>Restorable versions of the project are saved at the given interval</translation>
    </message>
    <message>
        <source>nie</source>
        <translation>never</translation>
    </message>
    <message>
        <source>Projekt automatisch speichern alle</source>
        <translation>Save the project automatically every</translation>
    </message>
    <message>
        <source>Es werden in dem angegeben Interval wiederherstellbare Versionen des Projektes gespeichert</source>
        <translation>Restorable versions of the project are saved at the given interval</translation>
    </message>
    <message>
        <source>min</source>
        <translation>min</translation>
    </message>
    <message>
        <source>Take-Erzeugung</source>
        <translation>Take creation</translation>
    </message>
    <message>
        <source>Namensvorlage für Audiodateien
%p Projektname
%t Uhrzeit
%d Datum
%s Startzeit des Ausschnitts
%e Endzeit des Ausschnitts
</source>
        <translation>Name template for audio files
%p project name
%t time
%d date
%s start time of the range
%e end time of the range
</translation>
    </message>
    <message>
        <source>Marken beim Export schreiben</source>
        <translation>Write markers on export</translation>
    </message>
    <message>
        <source>Arranger und Clipmarken werden in die neu erstellte Audiodatei gespeichert.</source>
        <translation>Arranger and clip markers are stored in the newly created audio file.</translation>
    </message>
    <message>
        <source>Es wird immer automatisch ein Name generiert. Mit dieser Einstellung haben Sie die Möglichkeit diesen zu ändern.</source>
        <translation>A name is always generated automatically. With this setting you can change it.</translation>
    </message>
    <message>
        <source>Im Arranger</source>
        <translation>In the arranger</translation>
    </message>
    <message>
        <source>Öffnet bei Erstellung eines Takes aus dem Arranger einen Dialog zur Änderung des Namens und anderer Erstellungsparameter.</source>
        <translation>Opens a dialog for changing the name and other parameters when a take is created from the arranger.</translation>
    </message>
    <message>
        <source>Im Cutter</source>
        <translation>In the cutter</translation>
    </message>
    <message>
        <source>Öffnet bei Erstellung eines Takes aus dem Cutter einen Dialog zur Änderung des Namens und anderer Erstellungsparameter.</source>
        <translation>Opens a dialog for changing the name and other parameters when a take is created from the cutter.</translation>
    </message>
    <message>
        <source>Take-Namen vor Erstellung erfragen</source>
        <translation>Ask for the take name before creation</translation>
    </message>
    <message>
        <source>Dateinamenvorlage</source>
        <translation>File name template</translation>
    </message>
    <message>
        <source>MPEG</source>
        <translation>MPEG</translation>
    </message>
    <message>
        <source>Bitrate pro Kanal</source>
        <translation>Bit rate per channel</translation>
    </message>
    <message>
        <source>%1 kBit/s</source>
        <translation>%1 kBit/s</translation>
    </message>
    <message>
        <source>Bitrate bei MPEG-Export pro Kanal</source>
        <translation>Bit rate of MPEG export per channel</translation>
    </message>
    <message>
        <source>Datenbank</source>
        <translation>Database</translation>
    </message>
    <message>
        <source>Standardaudioformat zum Export in die Datenbank</source>
        <translation>Default audio format for export to the database</translation>
    </message>
    <message>
        <source>Quelle</source>
        <translation>Source</translation>
    </message>
    <message>
        <source>Mono</source>
        <translation>Mono</translation>
    </message>
    <message>
        <source>Stereo</source>
        <translation>Stereo</translation>
    </message>
    <message>
        <source>Vollständiger Dateiname des Datenbankprogrammes zum automatischen Starten der Datenbank</source>
        <translation>Full file name of the database program for starting the database automatically</translation>
    </message>
    <message>
        <source>Tabellen beim Export nach Digas erfragen</source>
        <translation>Ask for tables when exporting to Digas</translation>
    </message>
    <message>
        <source>Tabellen beim Export nach Digas erfragen. Ansonsten wird immer in die aktuelle Tabelle exportiert.</source>
        <translation>Ask for tables when exporting to Digas. Otherwise the export always goes to the current table.</translation>
    </message>
    <message>
        <source>SPOOLdb nutzen</source>
        <translation>Use SPOOLdb</translation>
    </message>
    <message>
        <source>SPOOLdbschnittstelle aktivieren</source>
        <translation>Enable the SPOOLdb interface</translation>
    </message>
    <message>
        <source>Exportverzeichnis für DB</source>
        <translation>Export folder for DB</translation>
    </message>
    <message>
        <source>Datenbankexport Audioformat</source>
        <translation>Database export audio format</translation>
    </message>
    <message>
        <source>Kanäle</source>
        <translation>Channels</translation>
    </message>
    <message>
        <source>Datenbank-Programm</source>
        <translation>Database program</translation>
    </message>
    <message>
        <source>Aktuelles Projekt nehmen</source>
        <translation>Use current project</translation>
    </message>
    <message>
        <source>Projekt suchen...</source>
        <translation>Browse for project...</translation>
    </message>
    <message>
        <source>Verzeichnis der Projektvorlage wählen</source>
        <translation>Choose folder of the project template</translation>
    </message>
    <message>
        <source>Verzeichnis für neues Projekt wählen</source>
        <translation>Choose folder for new project</translation>
    </message>
    <message>
        <source>Verzeichnis für Datenbankexport wählen</source>
        <translation>Choose folder for database export</translation>
    </message>
    <message>
        <source>DBM.exe suchen</source>
        <translation>Find DBM.exe</translation>
    </message>
    <message>
        <source>Kommando</source>
        <translation>Command</translation>
    </message>
    <message>
        <source>Modul</source>
        <translation>Module</translation>
    </message>
    <message>
        <source>MIDI-Nachricht</source>
        <translation>MIDI message</translation>
    </message>
    <message>
        <source>Taste</source>
        <translation>Key</translation>
    </message>
    <message>
        <source>zugewiesene Taste</source>
        <translation>assigned key</translation>
    </message>
    <message>
        <source>Liste der Kommandos</source>
        <translation>List of commands</translation>
    </message>
    <message>
        <source>Aktuell zugewiesene Taste</source>
        <translation>Currently assigned key</translation>
    </message>
    <message>
        <source>Neu zuzuweisende Taste</source>
        <translation>Key to assign</translation>
    </message>
    <message>
        <source>Zuweisen</source>
        <translation>Assign</translation>
    </message>
    <message>
        <source>Neues Tastenkürzel eintragen.</source>
        <translation>Enter the new shortcut.</translation>
    </message>
    <message>
        <source>zum Konfliktkommando springen</source>
        <translation>jump to the conflicting command</translation>
    </message>
    <message>
        <source>Es besteht ein Konflikt mit einem anderen Kommando. Drücken des Knopfes springt zu diesem Kommando.</source>
        <translation>There is a conflict with another command. Pressing the button jumps to that command.</translation>
    </message>
    <message>
        <source>Kommandoliste in die Zwischenablage</source>
        <translation>Command list to clipboard</translation>
    </message>
    <message>
        <source>Kommandoliste als Text in die Zwischenablage legen.</source>
        <translation>Put the command list on the clipboard as text.</translation>
    </message>
    <message>
        <source>Kommandoliste in Datei speichern.</source>
        <translation>Save the command list to a file.</translation>
    </message>
    <message>
        <source>Kommandoliste aus Datei laden.</source>
        <translation>Load the command list from a file.</translation>
    </message>
    <message>
        <source>Zugewiesene Taste</source>
        <translation>Assigned key</translation>
    </message>
    <message>
        <source>Neue Taste</source>
        <translation>New key</translation>
    </message>
    <message>
        <source>Kommando mit Konflikt</source>
        <translation>Conflicting command</translation>
    </message>
    <message>
        <source>keine MIDI-Steuerung</source>
        <translation>no MIDI control</translation>
    </message>
    <message>
        <source>zugewiesene MIDI-Nachricht</source>
        <translation>assigned MIDI message</translation>
    </message>
    <message>
        <source>Kommandoliste</source>
        <translation>Command list</translation>
    </message>
    <message>
        <source>Aktuell zugewiesenes Kommando</source>
        <translation>Currently assigned command</translation>
    </message>
    <message>
        <source>Zuletzt eingegangenes Midikommando.</source>
        <translation>Last MIDI command received.</translation>
    </message>
    <message>
        <source>Zuletzt eingegangenes Midikommando zuweisen.</source>
        <translation>Assign the last MIDI command received.</translation>
    </message>
    <message>
        <source>Löschen</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>Zuweisung leeren</source>
        <translation>Clear the assignment</translation>
    </message>
    <message>
        <source>Kommando-Liste in die Zwischenablage</source>
        <translation>Command list to clipboard</translation>
    </message>
    <message>
        <source>MIDI-Eingabegerät</source>
        <translation>MIDI input device</translation>
    </message>
    <message>
        <source>Zugewiesene MIDI-Nachricht</source>
        <translation>Assigned MIDI message</translation>
    </message>
    <message>
        <source>Letzte MIDI-Nachricht</source>
        <translation>Last MIDI message</translation>
    </message>
    <message>
        <source>Kein Kommando im Konflikt</source>
        <translation>No conflicting command</translation>
    </message>
    <message>
        <source>Fehler beim Erstellen der Datei %1.</source>
        <translation>Error creating the file %1.</translation>
    </message>
    <message>
        <source>Tastaturbelegungsdatei auswählen</source>
        <translation>Choose key binding file</translation>
    </message>
    <message>
        <source>Tastaturbelegung (*.keys)</source>
        <translation>Key bindings (*.keys)</translation>
    </message>
    <message>
        <source>Tastaturbelegung importieren</source>
        <translation>Import key bindings</translation>
    </message>
    <message>
        <source>MIDI-Belegungsdatei auswählen</source>
        <translation>Choose MIDI binding file</translation>
    </message>
    <message>
        <source>MIDI-Belegung (*.midi)</source>
        <translation>MIDI bindings (*.midi)</translation>
    </message>
    <message>
        <source>MIDI-Belegung importieren</source>
        <translation>Import MIDI bindings</translation>
    </message>
    <message>
        <source>neue Tastaturbelegungsdatei wählen</source>
        <translation>Choose new key binding file</translation>
    </message>
    <message>
        <source>Tastaturbelegung exportieren</source>
        <translation>Export key bindings</translation>
    </message>
    <message>
        <source>neue MIDI-Belegungsdatei wählen</source>
        <translation>Choose new MIDI binding file</translation>
    </message>
    <message>
        <source>MIDI-Belegung exportieren</source>
        <translation>Export MIDI bindings</translation>
    </message>
    <message>
        <source>Tastaturbelegung</source>
        <translation>Key bindings</translation>
    </message>
    <message>
        <source>Die Tastaturbelegung wurde in das Windows-Clipboard kopiert. Nutzen Sie z.B. &quot;Einfügen&quot; im Notepad, um diese zu sehen und auszudrucken.</source>
        <translation>The key bindings were copied to the Windows clipboard. Use for example &quot;Paste&quot; in Notepad to view and print them.</translation>
    </message>
    <message>
        <source>MIDI-Belegung</source>
        <translation>MIDI bindings</translation>
    </message>
    <message>
        <source>Die MIDI-Belegung wurde in das Windows-Clipboard kopiert. Nutzen Sie z.B. &quot;Einfügen&quot; im Notepad, um diese zu sehen und auszudrucken.</source>
        <translation>The MIDI bindings were copied to the Windows clipboard. Use for example &quot;Paste&quot; in Notepad to view and print them.</translation>
    </message>
</context>
<context>
    <name>SnapshotMenu</name>
    <message>
        <source>&amp;Alte Version laden</source>
        <translation>Load &amp;old version</translation>
    </message>
    <message>
        <source>ungültiges Datum (%1)</source>
        <translation>invalid date (%1)</translation>
    </message>
    <message>
        <source>Jetzt aktuellen Stand als Version speichern</source>
        <translation>Save the current state as a version now</translation>
    </message>
</context>
<context>
    <name>ColorTemplateMenu</name>
    <message>
        <source>Farbschemata</source>
        <translation>Colour schemes</translation>
    </message>
    <message>
        <source>Farbeinstellung importieren</source>
        <translation>Import colour settings</translation>
    </message>
    <message>
        <source>Fehler beim Importieren der Datei %1.</source>
        <translation>Error importing the file %1.</translation>
    </message>
    <message>
        <source>Abbruch</source>
        <translation>Cancel</translation>
    </message>
</context>
</TS>
