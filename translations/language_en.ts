<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="de">
<context>
    <name>AboutBox</name>
    <message>
        <source>Lizenz</source>
        <translation>Licence</translation>
    </message>
    <message>
        <source>Über </source>
        <translation>About </translation>
    </message>
    <message>
        <source>&lt;h3&gt;%1&lt;/h3&gt;&lt;p&gt;%1 ist freie Software: Sie können das Programm unter den Bedingungen der GNU General Public License, wie von der Free Software Foundation veröffentlicht, weitergeben und/oder verändern, entweder gemäß Version 3 der Lizenz oder (nach Ihrer Wahl) jeder späteren Version (GPL-3.0-or-later).&lt;/p&gt;&lt;p&gt;Das Programm wird in der Hoffnung verbreitet, dass es nützlich ist, aber OHNE JEDE GEWÄHRLEISTUNG, sogar ohne die implizite Gewährleistung der MARKTREIFE oder der EIGNUNG FÜR EINEN BESTIMMTEN ZWECK. Einzelheiten stehen in der GNU General Public License.&lt;/p&gt;&lt;p&gt;%1 verwendet libcdio-paranoia (GPL 3 oder später), libburn und die FFmpeg-Bibliotheken von Debian (GPL 2 oder später); die Bibliotheken der folgenden Seiten stehen unter ihren eigenen Lizenzen.&lt;/p&gt;</source>
        <translation>&lt;h3&gt;%1&lt;/h3&gt;&lt;p&gt;%1 is free software: you can redistribute it and/or modify it under the terms of the GNU General Public License as published by the Free Software Foundation, either version 3 of the License, or (at your option) any later version (GPL-3.0-or-later).&lt;/p&gt;&lt;p&gt;This program is distributed in the hope that it will be useful, but WITHOUT ANY WARRANTY; without even the implied warranty of MERCHANTABILITY or FITNESS FOR A PARTICULAR PURPOSE. See the GNU General Public License for more details.&lt;/p&gt;&lt;p&gt;%1 uses libcdio-paranoia (GPL 3 or later), libburn and the FFmpeg libraries of Debian (GPL 2 or later); the libraries of the following pages are under their own licences.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Dieses Programm ist freie Software und kommt OHNE JEDE GEWÄHRLEISTUNG (GPL-3.0-or-later).</source>
        <translation>This program is free software and comes with ABSOLUTELY NO WARRANTY (GPL-3.0-or-later).</translation>
    </message>
    <message>
        <source>Die Audiogeräte werden über die Bibliothek &lt;b&gt;PortAudio&lt;/b&gt; angesprochen (Ross Bencina, Phil Burk und andere).</source>
        <translation>The audio devices are driven through the &lt;b&gt;PortAudio&lt;/b&gt; library (Ross Bencina, Phil Burk and others).</translation>
    </message>
    <message>
        <source>Die MIDI-Geräte werden über die Bibliothek &lt;b&gt;PortMidi&lt;/b&gt; angesprochen (Roger B. Dannenberg und andere).</source>
        <translation>The MIDI devices are driven through the &lt;b&gt;PortMidi&lt;/b&gt; library (Roger B. Dannenberg and others).</translation>
    </message>
    <message>
        <source>Wave-Dateien werden mit der Bibliothek &lt;b&gt;libsndfile&lt;/b&gt; gelesen und geschrieben (Erik de Castro Lopo).</source>
        <translation>Wave files are read and written with the &lt;b&gt;libsndfile&lt;/b&gt; library (Erik de Castro Lopo).</translation>
    </message>
    <message>
        <source>XML-Dateien werden mit dem XML-Parser &lt;b&gt;expat&lt;/b&gt; gelesen (James Clark und das Expat-Team).</source>
        <translation>XML files are read with the &lt;b&gt;expat&lt;/b&gt; XML parser (James Clark and the Expat team).</translation>
    </message>
    <message>
        <source>Abtastraten werden mit der Bibliothek &lt;b&gt;libsoxr&lt;/b&gt; umgerechnet (Rob Sykes).</source>
        <translation>Sample rates are converted with the &lt;b&gt;libsoxr&lt;/b&gt; library (Rob Sykes).</translation>
    </message>
    <message>
        <source>&lt;p&gt;Die VST-2-Effekte werden von der eigenen VST-Schicht von %1 geladen; sie ist Teil des Programms und steht wie das Programm unter der GNU General Public License, Version 3 oder später.&lt;/p&gt;</source>
        <translation>&lt;p&gt;The VST 2 effects are loaded by the own VST layer of %1; it is part of the program and, like the program, is under the GNU General Public License, version 3 or later.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Die Zeitdehnung verwendet die Bibliothek &lt;b&gt;SoundTouch&lt;/b&gt; (Olli Parviainen).</source>
        <translation>Time stretching uses the &lt;b&gt;SoundTouch&lt;/b&gt; library (Olli Parviainen).</translation>
    </message>
    <message>
        <source>MPEG Layer 3 wird mit dem Encoder &lt;b&gt;LAME&lt;/b&gt; geschrieben (Mike Cheng, Mark Taylor und das LAME-Team).</source>
        <translation>MPEG Layer 3 is written with the &lt;b&gt;LAME&lt;/b&gt; encoder (Mike Cheng, Mark Taylor and the LAME team).</translation>
    </message>
    <message>
        <source>MPEG Layer 2 wird mit dem Encoder &lt;b&gt;TwoLAME&lt;/b&gt; geschrieben (Nicholas J. Humfrey und andere).</source>
        <translation>MPEG Layer 2 is written with the &lt;b&gt;TwoLAME&lt;/b&gt; encoder (Nicholas J. Humfrey and others).</translation>
    </message>
    <message>
        <source>Audio-CDs werden mit der Bibliothek &lt;b&gt;libcdio-paranoia&lt;/b&gt; gelesen (Monty, Rocky Bernstein und andere).</source>
        <translation>Audio CDs are read with the &lt;b&gt;libcdio-paranoia&lt;/b&gt; library (Monty, Rocky Bernstein and others).</translation>
    </message>
    <message>
        <source>Copyright und Lizenz (Debian):</source>
        <translation>Copyright and licence (Debian):</translation>
    </message>
</context>
<context>
    <name>ArrangerEdit</name>
    <message>
        <source>Vorlage konnte nicht nach &quot;%1&quot; gespeichert werden</source>
        <translation>The template could not be saved to &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Vorlage konnte nicht aus &quot;%1&quot; geladen werden</source>
        <translation>The template could not be loaded from &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Clip verschieben</source>
        <translation>Move clip</translation>
    </message>
    <message>
        <source>CD-Marker verschieben</source>
        <translation>Move CD marker</translation>
    </message>
    <message>
        <source>Textmarker verschieben</source>
        <translation>Move text marker</translation>
    </message>
    <message>
        <source>Clipanfang ändern</source>
        <translation>Change clip start</translation>
    </message>
    <message>
        <source>Clipende ändern</source>
        <translation>Change clip end</translation>
    </message>
    <message>
        <source>Einblende ändern</source>
        <translation>Change fade-in</translation>
    </message>
    <message>
        <source>Einblende Kurvenform ändern</source>
        <translation>Change fade-in curve</translation>
    </message>
    <message>
        <source>Ausblende ändern</source>
        <translation>Change fade-out</translation>
    </message>
    <message>
        <source>Ausblende Kurvenform ändern</source>
        <translation>Change fade-out curve</translation>
    </message>
    <message>
        <source>Kreuzblende Einblende Länge ändern</source>
        <translation>Change crossfade fade-in length</translation>
    </message>
    <message>
        <source>Kreuzblende Einblende Kurvenform ändern</source>
        <translation>Change crossfade fade-in curve</translation>
    </message>
    <message>
        <source>Kreuzblende Ausblende Länge ändern</source>
        <translation>Change crossfade fade-out length</translation>
    </message>
    <message>
        <source>Kreuzblende Ausblende Kurvenform ändern</source>
        <translation>Change crossfade fade-out curve</translation>
    </message>
    <message>
        <source>Ducking verändern</source>
        <translation>Change ducking</translation>
    </message>
    <message>
        <source>Ausblende</source>
        <translation>Fade-out</translation>
    </message>
    <message>
        <source>Einblende</source>
        <translation>Fade-in</translation>
    </message>
    <message>
        <source>%1-Vorlage laden</source>
        <translation>Load %1 template</translation>
    </message>
    <message>
        <source>%1 setzen</source>
        <translation>Set %1</translation>
    </message>
    <message>
        <source>Kreuzblendenvorlage laden</source>
        <translation>Load crossfade template</translation>
    </message>
    <message>
        <source>Kreuzblende setzen</source>
        <translation>Set crossfade</translation>
    </message>
    <message>
        <source>Duckkurvenvorlage laden</source>
        <translation>Load duck curve template</translation>
    </message>
    <message>
        <source>Duckkurve setzen</source>
        <translation>Set duck curve</translation>
    </message>
    <message>
        <source>Ein-/Ausblende</source>
        <translation>Fade-in/out</translation>
    </message>
    <message>
        <source>%1-Vorlage speichern</source>
        <translation>Save %1 template</translation>
    </message>
    <message>
        <source>Kreuzblendenvorlage speichern</source>
        <translation>Save crossfade template</translation>
    </message>
    <message>
        <source>Kreuzblende</source>
        <translation>Crossfade</translation>
    </message>
    <message>
        <source>Duckkurven-Vorlage speichern</source>
        <translation>Save duck curve template</translation>
    </message>
    <message>
        <source>Duckkurve</source>
        <translation>Duck curve</translation>
    </message>
    <message>
        <source>Duckkurvenvorlage speichern</source>
        <translation>Save duck curve template</translation>
    </message>
</context>
<context>
    <name>AudioIOTable</name>
    <message>
        <source>Neu</source>
        <translation>New</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
</context>
<context>
    <name>AudioRecorder</name>
    <message>
        <source>AudioRecorder</source>
        <translation>AudioRecorder</translation>
    </message>
    <message>
        <source>Aufnahmelänge</source>
        <translation>Recording length</translation>
    </message>
    <message>
        <source>Freier Speicher</source>
        <translation>Free space</translation>
    </message>
    <message>
        <source>Input (dB dig)</source>
        <translation>Input (dB dig)</translation>
    </message>
    <message>
        <source>Aufnahmepegel</source>
        <translation>Recording level</translation>
    </message>
    <message>
        <source>+6dB</source>
        <translation>+6dB</translation>
    </message>
    <message>
        <source>Aufnahme</source>
        <translation>Recording</translation>
    </message>
    <message>
        <source>Titel</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>Titel der Aufnahme:
%d Datum
%t Zeit
%i Eindeutigkeitszähler
</source>
        <translation>Title of the recording:
%d date
%t time
%i uniqueness counter
</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Aufnahme abbrechen und Aufnahmedialog schließen</source>
        <translation>Cancel the recording and close the recording window</translation>
    </message>
    <message>
        <source>Beenden &amp;&amp; Ablegen</source>
        <translation>Finish &amp;&amp; Place</translation>
    </message>
    <message>
        <source>Aufnahmedialog schließen und Clip im Arranger ablegen.</source>
        <translation>Close the recording window and place the clip in the arranger.</translation>
    </message>
    <message>
        <source>Markerliste anzeigen</source>
        <translation>Show marker list</translation>
    </message>
    <message>
        <source>weitere Optionen</source>
        <translation>more options</translation>
    </message>
    <message>
        <source>Aufnahme starten</source>
        <translation>Start recording</translation>
    </message>
    <message>
        <source>Aufnahme anhalten</source>
        <translation>Stop recording</translation>
    </message>
    <message>
        <source>Marker setzen</source>
        <translation>Set marker</translation>
    </message>
    <message>
        <source>Marker an Tonkopfposition setzen</source>
        <translation>Set a marker at the play head</translation>
    </message>
    <message>
        <source>jetzt neue Aufnahmedatei beginnen</source>
        <translation>begin a new recording file now</translation>
    </message>
    <message>
        <source>bisherige Aufnahme ins Clipboard ablegen</source>
        <translation>place the recording so far in the clipboard</translation>
    </message>
    <message>
        <source>bisherige Aufnahme ins Arrangement ablegen</source>
        <translation>place the recording so far in the arrangement</translation>
    </message>
    <message>
        <source>bisherige Aufnahme verwerfen</source>
        <translation>discard the recording so far</translation>
    </message>
    <message>
        <source>Pegelsteuerung</source>
        <translation>Level control</translation>
    </message>
    <message>
        <source>aktivieren</source>
        <translation>enable</translation>
    </message>
    <message>
        <source>Pegelsteuerung aktivieren</source>
        <translation>Enable level control</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>nach</source>
        <translation>after</translation>
    </message>
    <message>
        <source>Pegel zum Beginn der Aufnahme</source>
        <translation>Level that starts the recording</translation>
    </message>
    <message>
        <source>Pegel zum Beenden der Aufnahme</source>
        <translation>Level that ends the recording</translation>
    </message>
    <message>
        <source>Mindestdauer des Unterschreitens des Stopp-Pegels</source>
        <translation>Minimum time below the stop level</translation>
    </message>
    <message>
        <source>Quelle</source>
        <translation>Source</translation>
    </message>
    <message>
        <source>Kanal</source>
        <translation>Channel</translation>
    </message>
    <message>
        <source>Auswahl des Eingangssignal</source>
        <translation>Choice of the input signal</translation>
    </message>
    <message>
        <source>Links+Rechts</source>
        <translation>Left+Right</translation>
    </message>
    <message>
        <source>Setup...</source>
        <translation>Setup...</translation>
    </message>
    <message>
        <source>Konfigurationsdialog der Audiohardware öffnen</source>
        <translation>Open the configuration of the audio hardware</translation>
    </message>
    <message>
        <source>Eingang mithören</source>
        <translation>Monitor input</translation>
    </message>
    <message>
        <source>Eingangssignal mit in das Monitorsignal mischen</source>
        <translation>Mix the input signal into the monitor signal</translation>
    </message>
    <message>
        <source>Wiedergabe mit aufnehmen</source>
        <translation>Record playback too</translation>
    </message>
    <message>
        <source>Aufnahmedatei</source>
        <translation>Recording file</translation>
    </message>
    <message>
        <source>Pfad</source>
        <translation>Path</translation>
    </message>
    <message>
        <source>Aufnahmedatei außerhalb des Projektesverzeichnisses anlegen</source>
        <translation>Create the recording file outside the project directory</translation>
    </message>
    <message>
        <source>Verzeichnis für die Aufnahmedateien (nur einstellbar, wenn &quot;Immer Audiodateien im Projektverzeichnis&quot; in den Einstellungen deaktiviert)</source>
        <translation>Directory for the recording files (only when &quot;Always audio files in the project directory&quot; is off in the settings)</translation>
    </message>
    <message>
        <source>Verzeichnis auf der Festplatte auswählen</source>
        <translation>Choose a directory on the disk</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>Aufnahmedateiformat</source>
        <translation>Recording file format</translation>
    </message>
    <message>
        <source>Bitrate pro Kanal</source>
        <translation>Bit rate per channel</translation>
    </message>
    <message>
        <source>maximale Dateilänge</source>
        <translation>maximum file length</translation>
    </message>
    <message>
        <source>neue Audiodatei nach vorgegebener Aufnahmezeit anlegen</source>
        <translation>create a new audio file after the given recording time</translation>
    </message>
    <message>
        <source>Länge der einzelnen Audiodateien</source>
        <translation>Length of the single audio files</translation>
    </message>
    <message>
        <source>zu festen Zeitpunkten alle</source>
        <translation>at fixed times every</translation>
    </message>
    <message>
        <source>neue Audiodatei zu vorgegebenen Zeitpunkten anlegen</source>
        <translation>create a new audio file at given times</translation>
    </message>
    <message>
        <source>Zeitpunkt zum Anlegen einer neuen Audiodatei</source>
        <translation>Time for creating a new audio file</translation>
    </message>
    <message>
        <source>Marker</source>
        <translation>Marker</translation>
    </message>
    <message>
        <source>Zeit</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>Beschreibung</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>nie</source>
        <translation>never</translation>
    </message>
</context>
<context>
    <name>AxisLine</name>
    <message>
        <source>Zoom In</source>
        <translation>Zoom In</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>Zoom Out</translation>
    </message>
    <message>
        <source>Zoom Out Full</source>
        <translation>Zoom Out Full</translation>
    </message>
</context>
<context>
    <name>CdBackEnds</name>
    <message>
        <source>Es wurde keine passende Nero Installation gefunden.
Titel, Ersteller und freie Spurpausen sind daher nicht verfügbar.
</source>
        <translation>No suitable Nero installation was found.
Title, artist and free track pauses are therefore not available.
</translation>
    </message>
    <message>
        <source>IMAPIv2 wurde nicht gefunden.
Nullpausen sind daher nicht verfügbar.
</source>
        <translation>IMAPIv2 was not found.
Zero pauses are therefore not available.
</translation>
    </message>
    <message>
        <source>Initialisierung der IMAPIv2 Schnittstelle erfolgreich.</source>
        <translation>The IMAPIv2 interface was initialised.</translation>
    </message>
    <message>
        <source>Initialisierung der IMAPIv1 Schnittstelle erfolgreich.</source>
        <translation>The IMAPIv1 interface was initialised.</translation>
    </message>
    <message>
        <source>Medium und Brenner vorbereiten</source>
        <translation>Preparing medium and recorder</translation>
    </message>
    <message>
        <source>Schreibe Daten-CD</source>
        <translation>Writing data CD</translation>
    </message>
    <message>
        <source>Schreibe Audiodaten</source>
        <translation>Writing audio data</translation>
    </message>
    <message>
        <source>Finalisiere Medium</source>
        <translation>Finalising medium</translation>
    </message>
    <message>
        <source>Schreiben abgeschlossen</source>
        <translation>Writing finished</translation>
    </message>
    <message>
        <source>Brennvorgang wird vorbereitet</source>
        <translation>Preparing to burn</translation>
    </message>
    <message>
        <source>Schreibe Daten</source>
        <translation>Writing data</translation>
    </message>
    <message>
        <source>Schreibe Spur %1</source>
        <translation>Writing track %1</translation>
    </message>
    <message>
        <source>Schreibe Lead-out</source>
        <translation>Writing lead-out</translation>
    </message>
    <message>
        <source>Brennvorgang wird abgeschlossen</source>
        <translation>Finishing the burn</translation>
    </message>
    <message>
        <source>Fehler beim Erstellen der CD (Fehler %1).</source>
        <translation>Error creating the CD (error %1).</translation>
    </message>
    <message>
        <source>Fehler beim Brennen der CD (Fehler %1).</source>
        <translation>Error burning the CD (error %1).</translation>
    </message>
    <message>
        <source>Unbekannter Fehler.</source>
        <translation>Unknown error.</translation>
    </message>
</context>
<context>
    <name>CdBurner</name>
    <message>
        <source>CD-Text der CD enthält Zeichen außerhalb von Latin-1; sie werden als &quot;?&quot; geschrieben.</source>
        <translation>The CD-TEXT of the disc holds characters outside Latin-1; they are written as &quot;?&quot;.</translation>
    </message>
    <message>
        <source>CD-Text der Spur %1 enthält Zeichen außerhalb von Latin-1; sie werden als &quot;?&quot; geschrieben.</source>
        <translation>The CD-TEXT of track %1 holds characters outside Latin-1; they are written as &quot;?&quot;.</translation>
    </message>
    <message>
        <source>Spur %1 kann nicht gelesen werden: %2</source>
        <translation>Track %1 cannot be read: %2</translation>
    </message>
    <message>
        <source>%1 kann nicht in das Image aufgenommen werden (%2).</source>
        <translation>%1 cannot be added to the image (%2).</translation>
    </message>
    <message>
        <source>libburn kann nicht gestartet werden.</source>
        <translation>libburn cannot be started.</translation>
    </message>
    <message>
        <source>Das Laufwerk %1 kann nicht geöffnet werden.</source>
        <translation>The drive %1 cannot be opened.</translation>
    </message>
    <message>
        <source>Das Image kann nicht in %1 geschrieben werden: das ist keine gewöhnliche Datei.</source>
        <translation>The image cannot be written to %1: it is not a regular file.</translation>
    </message>
</context>
<context>
    <name>ClipChannelStrip</name>
    <message>
        <source>Clipverstärkung ändern</source>
        <translation>Change clip gain</translation>
    </message>
    <message>
        <source>Clippanorama ändern</source>
        <translation>Change clip pan</translation>
    </message>
    <message>
        <source>Clippanorama</source>
        <translation>Clip pan</translation>
    </message>
    <message>
        <source>Spur stumm an-/ausschalten</source>
        <translation>Mute track on/off</translation>
    </message>
    <message>
        <source>Clipverstärkung</source>
        <translation>Clip gain</translation>
    </message>
    <message>
        <source>dB</source>
        <translation>dB</translation>
    </message>
</context>
<context>
    <name>ClipEditControl</name>
    <message>
        <source>Fehler</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Clip &quot;%1&quot; konnte nicht eingefügt werden!</source>
        <translation>Clip &quot;%1&quot; could not be inserted!</translation>
    </message>
    <message>
        <source>Marker konnte nicht eingefügt werden!</source>
        <translation>Marker could not be inserted!</translation>
    </message>
    <message>
        <source>Marker konnte nicht entfernt werden!</source>
        <translation>Marker could not be removed!</translation>
    </message>
    <message>
        <source>Lautstärkeknoten verschieben</source>
        <translation>Move volume node</translation>
    </message>
    <message>
        <source>Linken Schnitt trimmen</source>
        <translation>Trim left cut</translation>
    </message>
    <message>
        <source>Rechten Schnitt trimmen</source>
        <translation>Trim right cut</translation>
    </message>
</context>
<context>
    <name>ClipEditor</name>
    <message>
        <source>Rechte Maustaste für Kontextmenü und zum  Selektieren eines Bereichs. Linke Maustaste zum Rollen.</source>
        <translation>Right mouse button for the context menu and to  select a range. Left mouse button to scroll.</translation>
    </message>
    <message>
        <source>Form1</source>
        <translation>Form1</translation>
    </message>
    <message>
        <source>ClipName</source>
        <translation>ClipName</translation>
    </message>
    <message>
        <source>Clip Titel</source>
        <translation>Clip title</translation>
    </message>
    <message>
        <source>Clipverstärkung</source>
        <translation>Clip gain</translation>
    </message>
    <message>
        <source>0dB</source>
        <translation>0dB</translation>
    </message>
    <message>
        <source>Clippanorama</source>
        <translation>Clip pan</translation>
    </message>
    <message>
        <source>Maximieren</source>
        <translation>Maximise</translation>
    </message>
    <message>
        <source>Cutter schliessen</source>
        <translation>Close cutter</translation>
    </message>
    <message>
        <source>%t</source>
        <translation>%t</translation>
    </message>
    <message>
        <source>%dB</source>
        <translation>%dB</translation>
    </message>
    <message>
        <source>Tonkopf</source>
        <translation>Playhead</translation>
    </message>
    <message>
        <source>00:00:00</source>
        <translation>00:00:00</translation>
    </message>
    <message>
        <source>Gesamtlänge</source>
        <translation>Total length</translation>
    </message>
    <message>
        <source>Remaining</source>
        <translation>Remaining</translation>
    </message>
</context>
<context>
    <name>ClipListItem</name>
    <message>
        <source>Clip wiedergeben</source>
        <translation>Play clip</translation>
    </message>
    <message>
        <source>Clip-Eigenschaften bearbeiten</source>
        <translation>Edit clip properties</translation>
    </message>
    <message>
        <source>externes Audio in das Projektverzeichnis kopieren</source>
        <translation>copy external audio into the project directory</translation>
    </message>
    <message>
        <source>Clip löschen</source>
        <translation>Delete clip</translation>
    </message>
</context>
<context>
    <name>ClipMixer</name>
    <message>
        <source>Clips normalisieren</source>
        <translation>Normalise clips</translation>
    </message>
    <message>
        <source>Ermittle Maximalpegel...</source>
        <translation>Measuring the peak level...</translation>
    </message>
    <message>
        <source>Pegel ermitteln</source>
        <translation>Measure level</translation>
    </message>
    <message>
        <source>Beim Ermitteln des Maximalpegels ist ein Fehler aufgetreten.
Der Wert kann daher nicht angezeigt werden.
</source>
        <translation>An error occurred while measuring the peak level.
The value can therefore not be shown.
</translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation>&amp;Ok</translation>
    </message>
</context>
<context>
    <name>ClipProperties</name>
    <message>
        <source>Kanäle:</source>
        <translation>Channels:</translation>
    </message>
    <message>
        <source>Clip Eigenschaften</source>
        <translation>Clip Properties</translation>
    </message>
    <message>
        <source>Titel</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>Clipstart</source>
        <translation>Clip start</translation>
    </message>
    <message>
        <source>Cliplänge</source>
        <translation>Clip length</translation>
    </message>
    <message>
        <source>aktueller Pegel des Clips</source>
        <translation>current level of the clip</translation>
    </message>
    <message>
        <source>Normalisieren</source>
        <translation>Normalise</translation>
    </message>
    <message>
        <source>Clip normalisieren</source>
        <translation>Normalise clip</translation>
    </message>
    <message>
        <source>Clipverstärkung</source>
        <translation>Clip gain</translation>
    </message>
    <message>
        <source>Clippanorama</source>
        <translation>Clip pan</translation>
    </message>
    <message>
        <source>Erstellungsdatum</source>
        <translation>Creation date</translation>
    </message>
    <message>
        <source>Dateiname</source>
        <translation>File name</translation>
    </message>
    <message>
        <source>Verzeichnis</source>
        <translation>Folder</translation>
    </message>
    <message>
        <source>Kanäle</source>
        <translation>Channels</translation>
    </message>
    <message>
        <source>Länge</source>
        <translation>Length</translation>
    </message>
    <message>
        <source>Abtastrate</source>
        <translation>Sample rate</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>Alle Audiodateien in das Projektverzeichnis kopieren</source>
        <translation>Copy all audio files into the project folder</translation>
    </message>
    <message>
        <source>Aktuelles Clip als Take in Datenbank exportieren</source>
        <translation>Export the current clip as a take into the database</translation>
    </message>
    <message>
        <source>Aktuelle Clip als Take in Datei exportieren</source>
        <translation>Export the current clip as a take into a file</translation>
    </message>
    <message>
        <source>Clip folgen</source>
        <translation>Follow clip</translation>
    </message>
    <message>
        <source>Immer das zuletzt angeklickte Clip anzeigen.</source>
        <translation>Always show the clip clicked last.</translation>
    </message>
    <message>
        <source>Schliessen</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>ClipPropertyDialog</name>
    <message>
        <source>Clip umbenennen</source>
        <translation>Rename clip</translation>
    </message>
    <message>
        <source>Der Titel des Clips muß eindeutig sein. Es gibt aber bereits
einen Clip mit dem angegebenen Titel.</source>
        <translation>The title of the clip must be unique. But there already is
a clip with the given title.</translation>
    </message>
    <message>
        <source>Titel ändern</source>
        <translation>Change title</translation>
    </message>
    <message>
        <source>Bisheriger Titel</source>
        <translation>Previous title</translation>
    </message>
    <message>
        <source>Cliptitel ändern</source>
        <translation>Change clip title</translation>
    </message>
    <message>
        <source>Cliplautstärke ändern</source>
        <translation>Change clip volume</translation>
    </message>
    <message>
        <source>Clip normalisieren</source>
        <translation>Normalise clip</translation>
    </message>
    <message>
        <source>Clippanorama ändern</source>
        <translation>Change clip pan</translation>
    </message>
    <message>
        <source>Clipverstärkung ändern</source>
        <translation>Change clip gain</translation>
    </message>
</context>
<context>
    <name>ColorButton</name>
    <message>
        <source>Ändern...</source>
        <translation>Change...</translation>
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
<context>
    <name>Colors</name>
    <message>
        <source>Spuren Hintergrund</source>
        <translation>Tracks background</translation>
    </message>
    <message>
        <source>Spuren Rahmen</source>
        <translation>Tracks frame</translation>
    </message>
    <message>
        <source>Spuren Text</source>
        <translation>Tracks text</translation>
    </message>
    <message>
        <source>Spuren Clip</source>
        <translation>Tracks clip</translation>
    </message>
    <message>
        <source>Spuren Clip Wellenform</source>
        <translation>Tracks clip waveform</translation>
    </message>
    <message>
        <source>Spuren Tonkopf</source>
        <translation>Tracks play head</translation>
    </message>
    <message>
        <source>Spuren Textmarker</source>
        <translation>Tracks text marker</translation>
    </message>
    <message>
        <source>Spuren CD-Marker</source>
        <translation>Tracks CD marker</translation>
    </message>
    <message>
        <source>Spuren inaktive Textmarker</source>
        <translation>Tracks inactive text marker</translation>
    </message>
    <message>
        <source>Spuren ausgewählter Clip</source>
        <translation>Tracks selected clip</translation>
    </message>
    <message>
        <source>Spuren eingefrorener Clip</source>
        <translation>Tracks frozen clip</translation>
    </message>
    <message>
        <source>Spuren ausgewählter eingefrorener Clip</source>
        <translation>Tracks selected frozen clip</translation>
    </message>
    <message>
        <source>Spuren Drag &apos;n Drop Clip</source>
        <translation>Tracks drag &apos;n drop clip</translation>
    </message>
    <message>
        <source>Spuren Bereichsauswahl</source>
        <translation>Tracks range selection</translation>
    </message>
    <message>
        <source>Spuren Kreuzblende</source>
        <translation>Tracks crossfade</translation>
    </message>
    <message>
        <source>Spuren Ein- und Ausblenden</source>
        <translation>Tracks fade in and out</translation>
    </message>
    <message>
        <source>Spuren Ducking</source>
        <translation>Tracks ducking</translation>
    </message>
    <message>
        <source>Spuren Hintergrund O-Ton</source>
        <translation>Tracks background original sound</translation>
    </message>
    <message>
        <source>Spuren Hintergrund stummgeschaltet</source>
        <translation>Tracks background muted</translation>
    </message>
    <message>
        <source>Spuren Clip stummgeschaltet</source>
        <translation>Tracks clip muted</translation>
    </message>
    <message>
        <source>Spuren Clip Wellenform stummgeschaltet</source>
        <translation>Tracks clip waveform muted</translation>
    </message>
    <message>
        <source>Spuren Hintergrund O-Ton stummgeschaltet</source>
        <translation>Tracks background original sound muted</translation>
    </message>
    <message>
        <source>Spuren Clip-Titel Hintergrund</source>
        <translation>Tracks clip title background</translation>
    </message>
    <message>
        <source>Clip-Editor Hintergrund</source>
        <translation>Clip editor background</translation>
    </message>
    <message>
        <source>Clip-Editor Rahmen</source>
        <translation>Clip editor frame</translation>
    </message>
    <message>
        <source>Clip-Editor Wellenform</source>
        <translation>Clip editor waveform</translation>
    </message>
    <message>
        <source>Clip-Editor Textmarker</source>
        <translation>Clip editor text marker</translation>
    </message>
    <message>
        <source>Clip-Editor Lautstärke Kurve</source>
        <translation>Clip editor volume curve</translation>
    </message>
    <message>
        <source>Clip-Editor Inaktive Lautstärke Kurve</source>
        <translation>Clip editor inactive volume curve</translation>
    </message>
    <message>
        <source>Clip-Editor Balance Kurve</source>
        <translation>Clip editor balance curve</translation>
    </message>
    <message>
        <source>Clip-Editor Inaktive Balance Kurve</source>
        <translation>Clip editor inactive balance curve</translation>
    </message>
    <message>
        <source>Clip-Editor Schnittmarker</source>
        <translation>Clip editor cut marker</translation>
    </message>
    <message>
        <source>Clip-Editor Bereichsauswahl</source>
        <translation>Clip editor range selection</translation>
    </message>
    <message>
        <source>Clip-Editor Tonkopf</source>
        <translation>Clip editor play head</translation>
    </message>
    <message>
        <source>Clip-Editor Schnittkopf</source>
        <translation>Clip editor edit head</translation>
    </message>
    <message>
        <source>Clip-Editor Kreuzblenden</source>
        <translation>Clip editor crossfades</translation>
    </message>
    <message>
        <source>Clip-Editor Ein- und Ausblenden</source>
        <translation>Clip editor fade in and out</translation>
    </message>
    <message>
        <source>Clip-Editor Nulllinie</source>
        <translation>Clip editor zero line</translation>
    </message>
    <message>
        <source>Scroll-Leiste Wellenform</source>
        <translation>Scroll bar waveform</translation>
    </message>
    <message>
        <source>Clip nach Zusammenführen</source>
        <translation>Clip after merge</translation>
    </message>
    <message>
        <source>Clip nach Aufnahme</source>
        <translation>Clip after recording</translation>
    </message>
    <message>
        <source>Clip aus O-Ton-Aufnahme</source>
        <translation>Clip from original sound recording</translation>
    </message>
    <message>
        <source>Clipboard Takes</source>
        <translation>Clipboard takes</translation>
    </message>
    <message>
        <source>Clipboard Clips</source>
        <translation>Clipboard clips</translation>
    </message>
    <message>
        <source>Clipboard Arranger Clips</source>
        <translation>Clipboard arranger clips</translation>
    </message>
    <message>
        <source>Clipboard Selektierte Clips</source>
        <translation>Clipboard selected clips</translation>
    </message>
    <message>
        <source>Zeitanzeigen Hintergrund</source>
        <translation>Time displays background</translation>
    </message>
    <message>
        <source>Zeitanzeigen Text</source>
        <translation>Time displays text</translation>
    </message>
    <message>
        <source>Zeitanzeigen Kopfzeile</source>
        <translation>Time displays header</translation>
    </message>
    <message>
        <source>allgemein Bereichsmarker</source>
        <translation>general range marker</translation>
    </message>
    <message>
        <source>allgemein Bereichstext</source>
        <translation>general range text</translation>
    </message>
    <message>
        <source>aktives Editfenster</source>
        <translation>active edit window</translation>
    </message>
    <message>
        <source>inaktives Editfenster</source>
        <translation>inactive edit window</translation>
    </message>
    <message>
        <source>aktives Editfenster Text</source>
        <translation>active edit window text</translation>
    </message>
    <message>
        <source>inaktives Editfenster Text</source>
        <translation>inactive edit window text</translation>
    </message>
    <message>
        <source>allgemein Hintergrund</source>
        <translation>general background</translation>
    </message>
    <message>
        <source>allgemein Vordergrund</source>
        <translation>general foreground</translation>
    </message>
    <message>
        <source>allgemein Text-Hintergrund</source>
        <translation>general text background</translation>
    </message>
    <message>
        <source>allgemein Text</source>
        <translation>general text</translation>
    </message>
    <message>
        <source>allgemein Buttons und Menüs</source>
        <translation>general buttons and menus</translation>
    </message>
    <message>
        <source>allgemein Button-Text</source>
        <translation>general button text</translation>
    </message>
    <message>
        <source>allgemein hervorgehobener Hintergrund</source>
        <translation>general highlighted background</translation>
    </message>
    <message>
        <source>allgemein hervorgehobener Text</source>
        <translation>general highlighted text</translation>
    </message>
    <message>
        <source>allgemein stark hervorgehobener Text</source>
        <translation>general strongly highlighted text</translation>
    </message>
    <message>
        <source>unbekannte Farbe</source>
        <translation>unknown colour</translation>
    </message>
</context>
<context>
    <name>CreateTakeDialog</name>
    <message>
        <source>Take erstellen</source>
        <translation>Create Take</translation>
    </message>
    <message>
        <source>Kanäle</source>
        <translation>Channels</translation>
    </message>
    <message>
        <source>Stereo</source>
        <translation>Stereo</translation>
    </message>
    <message>
        <source>Mono</source>
        <translation>Mono</translation>
    </message>
    <message>
        <source>Links</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>Rechts</source>
        <translation>Right</translation>
    </message>
    <message>
        <source>Auswahl der zu übernehmenden Kanäle.</source>
        <translation>Choice of the channels to take over.</translation>
    </message>
    <message>
        <source>Effekte einrechnen</source>
        <translation>Include effects</translation>
    </message>
    <message>
        <source>Eingestellte Audioeffekte in Take einrechnen.</source>
        <translation>Render the configured audio effects into the take.</translation>
    </message>
    <message>
        <source>Zeitanpassung von</source>
        <translation>Adjust time from</translation>
    </message>
    <message>
        <source>Den neu erzeugten Take auf die angegebene Zeit strecken bzw. stauchen.</source>
        <translation>Stretch or squeeze the new take to the given time.</translation>
    </message>
    <message>
        <source>Gewünschte Länge des neuen Takes.</source>
        <translation>Desired length of the new take.</translation>
    </message>
    <message>
        <source>min</source>
        <translation>min</translation>
    </message>
    <message>
        <source>immer Namens- und Kanalvorschlag akzeptieren und dieselbe Aktion wählen</source>
        <translation>always accept the proposed name and channels and choose the same action</translation>
    </message>
    <message>
        <source>Diese Einstellungen in Zukunft ohne weiteres Nachfragen übernehmen.</source>
        <translation>Use these settings from now on without asking again.</translation>
    </message>
    <message>
        <source>Name des Takes:</source>
        <translation>Name of the take:</translation>
    </message>
    <message>
        <source>Name des neu zu erstellenden Takes.</source>
        <translation>Name of the take to create.</translation>
    </message>
    <message>
        <source>&amp;Abbrechen</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>In Clip&amp;board</source>
        <translation>To Clip&amp;board</translation>
    </message>
    <message>
        <source>Neuen Take direkt im Clipboard ablegen.</source>
        <translation>Put the new take straight into the clipboard.</translation>
    </message>
    <message>
        <source>In &amp;Arranger</source>
        <translation>To &amp;Arranger</translation>
    </message>
    <message>
        <source>Neuen Take direkt im Arranger ablegen.</source>
        <translation>Put the new take straight into the arranger.</translation>
    </message>
    <message>
        <source>In &amp;Cutter</source>
        <translation>To &amp;Cutter</translation>
    </message>
    <message>
        <source>Neuen Take direkt in die Selektion des Cutters einsetzen.</source>
        <translation>Put the new take straight into the cutter&apos;s selection.</translation>
    </message>
</context>
<context>
    <name>DBWaitDialog</name>
    <message>
        <source>Warte auf SPOOLdb</source>
        <translation>Waiting for SPOOLdb</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>DigasSaveDialog</name>
    <message>
        <source>DBM Tabelle auswählen</source>
        <translation>Choose DBM table</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Abbrechen</source>
        <translation>&amp;Cancel</translation>
    </message>
</context>
<context>
    <name>DigasServer</name>
    <message>
        <source>Fehler</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Clip &quot;%1&quot; konnte nicht eingestellt werden</source>
        <translation>Clip &quot;%1&quot; could not be handed over</translation>
    </message>
</context>
<context>
    <name>FXRack</name>
    <message>
        <source>FXRack</source>
        <translation>FXRack</translation>
    </message>
    <message>
        <source>Effekt deaktivieren</source>
        <translation>Bypass effect</translation>
    </message>
    <message>
        <source>Effekt-Fenster öffnen</source>
        <translation>Open effect window</translation>
    </message>
    <message>
        <source>Effekt auswählen</source>
        <translation>Choose effect</translation>
    </message>
    <message>
        <source>kein Effekt</source>
        <translation>no effect</translation>
    </message>
</context>
<context>
    <name>FXRackControl</name>
    <message>
        <source>Master Insert </source>
        <translation>Master Insert </translation>
    </message>
    <message>
        <source>Effect ausschalten</source>
        <translation>Bypass effect</translation>
    </message>
    <message>
        <source>Effect einschalten</source>
        <translation>Enable effect</translation>
    </message>
    <message>
        <source>kein Effekt</source>
        <translation>no effect</translation>
    </message>
    <message>
        <source>Effect setzen</source>
        <translation>Set effect</translation>
    </message>
    <message>
        <source>Effect löschen</source>
        <translation>Remove effect</translation>
    </message>
</context>
<context>
    <name>FXWindow</name>
    <message>
        <source>FXWindow</source>
        <translation>FXWindow</translation>
    </message>
    <message>
        <source>Effekt deaktivieren</source>
        <translation>Bypass effect</translation>
    </message>
    <message>
        <source>kein Effekt</source>
        <translation>no effect</translation>
    </message>
    <message>
        <source>Effekt auswählen</source>
        <translation>Choose effect</translation>
    </message>
    <message>
        <source>Preset</source>
        <translation>Preset</translation>
    </message>
    <message>
        <source>Preset/Bank laden/speichern</source>
        <translation>Load/save preset/bank</translation>
    </message>
</context>
<context>
    <name>FXWindowControl</name>
    <message>
        <source>Preset laden...</source>
        <translation>Load preset...</translation>
    </message>
    <message>
        <source>Preset speichern...</source>
        <translation>Save preset...</translation>
    </message>
    <message>
        <source>Bank laden...</source>
        <translation>Load bank...</translation>
    </message>
    <message>
        <source>Bank speichern...</source>
        <translation>Save bank...</translation>
    </message>
    <message>
        <source>Bank (*.fxb)</source>
        <translation>Bank (*.fxb)</translation>
    </message>
    <message>
        <source>Preset (*.fxp)</source>
        <translation>Preset (*.fxp)</translation>
    </message>
    <message>
        <source>Presetdatei auswählen</source>
        <translation>Choose preset file</translation>
    </message>
    <message>
        <source>neue Presetdatei wählen</source>
        <translation>Choose new preset file</translation>
    </message>
    <message>
        <source>Bankdatei auswählen</source>
        <translation>Choose bank file</translation>
    </message>
    <message>
        <source>neue Bankdatei wählen</source>
        <translation>Choose new bank file</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Ok</translation>
    </message>
    <message>
        <source>Preset laden</source>
        <translation>Load preset</translation>
    </message>
    <message>
        <source>Der Preset konnte nicht aus der Datei
%1
geladen werden.</source>
        <translation>The preset could not be loaded from the file
%1.</translation>
    </message>
    <message>
        <source>Preset speichern</source>
        <translation>Save preset</translation>
    </message>
    <message>
        <source>Der Preset konnte nicht in die Datei
%1
gespeichert werden.</source>
        <translation>The preset could not be saved to the file
%1.</translation>
    </message>
    <message>
        <source>Bank laden</source>
        <translation>Load bank</translation>
    </message>
    <message>
        <source>Die Bank konnte nicht aus der Datei
%1
geladen werden.</source>
        <translation>The bank could not be loaded from the file
%1.</translation>
    </message>
    <message>
        <source>Bank speichern</source>
        <translation>Save bank</translation>
    </message>
    <message>
        <source>Die Bank konnte nicht in die Datei
%1
gespeichert werden.</source>
        <translation>The bank could not be saved to the file
%1.</translation>
    </message>
</context>
<context>
    <name>HelpWindow</name>
    <message>
        <source>reelMonarch - Hilfe</source>
        <translation>reelMonarch - Help</translation>
    </message>
    <message>
        <source>Inhalt</source>
        <translation>Contents</translation>
    </message>
    <message>
        <source>Zum Anfang der Anleitung</source>
        <translation>Back to the top of the guide</translation>
    </message>
    <message>
        <source>Zurück</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>Vorwärts</source>
        <translation>Forward</translation>
    </message>
</context>
<context>
    <name>HotKey</name>
    <message>
        <source>Hauptfenster</source>
        <translation>Main window</translation>
    </message>
    <message>
        <source>SPOOLedit NX Projekt importieren</source>
        <translation>Import SPOOLedit NX project</translation>
    </message>
    <message>
        <source>SPOOLedit Projekt importieren</source>
        <translation>Import SPOOLedit project</translation>
    </message>
    <message>
        <source>lokale Audiodatei importieren</source>
        <translation>Import local audio file</translation>
    </message>
    <message>
        <source>lokale Audiodatei ins Arrangement importieren</source>
        <translation>Import local audio file into the arrangement</translation>
    </message>
    <message>
        <source>Zur Datenbank</source>
        <translation>To the database</translation>
    </message>
    <message>
        <source>Neues Projekt</source>
        <translation>New project</translation>
    </message>
    <message>
        <source>Projekt laden</source>
        <translation>Open project</translation>
    </message>
    <message>
        <source>Projekt speichern</source>
        <translation>Save project</translation>
    </message>
    <message>
        <source>Projekt unter neuem Namen speichern</source>
        <translation>Save project under a new name</translation>
    </message>
    <message>
        <source>Projektverzeichnis aufräumen</source>
        <translation>Clean up project folder</translation>
    </message>
    <message>
        <source>Clipboard aus Projektverzeichnis aktualisieren</source>
        <translation>Refresh clipboard from project folder</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>Undo-/Redo-Liste öffnen</source>
        <translation>Open undo/redo list</translation>
    </message>
    <message>
        <source>Einstellungen</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Audiokanäle einstellen</source>
        <translation>Set up audio channels</translation>
    </message>
    <message>
        <source>Einstellungen exportieren</source>
        <translation>Export settings</translation>
    </message>
    <message>
        <source>Einstellungen umschalten</source>
        <translation>Switch settings</translation>
    </message>
    <message>
        <source>Zwei/Einen Cutter darstellen</source>
        <translation>Show two/one cutter</translation>
    </message>
    <message>
        <source>Clipboard darstellen</source>
        <translation>Show clipboard</translation>
    </message>
    <message>
        <source>Hilfe Inhalt</source>
        <translation>Help contents</translation>
    </message>
    <message>
        <source>Hilfe Index</source>
        <translation>Help index</translation>
    </message>
    <message>
        <source>Programminformation</source>
        <translation>About the program</translation>
    </message>
    <message>
        <source>Arranger</source>
        <translation>Arranger</translation>
    </message>
    <message>
        <source>Clip editieren</source>
        <translation>Edit clip</translation>
    </message>
    <message>
        <source>Clips ins Clipboard verschieben</source>
        <translation>Move clips to the clipboard</translation>
    </message>
    <message>
        <source>Clips ins Clipboard kopieren</source>
        <translation>Copy clips to the clipboard</translation>
    </message>
    <message>
        <source>Clips löschen</source>
        <translation>Delete clips</translation>
    </message>
    <message>
        <source>Alle Clips markieren</source>
        <translation>Select all clips</translation>
    </message>
    <message>
        <source>Clips auf gleicher Spur duplizieren</source>
        <translation>Duplicate clips on the same track</translation>
    </message>
    <message>
        <source>Clips auf nächste Spur duplizieren</source>
        <translation>Duplicate clips onto the next track</translation>
    </message>
    <message>
        <source>Clips normalisieren</source>
        <translation>Normalise clips</translation>
    </message>
    <message>
        <source>Clips einfrieren/auftauen</source>
        <translation>Freeze/thaw clips</translation>
    </message>
    <message>
        <source>Clips einfrieren</source>
        <translation>Freeze clips</translation>
    </message>
    <message>
        <source>Clips auftauen</source>
        <translation>Thaw clips</translation>
    </message>
    <message>
        <source>Clips stumm schalten/anschalten</source>
        <translation>Mute/unmute clips</translation>
    </message>
    <message>
        <source>Clips stumm schalten</source>
        <translation>Mute clips</translation>
    </message>
    <message>
        <source>Clips anschalten</source>
        <translation>Unmute clips</translation>
    </message>
    <message>
        <source>Clips als Duck-Info (nicht) verwenden</source>
        <translation>Use clips as duck info (or not)</translation>
    </message>
    <message>
        <source>Clips als Duck-Info verwenden</source>
        <translation>Use clips as duck info</translation>
    </message>
    <message>
        <source>Clips nicht als Duck-Info verwenden</source>
        <translation>Do not use clips as duck info</translation>
    </message>
    <message>
        <source>Duck-Info editieren</source>
        <translation>Edit duck info</translation>
    </message>
    <message>
        <source>Clips Standard Ein-/Ausblende setzen</source>
        <translation>Set the standard fade-in/out on clips</translation>
    </message>
    <message>
        <source>Clip-Mixer öffnen</source>
        <translation>Open clip mixer</translation>
    </message>
    <message>
        <source>Clips am Tonkopf zerschneiden</source>
        <translation>Split clips at the play head</translation>
    </message>
    <message>
        <source>Spur löschen</source>
        <translation>Delete track</translation>
    </message>
    <message>
        <source>Spur duplizieren</source>
        <translation>Duplicate track</translation>
    </message>
    <message>
        <source>Spur einfügen</source>
        <translation>Insert track</translation>
    </message>
    <message>
        <source>Zeitbereich ausschneiden</source>
        <translation>Cut time range</translation>
    </message>
    <message>
        <source>Zeitbereich kopieren</source>
        <translation>Copy time range</translation>
    </message>
    <message>
        <source>Clips in Take zusammenführen</source>
        <translation>Merge clips into a take</translation>
    </message>
    <message>
        <source>Clips in Datei exportieren</source>
        <translation>Export clips to a file</translation>
    </message>
    <message>
        <source>Clips in Datenbank exportieren</source>
        <translation>Export clips to the database</translation>
    </message>
    <message>
        <source>Position nachfolgender Clips anpassen</source>
        <translation>Move the following clips along</translation>
    </message>
    <message>
        <source>CD Brennen</source>
        <translation>Burn CD</translation>
    </message>
    <message>
        <source>CD erstellen</source>
        <translation>Create CD</translation>
    </message>
    <message>
        <source>Tracks automatisch setzen</source>
        <translation>Set tracks automatically</translation>
    </message>
    <message>
        <source>Trackanfang setzen</source>
        <translation>Set track start</translation>
    </message>
    <message>
        <source>Trackende setzen</source>
        <translation>Set track end</translation>
    </message>
    <message>
        <source>Neuen Track setzen</source>
        <translation>Set new track</translation>
    </message>
    <message>
        <source>Index höher</source>
        <translation>Index up</translation>
    </message>
    <message>
        <source>Index tiefer</source>
        <translation>Index down</translation>
    </message>
    <message>
        <source>Track löschen</source>
        <translation>Delete track</translation>
    </message>
    <message>
        <source>Auf Marker rasten</source>
        <translation>Snap to markers</translation>
    </message>
    <message>
        <source>Auf Clips rasten</source>
        <translation>Snap to clips</translation>
    </message>
    <message>
        <source>Tonkopf verfolgen</source>
        <translation>Follow the play head</translation>
    </message>
    <message>
        <source>Arranger/Cutter Tonkopf synchronisieren</source>
        <translation>Synchronise arranger/cutter play heads</translation>
    </message>
    <message>
        <source>Nächsten Clip anspringen</source>
        <translation>Jump to the next clip</translation>
    </message>
    <message>
        <source>Vorherigen Clip anspringen</source>
        <translation>Jump to the previous clip</translation>
    </message>
    <message>
        <source>Tonkopf positionieren</source>
        <translation>Position the play head</translation>
    </message>
    <message>
        <source>Lautstärke</source>
        <translation>Volume</translation>
    </message>
    <message>
        <source>Balance</source>
        <translation>Balance</translation>
    </message>
    <message>
        <source>Stumm</source>
        <translation>Mute</translation>
    </message>
    <message>
        <source>Solo</source>
        <translation>Solo</translation>
    </message>
    <message>
        <source>Aufnahmelautstärke</source>
        <translation>Recording volume</translation>
    </message>
    <message>
        <source>Aufnahme</source>
        <translation>Recording</translation>
    </message>
    <message>
        <source>Allgemein</source>
        <translation>General</translation>
    </message>
    <message>
        <source>Clipboard Filter editieren</source>
        <translation>Edit clipboard filter</translation>
    </message>
    <message>
        <source>Clipboard Filter löschen</source>
        <translation>Clear clipboard filter</translation>
    </message>
    <message>
        <source>Alle Clips im Clipboard selektieren</source>
        <translation>Select all clips in the clipboard</translation>
    </message>
    <message>
        <source>Alle Clips im Clipboard deselektieren</source>
        <translation>Deselect all clips in the clipboard</translation>
    </message>
    <message>
        <source>Aufnahme Start/Stopp</source>
        <translation>Recording start/stop</translation>
    </message>
    <message>
        <source>Start/Stopp</source>
        <translation>Start/stop</translation>
    </message>
    <message>
        <source>Tonkopf zurücksetzen</source>
        <translation>Reset the play head</translation>
    </message>
    <message>
        <source>Ausschneiden</source>
        <translation>Cut</translation>
    </message>
    <message>
        <source>Kopieren</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Einfügen</source>
        <translation>Paste</translation>
    </message>
    <message>
        <source>Eigenschaften</source>
        <translation>Properties</translation>
    </message>
    <message>
        <source>Marker setzen</source>
        <translation>Set marker</translation>
    </message>
    <message>
        <source>Marker löschen</source>
        <translation>Delete marker</translation>
    </message>
    <message>
        <source>Nächsten Marker anspringen</source>
        <translation>Jump to the next marker</translation>
    </message>
    <message>
        <source>Vorherigen Marker anspringen</source>
        <translation>Jump to the previous marker</translation>
    </message>
    <message>
        <source>Zeitbereichsanfang an Tonkopf</source>
        <translation>Time range start at the play head</translation>
    </message>
    <message>
        <source>Zeitbereichsende an Tonkopf</source>
        <translation>Time range end at the play head</translation>
    </message>
    <message>
        <source>Selektion zurücksetzen</source>
        <translation>Clear selection</translation>
    </message>
    <message>
        <source>Zeitbereich über alles setzen</source>
        <translation>Select the whole time range</translation>
    </message>
    <message>
        <source>Zeitbereich in Take zusammenführen</source>
        <translation>Merge time range into a take</translation>
    </message>
    <message>
        <source>Zeitbereich in Clipboard kopieren</source>
        <translation>Copy time range to the clipboard</translation>
    </message>
    <message>
        <source>Zeitbereich in Datenbank exportieren</source>
        <translation>Export time range to the database</translation>
    </message>
    <message>
        <source>Zeitbereich in Datei exportieren</source>
        <translation>Export time range to a file</translation>
    </message>
    <message>
        <source>Zeitbereich wiederholt abspielen</source>
        <translation>Play the time range in a loop</translation>
    </message>
    <message>
        <source>Zeitbereich beim Abspielen überspringen</source>
        <translation>Skip the time range when playing</translation>
    </message>
    <message>
        <source>Alles ab Tonkopf abspielen</source>
        <translation>Play everything from the play head</translation>
    </message>
    <message>
        <source>Dialoge</source>
        <translation>Dialogs</translation>
    </message>
    <message>
        <source>Aufnahmedialog öffnen</source>
        <translation>Open the recording window</translation>
    </message>
    <message>
        <source>O-Ton-Modus (de-)aktivieren</source>
        <translation>O-Ton mode on/off</translation>
    </message>
    <message>
        <source>Ansicht</source>
        <translation>View</translation>
    </message>
    <message>
        <source>Ausschnitt verkleinern</source>
        <translation>Zoom in</translation>
    </message>
    <message>
        <source>Ausschnitt vergrößern</source>
        <translation>Zoom out</translation>
    </message>
    <message>
        <source>Vertikalen Ausschnitt verkleinern</source>
        <translation>Zoom in vertically</translation>
    </message>
    <message>
        <source>Vertikalen Ausschnitt vergrößern</source>
        <translation>Zoom out vertically</translation>
    </message>
    <message>
        <source>Textfeld verlassen</source>
        <translation>Leave the text field</translation>
    </message>
    <message>
        <source>Löschen</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Fenster maximieren/wiederherstellen</source>
        <translation>Maximise/restore window</translation>
    </message>
    <message>
        <source>Ansicht Alles</source>
        <translation>View all</translation>
    </message>
    <message>
        <source>Ansicht zum Tonkopf springen</source>
        <translation>View jumps to the play head</translation>
    </message>
    <message>
        <source>Ansicht 5 Minuten</source>
        <translation>View 5 minutes</translation>
    </message>
    <message>
        <source>Ansicht 1 Minute</source>
        <translation>View 1 minute</translation>
    </message>
    <message>
        <source>Ansicht 30 Sekunden</source>
        <translation>View 30 seconds</translation>
    </message>
    <message>
        <source>Ansicht 10 Sekunden</source>
        <translation>View 10 seconds</translation>
    </message>
    <message>
        <source>Ansicht 2 Sekunden</source>
        <translation>View 2 seconds</translation>
    </message>
    <message>
        <source>Tonkopf an Zeitbereichsanfang</source>
        <translation>Play head to the time range start</translation>
    </message>
    <message>
        <source>Tonkopf an Zeitbereichsende</source>
        <translation>Play head to the time range end</translation>
    </message>
    <message>
        <source>Abspielgeschwindigkeit steigern</source>
        <translation>Raise playback speed</translation>
    </message>
    <message>
        <source>Abspielgeschwindigkeit senken</source>
        <translation>Lower playback speed</translation>
    </message>
    <message>
        <source>Normale Abspielgeschwindigkeit</source>
        <translation>Normal playback speed</translation>
    </message>
    <message>
        <source>1,5 fache Abspielgeschwindigkeit</source>
        <translation>1.5 times playback speed</translation>
    </message>
    <message>
        <source>Doppelte Abspielgeschwindigkeit</source>
        <translation>Double playback speed</translation>
    </message>
    <message>
        <source>Kopf rückwärts bewegen</source>
        <translation>Move the play head back</translation>
    </message>
    <message>
        <source>Kopf vorwärts bewegen</source>
        <translation>Move the play head forward</translation>
    </message>
    <message>
        <source>Ansicht hoch verschieben</source>
        <translation>Scroll the view up</translation>
    </message>
    <message>
        <source>Ansicht runter verschieben</source>
        <translation>Scroll the view down</translation>
    </message>
    <message>
        <source>Ansicht an den Anfang</source>
        <translation>View to the start</translation>
    </message>
    <message>
        <source>Ansicht ans Ende</source>
        <translation>View to the end</translation>
    </message>
    <message>
        <source>Nächstes Fenster fokussieren</source>
        <translation>Focus the next pane</translation>
    </message>
    <message>
        <source>Zum nächsten Fenster wechseln</source>
        <translation>Switch to the next window</translation>
    </message>
    <message>
        <source>Monitor Lautstärke</source>
        <translation>Monitor volume</translation>
    </message>
    <message>
        <source>Faderstart/-stopp</source>
        <translation>Fader start/stop</translation>
    </message>
    <message>
        <source>Stopp</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Bis Anfang auswählen</source>
        <translation>Select to the start</translation>
    </message>
    <message>
        <source>Bis Ende auswählen</source>
        <translation>Select to the end</translation>
    </message>
    <message>
        <source>Zeitbereich in Arranger kopieren</source>
        <translation>Copy time range to the arranger</translation>
    </message>
    <message>
        <source>Zeitbereich stumm schalten</source>
        <translation>Mute time range</translation>
    </message>
    <message>
        <source>Zeitbereich duplizieren</source>
        <translation>Duplicate time range</translation>
    </message>
    <message>
        <source>Keine Kurven editieren</source>
        <translation>Edit no curves</translation>
    </message>
    <message>
        <source>Lautstärkenkurve editieren</source>
        <translation>Edit volume curve</translation>
    </message>
    <message>
        <source>Panoramakurve editieren</source>
        <translation>Edit pan curve</translation>
    </message>
    <message>
        <source>Zeitbereich in Cutter zusammenführen</source>
        <translation>Merge time range in the cutter</translation>
    </message>
    <message>
        <source>Cutter</source>
        <translation>Cutter</translation>
    </message>
    <message>
        <source>Spur</source>
        <translation>Track</translation>
    </message>
    <message>
        <source>Aufnahme starten</source>
        <translation>Start recording</translation>
    </message>
    <message>
        <source>Start/Stopp im Arranger</source>
        <translation>Start/stop in the arranger</translation>
    </message>
    <message>
        <source>Aufnahme in Arrangement übernehmen</source>
        <translation>Take the recording into the arrangement</translation>
    </message>
    <message>
        <source>Aufnahme in Clipboard übernehmen</source>
        <translation>Take the recording into the clipboard</translation>
    </message>
    <message>
        <source>neue Aufnahmedatei beginnen</source>
        <translation>Begin a new recording file</translation>
    </message>
    <message>
        <source>bisherige Aufnahme löschen</source>
        <translation>Delete the recording so far</translation>
    </message>
    <message>
        <source>Dialog schließen und Aufnahme ablegen</source>
        <translation>Close the window and place the recording</translation>
    </message>
    <message>
        <source>Dialog schließen und Aufnahme verwerfen</source>
        <translation>Close the window and discard the recording</translation>
    </message>
</context>
<context>
    <name>IOConfigDialog</name>
    <message>
        <source>Audiokanäle konfigurieren</source>
        <translation>Configure Audio Channels</translation>
    </message>
    <message>
        <source>Liste der Eingangskanäle</source>
        <translation>List of input channels</translation>
    </message>
    <message>
        <source>Liste der Ausgangskanäle</source>
        <translation>List of output channels</translation>
    </message>
    <message>
        <source>Hinzufügen</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>Eingangskanal hinzufügen</source>
        <translation>Add input channel</translation>
    </message>
    <message>
        <source>Ausgangskanal hinzufügen</source>
        <translation>Add output channel</translation>
    </message>
    <message>
        <source>Löschen</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Eingangskanal entfernen.</source>
        <translation>Remove input channel.</translation>
    </message>
    <message>
        <source>Ausgangskanal entfernen.</source>
        <translation>Remove output channel.</translation>
    </message>
    <message>
        <source>Spuren automatisch anpassen</source>
        <translation>Adjust tracks automatically</translation>
    </message>
    <message>
        <source>Kanalnamen in den Arranger-Spuren automatisch anpassen.</source>
        <translation>Adjust the channel names in the arranger tracks automatically.</translation>
    </message>
    <message>
        <source>Aus Projekt erstellen</source>
        <translation>Create from project</translation>
    </message>
    <message>
        <source>Fehlende Kanäle aus dem aktuellen Projekts erzeugen</source>
        <translation>Create missing channels from the current project</translation>
    </message>
    <message>
        <source>Vorlagen ...</source>
        <translation>Templates ...</translation>
    </message>
    <message>
        <source>Kanalkonfiguration speichern oder laden.</source>
        <translation>Save or load the channel configuration.</translation>
    </message>
    <message>
        <source>Audio-Geräte ändern</source>
        <translation>Change audio devices</translation>
    </message>
    <message>
        <source>Einstellungsdialog für Audiogeräte öffnen</source>
        <translation>Open the settings dialog for audio devices</translation>
    </message>
    <message>
        <source>&amp;Schliessen</source>
        <translation>&amp;Close</translation>
    </message>
    <message>
        <source>Alt+S</source>
        <translation>Alt+C</translation>
    </message>
    <message>
        <source>Eingang</source>
        <translation>Input</translation>
    </message>
    <message>
        <source>Ausgang</source>
        <translation>Output</translation>
    </message>
    <message>
        <source>Eingabegerät: </source>
        <translation>Input device: </translation>
    </message>
    <message>
        <source>Ausgabegerät: </source>
        <translation>Output device: </translation>
    </message>
    <message>
        <source>Eingangname ändern</source>
        <translation>Rename input</translation>
    </message>
    <message>
        <source>Ausgangname ändern</source>
        <translation>Rename output</translation>
    </message>
    <message>
        <source>Eingang löschen</source>
        <translation>Delete input</translation>
    </message>
    <message>
        <source>Ausgang löschen</source>
        <translation>Delete output</translation>
    </message>
    <message>
        <source>Eingangskonfiguration ändern</source>
        <translation>Change input configuration</translation>
    </message>
    <message>
        <source>Ausgangskonfiguration ändern</source>
        <translation>Change output configuration</translation>
    </message>
    <message>
        <source>Audiokanäle</source>
        <translation>Audio channels</translation>
    </message>
    <message>
        <source>Audiokanäle speichern</source>
        <translation>Save audio channels</translation>
    </message>
    <message>
        <source>Audiokanäle laden</source>
        <translation>Load audio channels</translation>
    </message>
    <message>
        <source>Konfiguration konnte nicht von &quot;%1&quot; geladen werden</source>
        <translation>The configuration could not be loaded from &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Konfiguration konnte nicht nach &quot;%1&quot; gespeichern werden</source>
        <translation>The configuration could not be saved to &quot;%1&quot;</translation>
    </message>
</context>
<context>
    <name>IOStreamLabel</name>
    <message>
        <source>Standard</source>
        <translation>Default</translation>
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
    <message>
        <source>&lt;ungültig&gt;</source>
        <translation>&lt;invalid&gt;</translation>
    </message>
    <message>
        <source>Über %1</source>
        <translation>About %1</translation>
    </message>
    <message>
        <source> unverändert </source>
        <translation> unchanged </translation>
    </message>
    <message>
        <source>&amp;Zuletzt benutztes Projekt öffnen</source>
        <translation>Open &amp;recently used project</translation>
    </message>
    <message>
        <source>&amp;Alte Version laden</source>
        <translation>Load &amp;old version</translation>
    </message>
    <message>
        <source>Projekt</source>
        <translation>Project</translation>
    </message>
    <message>
        <source>Die Änderungen am Projekt &quot;%1&quot; können nicht protokolliert werden.
Nach einem Absturz wären sie verloren. Bitte speichern Sie das Projekt an einem beschreibbaren Ort.</source>
        <translation>The changes to the project &quot;%1&quot; cannot be logged.
After a crash they would be lost. Please save the project in a writable place.</translation>
    </message>
    <message>
        <source>Es gibt noch eine Aufnahme, die nicht abgelegt wurde.
Bitte entscheiden Sie zuerst im Aufnahmedialog, was mit
dieser Aufnahme geschehen soll.</source>
        <translation>There is still a recording that has not been filed.
Please decide first in the recording dialog what should
happen to this recording.</translation>
    </message>
    <message>
        <source>&amp;Ja</source>
        <translation>&amp;Yes</translation>
    </message>
    <message>
        <source>&amp;Nein</source>
        <translation>&amp;No</translation>
    </message>
    <message>
        <source>&amp;Abbruch</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>Programm beenden</source>
        <translation>Quit program</translation>
    </message>
    <message>
        <source>Soll das aktuelle Projekt &quot;%1&quot; gespeichert werden?
Achtung: alle Änderungen gehen verloren!</source>
        <translation>Save the current project &quot;%1&quot;?
Caution: otherwise all changes are lost!</translation>
    </message>
    <message>
        <source>Die Hilfe konnte nicht geöffnet werden!</source>
        <translation>The help could not be opened!</translation>
    </message>
    <message>
        <source>SPOOLeditNX-Projekt öffnen</source>
        <translation>Open SPOOLeditNX project</translation>
    </message>
    <message>
        <source>Soll das aktuelle Projekt &quot;%1&quot; gespeichert werden?
</source>
        <translation>Save the current project &quot;%1&quot;?
</translation>
    </message>
    <message>
        <source>SPOOLedit-Projekt öffnen</source>
        <translation>Open SPOOLedit project</translation>
    </message>
    <message>
        <source>Wählen sie ein SPOOLedit-Projekt</source>
        <translation>Choose a SPOOLedit project</translation>
    </message>
    <message>
        <source>Projekt laden</source>
        <translation>Load project</translation>
    </message>
    <message>
        <source>Das Projekt &quot;%1&quot; konnte nur teilweise geladen werden.</source>
        <translation>The project &quot;%1&quot; could only be loaded partly.</translation>
    </message>
    <message>
        <source>Das Projekt &quot;%1&quot; konnte nicht geladen werden.</source>
        <translation>The project &quot;%1&quot; could not be loaded.</translation>
    </message>
    <message>
        <source>Projekt in Datenbank exportieren.</source>
        <translation>Export project to the database.</translation>
    </message>
    <message>
        <source>Name des Projektes:</source>
        <translation>Name of the project:</translation>
    </message>
    <message>
        <source>Dialog nicht mehr zeigen</source>
        <translation>Do not show this dialog again</translation>
    </message>
    <message>
        <source>Project speichern...</source>
        <translation>Save project...</translation>
    </message>
    <message>
        <source>Alle Audiodateien in Projektverzeichnis kopieren</source>
        <translation>Copy all audio files into the project directory</translation>
    </message>
    <message>
        <source>Projektverzeichnis aufräumen</source>
        <translation>Clean up project directory</translation>
    </message>
    <message>
        <source>Im Verzeichnis %1 sind keine unbenutzte Dateien.</source>
        <translation>There are no unused files in the directory %1.</translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>Im Verzeichnis %1 %2 %3 unbenutzte %4.</source>
        <translation>In the directory %1 %2 %3 unused %4.</translation>
    </message>
    <message>
        <source>ist</source>
        <translation>is</translation>
    </message>
    <message>
        <source>sind</source>
        <translation>are</translation>
    </message>
    <message>
        <source>Datei</source>
        <translation>file</translation>
    </message>
    <message>
        <source>Dateien</source>
        <translation>files</translation>
    </message>
    <message>
        <source>&amp;Löschen</source>
        <translation>&amp;Delete</translation>
    </message>
    <message>
        <source>&amp;Details</source>
        <translation>&amp;Details</translation>
    </message>
    <message>
        <source>Unbenutzte Dateien in </source>
        <translation>Unused files in </translation>
    </message>
    <message>
        <source>Clipboard aus Projektverzeichnis aktualisieren</source>
        <translation>Update clipboard from project directory</translation>
    </message>
    <message>
        <source>Wählen Sie ein Ausgabedateinamen!</source>
        <translation>Choose an output file name!</translation>
    </message>
    <message>
        <source>Die Einstellungen können nicht nach
%1 geschrieben werden.</source>
        <translation>The settings cannot be written to
%1.</translation>
    </message>
    <message>
        <source>Wählen Sie eine Einstellungsdatei.</source>
        <translation>Choose a settings file.</translation>
    </message>
    <message>
        <source>Es sind Fehler beim Laden aufgetreten:</source>
        <translation>Errors occurred while loading:</translation>
    </message>
    <message>
        <source>Projekt speichern</source>
        <translation>Save Project</translation>
    </message>
    <message>
        <source>Das Projekt &quot;%1&quot; kann nicht in das Verzeichnis&quot;%2&quot; gespeichert werden.</source>
        <translation>The project &quot;%1&quot; cannot be saved into the directory &quot;%2&quot;.</translation>
    </message>
    <message>
        <source>Es konnten nicht alle Audiodateien des Projektes &quot;%1&quot;
geladen werden. Folgende Dateien wurden stummgeschaltet:
</source>
        <translation>Not all audio files of the project &quot;%1&quot;
could be loaded. The following files were muted:
</translation>
    </message>
    <message>
        <source>Neues Projekt erstellen</source>
        <translation>Create new project</translation>
    </message>
    <message>
        <source>Das Projekt-Verzeichnis &quot;%1&quot; kann nicht angelegt werden,
oder die Projekt-Dateien können nicht geschrieben werden.
Überprüfen Sie Speicherplatz und Zugriffsberechtigungen!</source>
        <translation>The project directory &quot;%1&quot; cannot be created,
or the project files cannot be written.
Check the free space and the access permissions!</translation>
    </message>
    <message>
        <source>Dateien kopieren...</source>
        <translation>Copying files...</translation>
    </message>
    <message>
        <source>Soll das aktuelle Projekt &quot;%1&quot; gespeichert werden?
Achtung: alle Dateien im Verzeichnis %2 werden sonst gelöscht!</source>
        <translation>Save the current project &quot;%1&quot;?
Caution: otherwise all files in the directory %2 are deleted!</translation>
    </message>
    <message>
        <source>Das Projekt-Verzeichnis &quot;%1&quot; kann nicht angelegt werden,
oder die Projektvorlage &quot;%2&quot; kann nicht kopiert werden.
Überprüfen Sie Speicherplatz und Zugriffsberechtigungen!</source>
        <translation>The project directory &quot;%1&quot; cannot be created,
or the project template &quot;%2&quot; cannot be copied.
Check the free space and the access permissions!</translation>
    </message>
    <message>
        <source>Projekt öffnen</source>
        <translation>Open Project</translation>
    </message>
    <message>
        <source>Alle externe Audiodateien in Projektverzeichnis kopieren</source>
        <translation>Copy all external audio files into the project directory</translation>
    </message>
    <message>
        <source>Das Projekt &quot;%1&quot; kann nicht in ein vorhandenes Verzeichnis oder eine Datei gespeichert werden.</source>
        <translation>The project &quot;%1&quot; cannot be saved into an existing directory or a file.</translation>
    </message>
    <message>
        <source>Das Verzeichnis %1 enthält bereits ein Projekt.
Möchten Sie tatsächlich das Projekt in einem Unterverzeichnis speichern?</source>
        <translation>The directory %1 already contains a project.
Do you really want to save the project in a subdirectory?</translation>
    </message>
    <message>
        <source>Ja</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>Nein</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Projekt aus Datenbank laden</source>
        <translation>Load project from the database</translation>
    </message>
    <message>
        <source>Project laden...</source>
        <translation>Load project...</translation>
    </message>
    <message>
        <source>Speicherplatz reicht nicht aus.</source>
        <translation>Not enough free space.</translation>
    </message>
    <message>
        <source>Das Verzeichnis %1 bietet eventuell nicht ausreichend Platz für das Projekt.
</source>
        <translation>The directory %1 may not offer enough space for the project.
</translation>
    </message>
    <message>
        <source>Fortfahren</source>
        <translation>Continue</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Plugins analysieren...</source>
        <translation>Analysing plug-ins...</translation>
    </message>
    <message>
        <source>Aufnahme</source>
        <translation>Recording</translation>
    </message>
    <message>
        <source>Undo/Redo-Liste</source>
        <translation>Undo/Redo List</translation>
    </message>
    <message>
        <source>Alle Dateien (*.*)</source>
        <translation>All files (*.*)</translation>
    </message>
    <message>
        <source>Audiodateien auswählen</source>
        <translation>Select audio files</translation>
    </message>
    <message>
        <source>Audio Import</source>
        <translation>Audio Import</translation>
    </message>
    <message>
        <source> verändert </source>
        <translation> modified </translation>
    </message>
    <message>
        <source> %1 GB frei </source>
        <translation> %1 GB free </translation>
    </message>
    <message>
        <source> %1 MB frei </source>
        <translation> %1 MB free </translation>
    </message>
    <message>
        <source> %1 kB frei </source>
        <translation> %1 kB free </translation>
    </message>
    <message>
        <source>Wenig Speicherplatz</source>
        <translation>Little free space</translation>
    </message>
    <message>
        <source>Der Speicherplatz im Projektverzeichnis ist knapp.
Eventuell kann das Projekt daher nicht korrekt gespeichert werden.
Bitte schaffen Sie entweder Platz oder speichern Sie das Projekt auf eine andere Partition.</source>
        <translation>Free space in the project directory is short.
The project may therefore not be saved correctly.
Please either make room or save the project on another partition.</translation>
    </message>
    <message>
        <source>Alte Version laden</source>
        <translation>Load old version</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>Keine weitere Undo-Information vorhanden.</source>
        <translation>No further undo information available.</translation>
    </message>
    <message>
        <source>Fehler beim Ausführen des Undo.</source>
        <translation>Error while undoing.</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>Keine weitere Redo-Information vorhanden.</source>
        <translation>No further redo information available.</translation>
    </message>
    <message>
        <source>Fehler beim Ausführen des Redo.</source>
        <translation>Error while redoing.</translation>
    </message>
    <message>
        <source>Die Einstellungen können nicht in das aktuelle
Einstellungsverzeichnis exportiert werden!</source>
        <translation>The settings cannot be exported into the current
settings directory!</translation>
    </message>
    <message>
        <source>Das Verzeichnis enthält bereits Vorlagen. Speichern
der Einstellungen in dieses Verzeichnis kann daher
zu Konflikten mit anderen exportierten Einstellungen kommen.</source>
        <translation>The directory already contains templates. Saving
the settings into this directory may therefore
conflict with other exported settings.</translation>
    </message>
    <message>
        <source>Speichern</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Soundkartenprobleme</source>
        <translation>Sound card problems</translation>
    </message>
    <message>
        <source>Die Soundkarte hat die Kommunikation eingestellt. Wie soll versucht werden, dieses Problem zu beheben?</source>
        <translation>The sound card has stopped communicating. How should the program try to solve this problem?</translation>
    </message>
    <message>
        <source>Reinitialisieren</source>
        <translation>Reinitialise</translation>
    </message>
    <message>
        <source>Nichts tun</source>
        <translation>Do nothing</translation>
    </message>
    <message>
        <source>Applikation beenden</source>
        <translation>Quit application</translation>
    </message>
    <message>
        <source>Das Projekt &quot;%1&quot; konnte nicht in die Datenbank exportiert werden.</source>
        <translation>The project &quot;%1&quot; could not be exported to the database.</translation>
    </message>
    <message>
        <source>Projekt in DB speichern</source>
        <translation>Save Project to Database</translation>
    </message>
    <message>
        <source>CD erstellen</source>
        <translation>Create CD</translation>
    </message>
    <message>
        <source>Beenden</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>die Datei fehlt</source>
        <translation>the file is missing</translation>
    </message>
    <message>
        <source>an ihrer Stelle steht ein Verzeichnis</source>
        <translation>a folder stands in its place</translation>
    </message>
    <message>
        <source>sie ist keine gewöhnliche Datei</source>
        <translation>it is no regular file</translation>
    </message>
    <message>
        <source>die Datei ist leer</source>
        <translation>the file is empty</translation>
    </message>
    <message>
        <source>ihr Format ist unbekannt, oder sie ist beschädigt</source>
        <translation>its format is unknown, or it is damaged</translation>
    </message>
    <message>
        <source>Das Arrangement &quot;%1&quot; konnte beim Öffnen nicht gelesen werden (%2).
An seiner Stelle wurde ein leeres Arrangement bearbeitet.

Soll die Datei durch das bearbeitete Arrangement ersetzt werden? Sonst bleibt sie, wie sie ist, und die Änderungen am Arrangement werden nicht gespeichert.</source>
        <translation>The arrangement &quot;%1&quot; could not be read when the project was opened (%2).
An empty arrangement was edited in its place.

Shall the file be replaced by the edited arrangement? Otherwise it stays as it is, and the changes to the arrangement are not saved.</translation>
    </message>
    <message>
        <source>Das Clipboard &quot;%1&quot; konnte beim Öffnen nicht gelesen werden (%2).
An seiner Stelle wurde ein leeres Clipboard bearbeitet.

Soll die Datei durch das bearbeitete Clipboard ersetzt werden? Sonst bleibt sie, wie sie ist, und die Änderungen am Clipboard werden nicht gespeichert.</source>
        <translation>The clipboard &quot;%1&quot; could not be read when the project was opened (%2).
An empty clipboard was edited in its place.

Shall the file be replaced by the edited clipboard? Otherwise it stays as it is, and the changes to the clipboard are not saved.</translation>
    </message>
    <message>
        <source>Datei behalten</source>
        <translation>Keep file</translation>
    </message>
    <message>
        <source>Datei ersetzen</source>
        <translation>Replace file</translation>
    </message>
    <message>
        <source>Bildschirm zu schmal für zwei Cutter neben dem Pool</source>
        <translation>Screen too narrow for two cutters beside the pool</translation>
    </message>
</context>
<context>
    <name>MTArrangerControl</name>
    <message>
        <source>Clip zum Arrangement hinzufügen</source>
        <translation>Add clip to arrangement</translation>
    </message>
    <message>
        <source>Zeitbereich als Clip einfügen</source>
        <translation>Insert time range as clip</translation>
    </message>
    <message>
        <source>Aufnahmeclip einfügen</source>
        <translation>Insert recorded clip</translation>
    </message>
    <message>
        <source>Clips verschieben</source>
        <translation>Move clips</translation>
    </message>
    <message>
        <source>Clipanfang verschieben</source>
        <translation>Move clip start</translation>
    </message>
    <message>
        <source>Clipende verschieben</source>
        <translation>Move clip end</translation>
    </message>
    <message>
        <source>Clips am Tonkopf zerschneiden</source>
        <translation>Split clips at the play head</translation>
    </message>
    <message>
        <source>Clips duplizieren</source>
        <translation>Duplicate clips</translation>
    </message>
    <message>
        <source>Spur Name ändern</source>
        <translation>Rename track</translation>
    </message>
    <message>
        <source>Spur stumm schalten</source>
        <translation>Mute track</translation>
    </message>
    <message>
        <source>Spur anschalten</source>
        <translation>Unmute track</translation>
    </message>
    <message>
        <source>Spur Solo setzen</source>
        <translation>Solo track</translation>
    </message>
    <message>
        <source>Spur Solo zurücknehmen</source>
        <translation>Unsolo track</translation>
    </message>
    <message>
        <source>Spur auf Aufnahme stellen</source>
        <translation>Arm track for recording</translation>
    </message>
    <message>
        <source>Spur auf Wiedergabe stellen</source>
        <translation>Set track to playback</translation>
    </message>
    <message>
        <source>Spur Aufnahmekanal setzen</source>
        <translation>Set track input channel</translation>
    </message>
    <message>
        <source>Spur Ausgabekanal setzen</source>
        <translation>Set track output channel</translation>
    </message>
    <message>
        <source>Spur löschen</source>
        <translation>Delete track</translation>
    </message>
    <message>
        <source>Spur duplizieren</source>
        <translation>Duplicate track</translation>
    </message>
    <message>
        <source>Spur einfügen</source>
        <translation>Insert track</translation>
    </message>
    <message>
        <source>Verstärkung ändern</source>
        <translation>Change gain</translation>
    </message>
    <message>
        <source>Panorama ändern</source>
        <translation>Change pan</translation>
    </message>
    <message>
        <source>Tonkopf</source>
        <translation>Playhead</translation>
    </message>
    <message>
        <source>Restzeit</source>
        <translation>Remaining</translation>
    </message>
    <message>
        <source>OTon-Zeit</source>
        <translation>O-Tone time</translation>
    </message>
    <message>
        <source>OTon-Restzeit</source>
        <translation>O-Tone remaining</translation>
    </message>
    <message>
        <source>Auswahl</source>
        <translation>Selection</translation>
    </message>
    <message>
        <source>Clips ausschneiden</source>
        <translation>Cut clips</translation>
    </message>
    <message>
        <source>Clips einfügen</source>
        <translation>Paste clips</translation>
    </message>
    <message>
        <source>Clip importieren</source>
        <translation>Import clip</translation>
    </message>
    <message>
        <source>Marker setzen</source>
        <translation>Set marker</translation>
    </message>
    <message>
        <source>Einfügen</source>
        <translation>Paste</translation>
    </message>
    <message>
        <source>neue Spur einfügen</source>
        <translation>Insert new track</translation>
    </message>
    <message>
        <source>Clips </source>
        <translation>Clips: </translation>
    </message>
    <message>
        <source>Clip </source>
        <translation>Clip: </translation>
    </message>
    <message>
        <source>editieren</source>
        <translation>edit</translation>
    </message>
    <message>
        <source>Eigenschaften</source>
        <translation>Properties</translation>
    </message>
    <message>
        <source>löschen</source>
        <translation>delete</translation>
    </message>
    <message>
        <source>in das Clipboard verschieben</source>
        <translation>move to the clipboard</translation>
    </message>
    <message>
        <source>in das Clipboard kopieren</source>
        <translation>copy to the clipboard</translation>
    </message>
    <message>
        <source>auf nächste Spur duplizieren</source>
        <translation>duplicate onto the next track</translation>
    </message>
    <message>
        <source>auf gleicher Spur duplizieren</source>
        <translation>duplicate on the same track</translation>
    </message>
    <message>
        <source>am Tonkopf zerschneiden</source>
        <translation>split at the play head</translation>
    </message>
    <message>
        <source>einfrieren</source>
        <translation>freeze</translation>
    </message>
    <message>
        <source>auftauen</source>
        <translation>thaw</translation>
    </message>
    <message>
        <source>stumm schalten</source>
        <translation>mute</translation>
    </message>
    <message>
        <source>anschalten</source>
        <translation>unmute</translation>
    </message>
    <message>
        <source>auf Standard Ein-/Ausblende setzen</source>
        <translation>set to the standard fade in/out</translation>
    </message>
    <message>
        <source>als Duck-Info verwenden</source>
        <translation>use as duck info</translation>
    </message>
    <message>
        <source>nicht als Duck-Info verwenden</source>
        <translation>do not use as duck info</translation>
    </message>
    <message>
        <source>Duckinfo nicht mehr editieren</source>
        <translation>Stop editing duck info</translation>
    </message>
    <message>
        <source>Duckinfo editieren</source>
        <translation>Edit duck info</translation>
    </message>
    <message>
        <source>normalisieren</source>
        <translation>normalise</translation>
    </message>
    <message>
        <source>zum Mischer hinzufügen</source>
        <translation>add to the mixer</translation>
    </message>
    <message>
        <source>Clip-Mixer öffnen</source>
        <translation>Open clip mixer</translation>
    </message>
    <message>
        <source>in Take zusammenführen</source>
        <translation>merge into a take</translation>
    </message>
    <message>
        <source>in Datei exportieren</source>
        <translation>export to a file</translation>
    </message>
    <message>
        <source>in Datenbank exportieren</source>
        <translation>export to the database</translation>
    </message>
    <message>
        <source>Zeitbereich ausschneiden</source>
        <translation>Cut time range</translation>
    </message>
    <message>
        <source>Zeitbereich kopieren</source>
        <translation>Copy time range</translation>
    </message>
    <message>
        <source>Zeitbereich in DB exportieren</source>
        <translation>Export time range to the DB</translation>
    </message>
    <message>
        <source>Zeitbereich in Datei exportieren</source>
        <translation>Export time range to a file</translation>
    </message>
    <message>
        <source>Zeitbereich in Take zusammenführen</source>
        <translation>Merge time range into a take</translation>
    </message>
    <message>
        <source>Selektion aufheben</source>
        <translation>Clear selection</translation>
    </message>
    <message>
        <source>Soll der Clip</source>
        <translation>Should the clip</translation>
    </message>
    <message>
        <source>Sollen die %1 Clips</source>
        <translation>Should the %1 clips</translation>
    </message>
    <message>
        <source> aus dem Arrangement </source>
        <translation> from the arrangement </translation>
    </message>
    <message>
        <source>und dem Clipboard </source>
        <translation>and the clipboard </translation>
    </message>
    <message>
        <source>gelöscht werden?</source>
        <translation>be deleted?</translation>
    </message>
    <message>
        <source>Clips löschen</source>
        <translation>Delete clips</translation>
    </message>
    <message>
        <source>Ja</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>Nein</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Clips ins Clipboard verschieben</source>
        <translation>Move clips to the clipboard</translation>
    </message>
    <message>
        <source>Standard Ein-/Ausblende setzen</source>
        <translation>Set standard fade in/out</translation>
    </message>
    <message>
        <source>Erst linke, dann rechte Maustaste</source>
        <translation>First left, then right mouse button</translation>
    </message>
    <message>
        <source>Linke Maustaste</source>
        <translation>Left mouse button</translation>
    </message>
    <message>
        <source>Zeitanpassung von %1 min auf</source>
        <translation>Adjust time from %1 min to</translation>
    </message>
    <message>
        <source>Bereich ausschneiden</source>
        <translation>Cut range</translation>
    </message>
    <message>
        <source>Alle Spuren Solo zurücknehmen</source>
        <translation>Unsolo all tracks</translation>
    </message>
    <message>
        <source>Alle Spuren anschalten</source>
        <translation>Unmute all tracks</translation>
    </message>
    <message>
        <source>Alle Spurenaufnahmen ausschalten</source>
        <translation>Disarm all tracks</translation>
    </message>
    <message>
        <source>Alles ab Tonkopf abspielen</source>
        <translation>Play everything from the play head</translation>
    </message>
    <message>
        <source>Zeitbereich wiederholt abspielen</source>
        <translation>Play the time range in a loop</translation>
    </message>
    <message>
        <source>Zeitbereich beim Abspielen überspringen</source>
        <translation>Skip the time range when playing</translation>
    </message>
</context>
<context>
    <name>MTBox</name>
    <message>
        <source>Verkleinern</source>
        <translation>Restore</translation>
    </message>
    <message>
        <source>Maximieren</source>
        <translation>Maximise</translation>
    </message>
    <message>
        <source>Cutter schliessen</source>
        <translation>Close cutter</translation>
    </message>
    <message>
        <source>Zwei Cutter anzeigen</source>
        <translation>Show two cutters</translation>
    </message>
</context>
<context>
    <name>MTBoxBase</name>
    <message>
        <source>MultiTrack</source>
        <translation>MultiTrack</translation>
    </message>
    <message>
        <source>R</source>
        <translation>R</translation>
    </message>
    <message>
        <source>Alle Spuraufnahmen ausschalten</source>
        <translation>Switch off recording on all tracks</translation>
    </message>
    <message>
        <source>M</source>
        <translation>M</translation>
    </message>
    <message>
        <source>Alle Spuren nicht mehr stummschalten</source>
        <translation>Unmute all tracks</translation>
    </message>
    <message>
        <source>S</source>
        <translation>S</translation>
    </message>
    <message>
        <source>Alle Spuren Solo ausschalten</source>
        <translation>Switch off solo on all tracks</translation>
    </message>
    <message>
        <source>Rechte Maustaste für Kontextmenü und zum  Selektieren eines Bereichs. Linke Maustaste zum Rollen.</source>
        <translation>Right mouse button for the context menu and to select a range. Left mouse button to scroll.</translation>
    </message>
    <message>
        <source>Maximieren</source>
        <translation>Maximise</translation>
    </message>
    <message>
        <source>Spurenaufnahme anschalten</source>
        <translation>Switch on track recording</translation>
    </message>
    <message>
        <source>O-Ton-Modus aktivieren</source>
        <translation>Activate O-Ton mode</translation>
    </message>
    <message>
        <source>Aufnahmedialog öffnen</source>
        <translation>Open the recording dialog</translation>
    </message>
    <message>
        <source>Wiedergabelautstärke</source>
        <translation>Playback volume</translation>
    </message>
    <message>
        <source>-96dB</source>
        <translation>-96dB</translation>
    </message>
    <message>
        <source>Maximalpegel zurücksetzen</source>
        <translation>Reset peak level</translation>
    </message>
    <message>
        <source>Tonkopf</source>
        <translation>Playhead</translation>
    </message>
    <message>
        <source>Auswahl</source>
        <translation>Selection</translation>
    </message>
    <message>
        <source>Gesamtlänge</source>
        <translation>Total length</translation>
    </message>
    <message>
        <source>Abspielgeschwindigkeit (Rechts-Klick zum Zurücksetzen auf Standardeinstellung)</source>
        <translation>Playback speed (right-click to reset to the default)</translation>
    </message>
    <message>
        <source>Abspielgeschwindigkeit</source>
        <translation>Playback speed</translation>
    </message>
    <message>
        <source>%</source>
        <translation>%</translation>
    </message>
    <message>
        <source>T</source>
        <translation>T</translation>
    </message>
    <message>
        <source>Takes anzeigen</source>
        <translation>Show takes</translation>
    </message>
    <message>
        <source>C</source>
        <translation>C</translation>
    </message>
    <message>
        <source>Clips anzeigen</source>
        <translation>Show clips</translation>
    </message>
    <message>
        <source>A</source>
        <translation>A</translation>
    </message>
    <message>
        <source>Clips im Arrangement anzeigen</source>
        <translation>Show clips in the arrangement</translation>
    </message>
    <message>
        <source>Filter für die Clipliste eingeben</source>
        <translation>Enter a filter for the clip list</translation>
    </message>
    <message>
        <source>Filtertext zurücksetzen</source>
        <translation>Reset the filter text</translation>
    </message>
    <message>
        <source>123</source>
        <translation>123</translation>
    </message>
    <message>
        <source>Clips nach Erstellungsdatum sortieren</source>
        <translation>Sort clips by creation date</translation>
    </message>
    <message>
        <source>ABC</source>
        <translation>ABC</translation>
    </message>
    <message>
        <source>Clips nach Name sortieren</source>
        <translation>Sort clips by name</translation>
    </message>
    <message>
        <source>2:17</source>
        <translation>2:17</translation>
    </message>
    <message>
        <source>Clips nach Länge sortieren</source>
        <translation>Sort clips by length</translation>
    </message>
</context>
<context>
    <name>MTBoxControl</name>
    <message>
        <source>Marker löschen</source>
        <translation>Delete marker</translation>
    </message>
    <message>
        <source>Marker Beschreibung ändern</source>
        <translation>Change marker description</translation>
    </message>
    <message>
        <source>Marker MIDI Ereignis ändern</source>
        <translation>Change marker MIDI event</translation>
    </message>
    <message>
        <source>Marker Position ändern</source>
        <translation>Change marker position</translation>
    </message>
</context>
<context>
    <name>MTCDRDialog</name>
    <message>
        <source>Audio CD erstellen</source>
        <translation>Create audio CD</translation>
    </message>
    <message>
        <source>Index</source>
        <translation>Index</translation>
    </message>
    <message>
        <source>Länge Titel</source>
        <translation>Title length</translation>
    </message>
    <message>
        <source>Länge Total</source>
        <translation>Total length</translation>
    </message>
    <message>
        <source>Liste der CD-Spuren</source>
        <translation>List of CD tracks</translation>
    </message>
    <message>
        <source>Spur</source>
        <translation>Track</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Ende</source>
        <translation>End</translation>
    </message>
    <message>
        <source>Länge</source>
        <translation>Length</translation>
    </message>
    <message>
        <source>Titel</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>Alle setzen</source>
        <translation>Set all</translation>
    </message>
    <message>
        <source>Neue CD-Spuren um selektierte Clips erzeugen.</source>
        <translation>Create new CD tracks around the selected clips.</translation>
    </message>
    <message>
        <source>Start setzen</source>
        <translation>Set start</translation>
    </message>
    <message>
        <source>Start der aktuellen CD-Spur setzen oder neue Spur erstellen</source>
        <translation>Set the start of the current CD track or create a new track</translation>
    </message>
    <message>
        <source>Ende setzen</source>
        <translation>Set end</translation>
    </message>
    <message>
        <source>Ende der aktuellen CD-Spur setzen</source>
        <translation>Set the end of the current CD track</translation>
    </message>
    <message>
        <source>Neue Spur</source>
        <translation>New track</translation>
    </message>
    <message>
        <source>Ende der vorhergehenden CD-Spur und Anfang einer neuen CD-Spur setzen</source>
        <translation>Set the end of the previous CD track and the start of a new CD track</translation>
    </message>
    <message>
        <source>Abspielen</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>CD-Spur abspielen</source>
        <translation>Play CD track</translation>
    </message>
    <message>
        <source>Nächste CD-Spur markieren</source>
        <translation>Mark next CD track</translation>
    </message>
    <message>
        <source>Vorherige CD-Spur markieren</source>
        <translation>Mark previous CD track</translation>
    </message>
    <message>
        <source>Entfernen</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>CD-Spur löschen</source>
        <translation>Delete CD track</translation>
    </message>
    <message>
        <source>Ausgabe</source>
        <translation>Output</translation>
    </message>
    <message>
        <source>Effekte einrechnen</source>
        <translation>Apply effects</translation>
    </message>
    <message>
        <source>Audioeffekte einrechnen. Achtung! Dies kann die Längen der Spuren verändern und das Brennen mit 0-Pausen beeinträchtigen.</source>
        <translation>Apply audio effects. Caution! This can change the lengths of the tracks and impair burning with zero pauses.</translation>
    </message>
    <message>
        <source>Format der Audiodateien für Daten-CD&apos;s und Export.</source>
        <translation>Format of the audio files for data CDs and export.</translation>
    </message>
    <message>
        <source>Bitrate pro Kanal für Mp3 oder Mp2 Dateien</source>
        <translation>Bit rate per channel for MP3 or MP2 files</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>Bitrate</source>
        <translation>Bit rate</translation>
    </message>
    <message>
        <source>Auswahl des CD-Brenners</source>
        <translation>Choice of the CD recorder</translation>
    </message>
    <message>
        <source>maximale Schreibgeschwindigkeit</source>
        <translation>maximum write speed</translation>
    </message>
    <message>
        <source>Ersteller bzw. Interpret (wird als CD-Text mit auf die CD geschrieben)</source>
        <translation>Creator or performer (written to the CD as CD-TEXT)</translation>
    </message>
    <message>
        <source>Pausen zwischen den Spuren</source>
        <translation>Pauses between the tracks</translation>
    </message>
    <message>
        <source>Titel der CD</source>
        <translation>Title of the CD</translation>
    </message>
    <message>
        <source>Ersteller</source>
        <translation>Creator</translation>
    </message>
    <message>
        <source>Pausen</source>
        <translation>Pauses</translation>
    </message>
    <message>
        <source>Rekorder</source>
        <translation>Recorder</translation>
    </message>
    <message>
        <source>Geschw.</source>
        <translation>Speed</translation>
    </message>
    <message>
        <source>Ausgabeverzeichnis für Dateiexport</source>
        <translation>Output folder for the file export</translation>
    </message>
    <message>
        <source>Ausgabeverzeichnis auswählen</source>
        <translation>Choose output folder</translation>
    </message>
    <message>
        <source>Verzeichnis</source>
        <translation>Folder</translation>
    </message>
    <message>
        <source>Logbuch anzeigen</source>
        <translation>Show log</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Brennvorgang abbrechen</source>
        <translation>Cancel burning</translation>
    </message>
    <message>
        <source>CD brennen</source>
        <translation>Burn CD</translation>
    </message>
    <message>
        <source>CD erstellen oder CD-Spuren exportieren</source>
        <translation>Create a CD or export the CD tracks</translation>
    </message>
    <message>
        <source>Stoppen</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Keine CD-Brenner gefunden.</source>
        <translation>No CD recorders found.</translation>
    </message>
    <message>
        <source>Exportieren</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>Brennen</source>
        <translation>Burn</translation>
    </message>
    <message>
        <source>maximum</source>
        <translation>maximum</translation>
    </message>
    <message>
        <source>Kein Medium im Laufwerk.</source>
        <translation>No medium in the drive.</translation>
    </message>
    <message>
        <source>Ein beschreibbares Medium wurde gefunden.</source>
        <translation>A writable medium was found.</translation>
    </message>
    <message>
        <source>Das Medium ist nicht beschreibbar.</source>
        <translation>The medium is not writable.</translation>
    </message>
    <message>
        <source>Export wird gestartet</source>
        <translation>Starting the export</translation>
    </message>
    <message>
        <source>Brennvorgang wird gestartet</source>
        <translation>Starting to burn</translation>
    </message>
    <message>
        <source>Eine Audio-CD kann höchstens 99 Spuren enthalten.</source>
        <translation>An audio CD can hold at most 99 tracks.</translation>
    </message>
    <message>
        <source>CD Brennen</source>
        <translation>Burn CD</translation>
    </message>
    <message>
        <source>Abbruch durch Benutzer.</source>
        <translation>Cancelled by the user.</translation>
    </message>
    <message>
        <source>Mischen durch Benutzer abgebrochen.</source>
        <translation>Mixing cancelled by the user.</translation>
    </message>
    <message>
        <source>Mischen der Spuren fehlgeschlagen.</source>
        <translation>Mixing the tracks failed.</translation>
    </message>
    <message>
        <source>
Bitte legen Sie ein leeres Medium in den Rekorder.</source>
        <translation>
Please insert a blank medium into the recorder.</translation>
    </message>
    <message>
        <source>&amp;Neu versuchen</source>
        <translation>&amp;Retry</translation>
    </message>
    <message>
        <source>&amp;Abbrechen</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>Das Brennen der CD ist fehlgeschlagen.
Bitte beheben Sie den Fehler (siehe Reportfenster).</source>
        <translation>Burning the CD failed.
Please fix the error (see the report window).</translation>
    </message>
    <message>
        <source>Verzeichnis %1 kann nicht angelegt werden.</source>
        <translation>The folder %1 cannot be created.</translation>
    </message>
    <message>
        <source>Mische Spur %1</source>
        <translation>Mixing track %1</translation>
    </message>
    <message>
        <source>Track %1 ( %2, %3) ist nicht auf CDR Frames ausgerichtet </source>
        <translation>Track %1 ( %2, %3) is not aligned to CDR frames </translation>
    </message>
    <message>
        <source>Preparation failed.</source>
        <translation>Preparation failed.</translation>
    </message>
    <message>
        <source>Imagedatei auswählen</source>
        <translation>Choose image file</translation>
    </message>
    <message>
        <source>ISO Dateien (*.iso);;Alle Dateien (*)</source>
        <translation>ISO files (*.iso);;All files (*)</translation>
    </message>
    <message>
        <source>Brennvorgang erfolgreich abgeschlossen</source>
        <translation>Burning completed successfully</translation>
    </message>
    <message>
        <source>Brennvorgang fehlgeschlagen:</source>
        <translation>Burning failed:</translation>
    </message>
    <message>
        <source>Unbekannter Fehler.</source>
        <translation>Unknown error.</translation>
    </message>
    <message>
        <source>Aktuelle Schreibgeschwindigkeit: %1x</source>
        <translation>Current write speed: %1x</translation>
    </message>
    <message>
        <source>Erzeuge Dateisystem...</source>
        <translation>Creating file system...</translation>
    </message>
    <message>
        <source>Der Take &quot;%1&quot; hat einen Maximalpegel von %2 dB
und wurde daher geclippt.</source>
        <translation>The take &quot;%1&quot; has a peak level of %2 dB
and was therefore clipped.</translation>
    </message>
    <message>
        <source>Take speichern</source>
        <translation>Save take</translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>Der Rekorder unterstützt das Brennen von Audio-CDs
ohne Pausen nicht. Möchten Sie die CD mit Pausen brennen?</source>
        <translation>The recorder cannot burn audio CDs
without pauses. Do you want to burn the CD with pauses?</translation>
    </message>
    <message>
        <source>&amp;Ja</source>
        <translation>&amp;Yes</translation>
    </message>
    <message>
        <source>Audio-CD</source>
        <translation>Audio CD</translation>
    </message>
    <message>
        <source>Eine Audio-CD erstellen</source>
        <translation>Create an audio CD</translation>
    </message>
    <message>
        <source>Daten-CD</source>
        <translation>Data CD</translation>
    </message>
    <message>
        <source>Eine Daten-CD erstellen</source>
        <translation>Create a data CD</translation>
    </message>
    <message>
        <source>Festplatte</source>
        <translation>Hard disk</translation>
    </message>
    <message>
        <source>Alle CD-Spuren als Audiodateien exportieren</source>
        <translation>Export all CD tracks as audio files</translation>
    </message>
    <message>
        <source>Image-Datei</source>
        <translation>Image file</translation>
    </message>
</context>
<context>
    <name>MTClipBoardControl</name>
    <message>
        <source>Datei kopieren...</source>
        <translation>Copying file...</translation>
    </message>
    <message>
        <source>Datei importieren...</source>
        <translation>Importing file...</translation>
    </message>
    <message>
        <source>Clip aus Datei importieren</source>
        <translation>Import clip from file</translation>
    </message>
    <message>
        <source>Clip hinzufügen</source>
        <translation>Add clip</translation>
    </message>
    <message>
        <source>Externes Audio kopieren</source>
        <translation>Copy external audio</translation>
    </message>
    <message>
        <source>Sollen die vom Clip verwendeten Audiodateien in das Projektverzeichnis
kopiert oder der Clip in das Projektverzeichnis zusammengeführt werden?</source>
        <translation>Should the audio files used by the clip be copied into the project directory,
or should the clip be merged into the project directory?</translation>
    </message>
    <message>
        <source>Audiodateien kopieren</source>
        <translation>Copy audio files</translation>
    </message>
    <message>
        <source>Clip zusammenführen</source>
        <translation>Merge clip</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Audiodatei kopieren</source>
        <translation>Copy audio file</translation>
    </message>
    <message>
        <source>Die Datei %1 kann nicht nach %2 kopiert werden.</source>
        <translation>The file %1 cannot be copied to %2.</translation>
    </message>
    <message>
        <source>Die Datei %1 kann nicht
durch %2 ersetzt werden.</source>
        <translation>The file %1 cannot
be replaced by %2.</translation>
    </message>
    <message>
        <source>Audiodatei ersetzen</source>
        <translation>Replace audio file</translation>
    </message>
    <message>
        <source>Clipboard aus Projektverzeichnis aktualisieren</source>
        <translation>Update clipboard from project directory</translation>
    </message>
    <message>
        <source>Antwort für alle weiteren Takes übernehmen</source>
        <translation>Apply the answer to all further takes</translation>
    </message>
    <message>
        <source>Antwort für alle weiteren Clips übernehmen</source>
        <translation>Apply the answer to all further clips</translation>
    </message>
    <message>
        <source>Take löschen</source>
        <translation>Delete take</translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>Arrangement</source>
        <translation>arrangement</translation>
    </message>
    <message>
        <source>Clipboard</source>
        <translation>clipboard</translation>
    </message>
    <message>
        <source>Clip löschen</source>
        <translation>Delete clip</translation>
    </message>
    <message>
        <source>Soll der Clip &quot;%1&quot; aus dem %2 gelöscht werden?</source>
        <translation>Should the clip &quot;%1&quot; be deleted from the %2?</translation>
    </message>
    <message>
        <source>&amp;Ja</source>
        <translation>&amp;Yes</translation>
    </message>
    <message>
        <source>&amp;Nein</source>
        <translation>&amp;No</translation>
    </message>
    <message>
        <source>
Achtung: danach ist ein Undo bisheriger Operationen nicht mehr möglich!</source>
        <translation>
Note: afterwards earlier operations can no longer be undone!</translation>
    </message>
    <message>
        <source>Die Audiodatei des Takes wird</source>
        <translation>The audio file of the take is</translation>
    </message>
    <message>
        <source>Audiodateien des Takes werden </source>
        <translation>Audio files of the take are </translation>
    </message>
    <message>
        <source>die darin verwendete Audiodatei</source>
        <translation>the audio file it uses</translation>
    </message>
    <message>
        <source>alle darin verwendeten Audiodateien</source>
        <translation>all audio files it uses</translation>
    </message>
    <message>
        <source>Soll der Take %1 und 
%2 im Projektverzeichnis gelöscht werden?</source>
        <translation>Should the take %1 and 
%2 be deleted in the project directory?</translation>
    </message>
    <message>
        <source>%3 noch von %2 Clips im Clipboard verwendet.
Der Take %1 kann nur gelöscht werden, wenn auch diese Clips gelöscht werden.</source>
        <translation>%3 still used by %2 clips in the clipboard.
The take %1 can only be deleted if these clips are deleted too.</translation>
    </message>
    <message>
        <source>&amp;Clips löschen</source>
        <translation>&amp;Delete clips</translation>
    </message>
    <message>
        <source>&amp;Abbruch</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>%3 noch von %2 Clips im Arrangement verwendet.
Der Take %1 kann daher nicht gelöscht werden.</source>
        <translation>%3 still used by %2 clips in the arrangement.
The take %1 therefore cannot be deleted.</translation>
    </message>
    <message>
        <source>&amp;Clips selektieren</source>
        <translation>&amp;Select clips</translation>
    </message>
    <message>
        <source>%4 noch von %2 Clips im Arrangement und %3 Clips im Clipboard verwendet.
Der Take %1 kann daher nicht gelöscht werden.</source>
        <translation>%4 still used by %2 clips in the arrangement and %3 clips in the clipboard.
The take %1 therefore cannot be deleted.</translation>
    </message>
    <message>
        <source>&amp;Clips im Arrangement selektieren</source>
        <translation>&amp;Select clips in the arrangement</translation>
    </message>
    <message>
        <source>&amp;Clips aus Clipboard löschen</source>
        <translation>&amp;Delete clips from the clipboard</translation>
    </message>
    <message>
        <source>Die Audiodatei %1 kann nicht gelöscht werden!</source>
        <translation>The audio file %1 cannot be deleted!</translation>
    </message>
    <message>
        <source>Die Hilfsdatei %1 kann nicht gelöscht werden!</source>
        <translation>The auxiliary file %1 cannot be deleted!</translation>
    </message>
    <message>
        <source>Clip Eigenschaften</source>
        <translation>Clip properties</translation>
    </message>
    <message>
        <source>Clip%0 löschen</source>
        <translation>Delete clip%0</translation>
    </message>
    <message>
        <source>Clip%0 im Arrangement selektieren</source>
        <translation>Select clip%0 in the arrangement</translation>
    </message>
    <message>
        <source>Audiodateien in das Projektverzeichnis kopieren</source>
        <translation>Copy audio files into the project directory</translation>
    </message>
    <message>
        <source>Clip%0 in das Projektverzeichnis zusammenführen</source>
        <translation>Merge clip%0 into the project directory</translation>
    </message>
    <message>
        <source>Clip in die Datenbank exportieren</source>
        <translation>Export clip to the database</translation>
    </message>
    <message>
        <source>Fehler beim Importieren der Datei %1.</source>
        <translation>Error importing the file %1.</translation>
    </message>
    <message>
        <source>Die Datei ist zu lang: ein Clip fasst bei %1 Hz höchstens %2 Stunden.</source>
        <translation>The file is too long: at %1 Hz a clip holds at most %2 hours.</translation>
    </message>
</context>
<context>
    <name>MTClipEdit</name>
    <message>
        <source>kein Clip ausgewählt</source>
        <translation>no clip selected</translation>
    </message>
    <message>
        <source>Panoramaknoten verschieben</source>
        <translation>Move pan nodes</translation>
    </message>
    <message>
        <source>Lautstärkeknoten verschieben</source>
        <translation>Move volume nodes</translation>
    </message>
    <message>
        <source>Panoramaknoten anlegen</source>
        <translation>Create pan node</translation>
    </message>
    <message>
        <source>Lautstärkeknoten anlegen</source>
        <translation>Create volume node</translation>
    </message>
    <message>
        <source>Regionstart trimmen</source>
        <translation>Trim region start</translation>
    </message>
    <message>
        <source>Regionende trimmen</source>
        <translation>Trim region end</translation>
    </message>
    <message>
        <source>Kreuzblendenanfang ändern</source>
        <translation>Change crossfade start</translation>
    </message>
    <message>
        <source>Kreuzblendenende ändern</source>
        <translation>Change crossfade end</translation>
    </message>
    <message>
        <source>Kreuzblendenversatz ändern</source>
        <translation>Change crossfade offset</translation>
    </message>
    <message>
        <source>Einblende Länge ändern</source>
        <translation>Change fade-in length</translation>
    </message>
    <message>
        <source>Ausblende Länge ändern</source>
        <translation>Change fade-out length</translation>
    </message>
    <message>
        <source>Einblende Kurvenform ändern</source>
        <translation>Change fade-in curve</translation>
    </message>
    <message>
        <source>Ausblende Kurvenform ändern</source>
        <translation>Change fade-out curve</translation>
    </message>
    <message>
        <source>TextMarker verschieben</source>
        <translation>Move text marker</translation>
    </message>
    <message>
        <source>Ausschnitt verschieben</source>
        <translation>Move section</translation>
    </message>
</context>
<context>
    <name>MTClipEditControl</name>
    <message>
        <source>Cutter1 Insert </source>
        <translation>Cutter1 Insert </translation>
    </message>
    <message>
        <source>Cutter2 Insert </source>
        <translation>Cutter2 Insert </translation>
    </message>
    <message>
        <source>Erst linke, dann rechte Maustaste</source>
        <translation>First left, then right mouse button</translation>
    </message>
    <message>
        <source>Linke Maustaste</source>
        <translation>Left mouse button</translation>
    </message>
    <message>
        <source>Panoramaknoten einfügen</source>
        <translation>Insert pan node</translation>
    </message>
    <message>
        <source>Panoramaknoten verschieben</source>
        <translation>Move pan nodes</translation>
    </message>
    <message>
        <source>Panoramaknoten-Typ ändern</source>
        <translation>Change pan node type</translation>
    </message>
    <message>
        <source>Panoramaknoten löschen</source>
        <translation>Delete pan nodes</translation>
    </message>
    <message>
        <source>Panoramaeinstellungen entfernen</source>
        <translation>Remove pan settings</translation>
    </message>
    <message>
        <source>Schnitt aufheben</source>
        <translation>Undo cut</translation>
    </message>
    <message>
        <source>Region markieren</source>
        <translation>Mark region</translation>
    </message>
    <message>
        <source>Marker editieren</source>
        <translation>Edit marker</translation>
    </message>
    <message>
        <source>Clip Eigenschaften</source>
        <translation>Clip properties</translation>
    </message>
    <message>
        <source>Linear</source>
        <translation>Linear</translation>
    </message>
    <message>
        <source>Logarithmic</source>
        <translation>Logarithmic</translation>
    </message>
    <message>
        <source>Cosine</source>
        <translation>Cosine</translation>
    </message>
    <message>
        <source>&amp;Auf Mittelstellung zurücksetzen</source>
        <translation>&amp;Reset to centre</translation>
    </message>
    <message>
        <source>&amp;Auf 0dB zurücksetzen</source>
        <translation>&amp;Reset to 0dB</translation>
    </message>
    <message>
        <source>&amp;Entfernen</source>
        <translation>&amp;Remove</translation>
    </message>
    <message>
        <source>Kreuzblende</source>
        <translation>Crossfade</translation>
    </message>
    <message>
        <source>Kreuzblendenvorlage speichern</source>
        <translation>Save crossfade template</translation>
    </message>
    <message>
        <source>Kreuzblendenvorlage laden</source>
        <translation>Load crossfade template</translation>
    </message>
    <message>
        <source>Ein-/Ausblendkurve</source>
        <translation>Fade curve</translation>
    </message>
    <message>
        <source>%1-Vorlage speichern</source>
        <translation>Save %1 template</translation>
    </message>
    <message>
        <source>%1-Vorlage laden</source>
        <translation>Load %1 template</translation>
    </message>
    <message>
        <source>%1 setzen</source>
        <translation>Set %1</translation>
    </message>
    <message>
        <source>Zeitanpassung von %1 min auf</source>
        <translation>Adjust time from %1 min to</translation>
    </message>
    <message>
        <source>Clipverstärkung ändern</source>
        <translation>Change clip gain</translation>
    </message>
    <message>
        <source>Clippanorama ändern</source>
        <translation>Change clip pan</translation>
    </message>
    <message>
        <source>Alles ab Tonkopf abspielen</source>
        <translation>Play everything from the play head</translation>
    </message>
    <message>
        <source>Zeitbereich wiederholt abspielen</source>
        <translation>Play the time range in a loop</translation>
    </message>
    <message>
        <source>Zeitbereich beim Abspielen überspringen</source>
        <translation>Skip the time range when playing</translation>
    </message>
    <message>
        <source>Ausschnitt verschieben</source>
        <translation>Move section</translation>
    </message>
    <message>
        <source>Einblendkurve strecken</source>
        <translation>Stretch fade-in curve</translation>
    </message>
    <message>
        <source>Ausblendkurve strecken</source>
        <translation>Stretch fade-out curve</translation>
    </message>
    <message>
        <source>Auswahl stummschalten</source>
        <translation>Mute selection</translation>
    </message>
</context>
<context>
    <name>MTDoc</name>
    <message>
        <source>Die Sicherungskopie der Projektdatei &quot;%0&quot; ist nicht lesbar und wurde als &quot;%1&quot; aufbewahrt. Es wird die gespeicherte Projektdatei gelesen.
</source>
        <translation>The backup copy of the project file &quot;%0&quot; cannot be read and was kept as &quot;%1&quot;. The saved project file is read instead.
</translation>
    </message>
    <message>
        <source>Die Projektdatei in &quot;%0&quot; ist nicht lesbar; Abtastrate, CD-Titel und Ansichten wurden auf ihre Vorgaben gesetzt.
</source>
        <translation>The project file in &quot;%0&quot; cannot be read; sample rate, CD titles and views were set to their defaults.
</translation>
    </message>
    <message>
        <source>an ihrer Stelle steht ein Verzeichnis</source>
        <translation>a folder stands in its place</translation>
    </message>
    <message>
        <source>sie ist keine gewöhnliche Datei</source>
        <translation>it is no regular file</translation>
    </message>
    <message>
        <source>sie enthält kein Arrangement</source>
        <translation>it holds no arrangement</translation>
    </message>
    <message>
        <source>sie enthält kein Clipboard</source>
        <translation>it holds no clipboard</translation>
    </message>
    <message>
        <source>Das Arrangement &quot;%0&quot; kann nicht gelesen werden (%1). An seiner Stelle zeigt das Projekt ein leeres Arrangement. Die Datei wird beim Speichern nicht überschrieben und beim nächsten Öffnen wieder gelesen.
</source>
        <translation>The arrangement &quot;%0&quot; cannot be read (%1). The project shows an empty arrangement in its place. The file is not overwritten when the project is saved and is read again at the next opening.
</translation>
    </message>
    <message>
        <source>Das Clipboard &quot;%0&quot; kann nicht gelesen werden (%1). An seiner Stelle zeigt das Projekt ein leeres Clipboard. Die Datei wird beim Speichern nicht überschrieben und beim nächsten Öffnen wieder gelesen.
</source>
        <translation>The clipboard &quot;%0&quot; cannot be read (%1). The project shows an empty clipboard in its place. The file is not overwritten when the project is saved and is read again at the next opening.
</translation>
    </message>
    <message>
        <source>keine Berechtigung zum Lesen</source>
        <translation>no permission to read it</translation>
    </message>
    <message>
        <source>ein Verweis, der im Kreis führt</source>
        <translation>a link that leads in a circle</translation>
    </message>
    <message>
        <source>ein Verweis, der ins Leere führt</source>
        <translation>a link that leads nowhere</translation>
    </message>
    <message>
        <source>ein Lesefehler des Datenträgers</source>
        <translation>a read error of the disk</translation>
    </message>
    <message>
        <source>die Freigabe ist nicht erreichbar</source>
        <translation>the share cannot be reached</translation>
    </message>
</context>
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
    <name>MTMarkerDialog</name>
    <message>
        <source>Marker</source>
        <translation>Marker</translation>
    </message>
    <message>
        <source>MIDI-Ereignisse</source>
        <translation>MIDI events</translation>
    </message>
    <message>
        <source>Note Off</source>
        <translation>Note Off</translation>
    </message>
    <message>
        <source>Note On</source>
        <translation>Note On</translation>
    </message>
    <message>
        <source>Key Pressure</source>
        <translation>Key Pressure</translation>
    </message>
    <message>
        <source>Control Change</source>
        <translation>Control Change</translation>
    </message>
    <message>
        <source>Program Change</source>
        <translation>Program Change</translation>
    </message>
    <message>
        <source>Channel Pressure</source>
        <translation>Channel Pressure</translation>
    </message>
    <message>
        <source>Pitch Wheel</source>
        <translation>Pitch Wheel</translation>
    </message>
    <message>
        <source>Song Position</source>
        <translation>Song Position</translation>
    </message>
    <message>
        <source>Song Select</source>
        <translation>Song Select</translation>
    </message>
    <message>
        <source>Tune Request</source>
        <translation>Tune Request</translation>
    </message>
    <message>
        <source>Timing Clock</source>
        <translation>Timing Clock</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Continue</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>Beschreibung</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>Aktiv</source>
        <translation>Active</translation>
    </message>
    <message>
        <source>Ereignis</source>
        <translation>Event</translation>
    </message>
    <message>
        <source>Kanal</source>
        <translation>Channel</translation>
    </message>
    <message>
        <source>Wert 1</source>
        <translation>Value 1</translation>
    </message>
    <message>
        <source>Wert 2</source>
        <translation>Value 2</translation>
    </message>
    <message>
        <source>Löschen</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>MTMergeTools</name>
    <message>
        <source>Wählen Sie einen Datei-Namen für den neuen Take!</source>
        <translation>Choose a file name for the new take!</translation>
    </message>
</context>
<context>
    <name>MTSettings</name>
    <message>
        <source>neue Aufnahme</source>
        <translation>new recording</translation>
    </message>
    <message>
        <source>Report</source>
        <translation>Report</translation>
    </message>
    <message>
        <source>Neues Projekt/</source>
        <translation>New Project/</translation>
    </message>
</context>
<context>
    <name>ManageTemplatesDialog</name>
    <message>
        <source>Global</source>
        <translation>Global</translation>
    </message>
    <message>
        <source>Projekt</source>
        <translation>Project</translation>
    </message>
    <message>
        <source>Vorlagen verwalten</source>
        <translation>Manage templates</translation>
    </message>
    <message>
        <source>Umbenennen</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>Löschen</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>&amp;Schliessen</source>
        <translation>&amp;Close</translation>
    </message>
</context>
<context>
    <name>MergeFileDialog</name>
    <message>
        <source>Kanäle</source>
        <translation>Channels</translation>
    </message>
    <message>
        <source>Stereo</source>
        <translation>Stereo</translation>
    </message>
    <message>
        <source>Mono</source>
        <translation>Mono</translation>
    </message>
    <message>
        <source>Links</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>Rechts</source>
        <translation>Right</translation>
    </message>
    <message>
        <source>Effekte einrechnen</source>
        <translation>Include effects</translation>
    </message>
    <message>
        <source>Zeit von %1 anpassen auf</source>
        <translation>Adjust time of %1 to</translation>
    </message>
</context>
<context>
    <name>MergeTools</name>
    <message>
        <source>Take speichern</source>
        <translation>Save take</translation>
    </message>
    <message>
        <source>&amp;Abbruch</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>Die Auswahl enthält keine Clips.</source>
        <translation>The selection contains no clips.</translation>
    </message>
    <message>
        <source>Die Auswahl enthält nur stummgeschaltete Clips.</source>
        <translation>The selection contains only muted clips.</translation>
    </message>
    <message>
        <source>Die Auswahl enthält einen stummgeschalteten Clip.</source>
        <translation>The selection contains a muted clip.</translation>
    </message>
    <message>
        <source>Die Auswahl enthält %1 stummgeschaltete Clips.</source>
        <translation>The selection contains %1 muted clips.</translation>
    </message>
    <message>
        <source>&amp;Fortfahren</source>
        <translation>&amp;Continue</translation>
    </message>
    <message>
        <source>Wählen Sie einen Datei-Namen für den neuen Take!</source>
        <translation>Choose a file name for the new take!</translation>
    </message>
    <message>
        <source>&amp;Überschreiben</source>
        <translation>&amp;Overwrite</translation>
    </message>
    <message>
        <source>Der Take &quot;%1&quot; hat einen Maximalpegel von %2 dB
und wurde daher geclippt.</source>
        <translation>The take &quot;%1&quot; has a peak level of %2 dB
and was therefore clipped.</translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Datei verwerfen</source>
        <translation>&amp;Discard file</translation>
    </message>
    <message>
        <source>Der Take kann nicht in die Datei &quot;%1&quot; gespeichert werden.</source>
        <translation>The take cannot be saved into the file &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>Eine Datei &quot;%1&quot; existiert bereits.</source>
        <translation>A file &quot;%1&quot; already exists.</translation>
    </message>
    <message>
        <source>In Datenbank exportieren</source>
        <translation>Export to database</translation>
    </message>
    <message>
        <source>Keine Datenbank erreichbar: der Export in die Datenbank ist nicht möglich.</source>
        <translation>No database can be reached: exporting to the database is not possible.</translation>
    </message>
    <message>
        <source>Die Datenbank hat den Export nicht angenommen (Fehler %1).</source>
        <translation>The database did not accept the export (error %1).</translation>
    </message>
</context>
<context>
    <name>NewProjectDialog</name>
    <message>
        <source>Vaterverzeichnis für neues Projekt wählen</source>
        <translation>Choose the parent directory for the new project</translation>
    </message>
    <message>
        <source>Öffnen</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Auswählen</source>
        <translation>Select</translation>
    </message>
    <message>
        <source>Neues Projekt</source>
        <translation>New Project</translation>
    </message>
    <message>
        <source>Projektname</source>
        <translation>Project name</translation>
    </message>
    <message>
        <source>Verzeichnis</source>
        <translation>Directory</translation>
    </message>
    <message>
        <source>Projektverzeichnis auswählen.</source>
        <translation>Select the project directory.</translation>
    </message>
    <message>
        <source>Einstellungen für neues Projekt</source>
        <translation>Settings for the new project</translation>
    </message>
    <message>
        <source>leeres Projekt mit</source>
        <translation>empty project with</translation>
    </message>
    <message>
        <source>Abtastrate</source>
        <translation>Sample rate</translation>
    </message>
    <message>
        <source>44.1</source>
        <translation>44.1</translation>
    </message>
    <message>
        <source>48</source>
        <translation>48</translation>
    </message>
    <message>
        <source>88.2</source>
        <translation>88.2</translation>
    </message>
    <message>
        <source>96 kHz</source>
        <translation>96 kHz</translation>
    </message>
    <message>
        <source>Das neue Projekt wird mit 44.1 kHz erzeugt.</source>
        <translation>The new project is created at 44.1 kHz.</translation>
    </message>
    <message>
        <source>Das neue Projekt wird mit 48 kHz erzeugt.</source>
        <translation>The new project is created at 48 kHz.</translation>
    </message>
    <message>
        <source>Das neue Projekt wird mit 88.2 kHz erzeugt.</source>
        <translation>The new project is created at 88.2 kHz.</translation>
    </message>
    <message>
        <source>Das neue Projekt wird mit 96 kHz erzeugt.</source>
        <translation>The new project is created at 96 kHz.</translation>
    </message>
    <message>
        <source>und</source>
        <translation>and</translation>
    </message>
    <message>
        <source>Das neue Projekt wird mit dieser Anzahl Spuren erzeugt.</source>
        <translation>The new project is created with this number of tracks.</translation>
    </message>
    <message>
        <source>Spuren erstellen.</source>
        <translation>tracks.</translation>
    </message>
    <message>
        <source>aus Projektvorlage kopieren</source>
        <translation>copy from project template</translation>
    </message>
    <message>
        <source>Dieses Projekt wird als Startzustand in ein neues Projekt kopiert</source>
        <translation>This project is copied into a new project as its starting state</translation>
    </message>
    <message>
        <source>Dialog nicht mehr bei neuem Projekt öffnen</source>
        <translation>Do not open this dialog for new projects any more</translation>
    </message>
    <message>
        <source>&amp;Abbrechen</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>&amp;Erzeugen</source>
        <translation>&amp;Create</translation>
    </message>
    <message>
        <source>Alt+E</source>
        <translation>Alt+C</translation>
    </message>
    <message>
        <source>Eine Datei &apos;%1&apos; existiert bereits, daher kann kein Projekt angelegt werden.</source>
        <translation>A file &apos;%1&apos; already exists, so no project can be created.</translation>
    </message>
    <message>
        <source>Das Verzeichnis %1 enthält bereits ein Projekt, mit &quot;Erzeugen&quot; wird dies gelöscht.</source>
        <translation>The directory %1 already contains a project; &quot;Create&quot; deletes it.</translation>
    </message>
    <message>
        <source>Das neue Projekt wird im Verzeichnis %1 angelegt.</source>
        <translation>The new project is created in the directory %1.</translation>
    </message>
    <message>
        <source>Das Verzeichnis %1 enthält bereits ein Projekt.</source>
        <translation>The directory %1 already contains a project.</translation>
    </message>
    <message>
        <source>Der Projektname &quot;%1&quot; ist kein gültiger Verzeichnisname.</source>
        <translation>The project name &quot;%1&quot; is no valid directory name.</translation>
    </message>
    <message>
        <source>Das Verzeichnis %1 existiert, enthält aber kein Projekt.</source>
        <translation>The directory %1 exists but contains no project.</translation>
    </message>
    <message>
        <source>Das Verzeichnis %1 enthält bereits ein Projekt. Soll es gelöscht werden?</source>
        <translation>The directory %1 already contains a project. Should it be deleted?</translation>
    </message>
    <message>
        <source>&amp;Ja</source>
        <translation>&amp;Yes</translation>
    </message>
    <message>
        <source>&amp;Nein</source>
        <translation>&amp;No</translation>
    </message>
</context>
<context>
    <name>ProjectFolderDialog</name>
    <message>
        <source>Verzeichnis wählen</source>
        <translation>Choose directory</translation>
    </message>
    <message>
        <source>Öffnen</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Anlegen</source>
        <translation>Create</translation>
    </message>
    <message>
        <source>Projekt %1</source>
        <translation>Project %1</translation>
    </message>
    <message>
        <source>In %1 existiert kein Projekt</source>
        <translation>There is no project in %1</translation>
    </message>
</context>
<context>
    <name>QFileDialog</name>
    <message>
        <source>All Files (*.*)</source>
        <translation>All Files (*.*)</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Save As</translation>
    </message>
</context>
<context>
    <name>QMessageBox</name>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Schnitt auflösen</source>
        <translation>Remove cut</translation>
    </message>
    <message>
        <source>Clip einfügen</source>
        <translation>Insert clip</translation>
    </message>
    <message>
        <source>Marker hinzufügen</source>
        <translation>Add marker</translation>
    </message>
    <message>
        <source>Marker löschen</source>
        <translation>Delete marker</translation>
    </message>
    <message>
        <source>Einblenden</source>
        <translation>Fade in</translation>
    </message>
    <message>
        <source>Ausblenden</source>
        <translation>Fade out</translation>
    </message>
    <message>
        <source>Lautstärken entfernen</source>
        <translation>Remove volumes</translation>
    </message>
    <message>
        <source>Lautstärkeknoten einfügen</source>
        <translation>Insert volume node</translation>
    </message>
    <message>
        <source>Lautstärkeknoten löschen</source>
        <translation>Delete volume node</translation>
    </message>
    <message>
        <source>Lautstärkeknoten-Typ ändern</source>
        <translation>Change volume node type</translation>
    </message>
    <message>
        <source>Normalisieren</source>
        <translation>Normalise</translation>
    </message>
    <message>
        <source>Inneren Bereich löschen</source>
        <translation>Delete inner range</translation>
    </message>
    <message>
        <source>Äußeren Bereich löschen</source>
        <translation>Delete outer range</translation>
    </message>
    <message>
        <source>Datei kopieren...</source>
        <translation>Copying file...</translation>
    </message>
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
        <source>Aufnahme</source>
        <translation>Recording</translation>
    </message>
    <message>
        <source>Weitermachen</source>
        <translation>Continue</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>CD-Spuren erstellen</source>
        <translation>Create CD tracks</translation>
    </message>
    <message>
        <source>CD-Spuren dürfen sich nicht überlappen und müssen mindestens 4 Sekunden lang sein.</source>
        <translation>CD tracks must not overlap and must be at least 4 seconds long.</translation>
    </message>
    <message>
        <source>CD-Spur erstellen</source>
        <translation>Create CD track</translation>
    </message>
    <message>
        <source>CD-Spur setzen</source>
        <translation>Set CD track</translation>
    </message>
    <message>
        <source>CD-Spur Index setzen</source>
        <translation>Set CD track index</translation>
    </message>
    <message>
        <source>CD-Spur entfernen</source>
        <translation>Remove CD track</translation>
    </message>
    <message>
        <source>Neuer CD-Index</source>
        <translation>New CD index</translation>
    </message>
    <message>
        <source>Es sind bereits CD-Spuren definiert. Sollen diese zuerst entfernt werden?</source>
        <translation>CD tracks are defined already. Should they be removed first?</translation>
    </message>
    <message>
        <source>Ja</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>Nein</source>
        <translation>No</translation>
    </message>
    <message>
        <source>CD-Spur löschen fehlgeschlagen</source>
        <translation>Deleting the CD track failed</translation>
    </message>
    <message>
        <source>Clipausblende verschieben</source>
        <translation>Move clip fade-out</translation>
    </message>
    <message>
        <source>Clipeinblende verschieben</source>
        <translation>Move clip fade-in</translation>
    </message>
    <message>
        <source>Ausblenden Kurvenform ändern</source>
        <translation>Change fade-out curve</translation>
    </message>
    <message>
        <source>Einblenden Kurvenform ändern</source>
        <translation>Change fade-in curve</translation>
    </message>
    <message>
        <source>Clips stumm schalten</source>
        <translation>Mute clips</translation>
    </message>
    <message>
        <source>Clips anschalten</source>
        <translation>Unmute clips</translation>
    </message>
    <message>
        <source>Clips einfrieren</source>
        <translation>Freeze clips</translation>
    </message>
    <message>
        <source>Clips auftauen</source>
        <translation>Thaw clips</translation>
    </message>
    <message>
        <source>Clips als DuckInfo verwenden</source>
        <translation>Use clips as duck info</translation>
    </message>
    <message>
        <source>Clips nicht als DuckInfo verwenden</source>
        <translation>Do not use clips as duck info</translation>
    </message>
    <message>
        <source>Clips löschen</source>
        <translation>Delete clips</translation>
    </message>
    <message>
        <source>Clips normalisieren</source>
        <translation>Normalise clips</translation>
    </message>
    <message>
        <source>Textmarker hinzufügen</source>
        <translation>Add text marker</translation>
    </message>
    <message>
        <source>Textmarker löschen</source>
        <translation>Delete text marker</translation>
    </message>
    <message>
        <source>Marker editieren</source>
        <translation>Edit marker</translation>
    </message>
    <message>
        <source>Kanal %1</source>
        <translation>Channel %1</translation>
    </message>
    <message>
        <source>Kanal %1+%2</source>
        <translation>Channel %1+%2</translation>
    </message>
</context>
<context>
    <name>RecordDialog</name>
    <message>
        <source>Aufnahme %D %T</source>
        <translation>Recording %D %T</translation>
    </message>
    <message>
        <source>Wählen Sie das Verzeichnis für Aufnahmen.</source>
        <translation>Choose the directory for recordings.</translation>
    </message>
    <message>
        <source>Aufnahmepegel [%1 dB]</source>
        <translation>Recording level [%1 dB]</translation>
    </message>
    <message>
        <source>Das Verzeichnis %1 existiert nicht.
Soll es jetzt angelegt werden?</source>
        <translation>The directory %1 does not exist.
Create it now?</translation>
    </message>
    <message>
        <source>Ja</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>Nein</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Das Verzeichnis %1 konnte nicht angelegt werden.
</source>
        <translation>The directory %1 could not be created.
</translation>
    </message>
    <message>
        <source>Aufnahme konnte nicht gestartet werden.
</source>
        <translation>The recording could not be started.
</translation>
    </message>
    <message>
        <source>Aufnahme gestartet.</source>
        <translation>Recording started.</translation>
    </message>
    <message>
        <source>Aufnahme gestoppt.</source>
        <translation>Recording stopped.</translation>
    </message>
    <message>
        <source>Datei getrennt.</source>
        <translation>File split.</translation>
    </message>
    <message>
        <source>Marker gesetzt.</source>
        <translation>Marker set.</translation>
    </message>
    <message>
        <source>Datei abgeschlossen.</source>
        <translation>File finished.</translation>
    </message>
    <message>
        <source>Datei angelegt: %1</source>
        <translation>File created: %1</translation>
    </message>
    <message>
        <source>Aufnahme angehalten</source>
        <translation>Recording stopped</translation>
    </message>
    <message>
        <source>Aufnahme wird vorbereitet...</source>
        <translation>Preparing the recording...</translation>
    </message>
    <message>
        <source>Fehler während der Aufnahme.</source>
        <translation>Error during the recording.</translation>
    </message>
    <message>
        <source>Fehler beim Starten der Aufnahme.</source>
        <translation>Error starting the recording.</translation>
    </message>
    <message>
        <source>Aufnahme in %1...</source>
        <translation>Recording into %1...</translation>
    </message>
    <message>
        <source>Warte auf Startpegel...</source>
        <translation>Waiting for the start level...</translation>
    </message>
    <message>
        <source>Zielverzeichnis %1 existiert nicht.</source>
        <translation>Target directory %1 does not exist.</translation>
    </message>
    <message>
        <source>Platz im Zielverzeichnis wird knapp oder es ist nicht beschreibbar.</source>
        <translation>The target directory is running out of space or cannot be written.</translation>
    </message>
    <message>
        <source>Die Aufnahme läuft noch. Soll der Rekorder trotzdem beendet werden?</source>
        <translation>The recording is still running. Close the recorder anyway?</translation>
    </message>
    <message>
        <source>Es gibt noch eine nicht abgelegte Aufnahme.
Soll der Rekorder trotzdem beendet werden?</source>
        <translation>There is a recording that has not been placed.
Close the recorder anyway?</translation>
    </message>
    <message>
        <source>Rekorder beenden</source>
        <translation>Close recorder</translation>
    </message>
    <message>
        <source>Aufnahme konnte nicht getrennt werden, bitte erneut versuchen.</source>
        <translation>The recording could not be split, please try again.</translation>
    </message>
    <message>
        <source>Datei %1 gelöscht.</source>
        <translation>File %1 deleted.</translation>
    </message>
    <message>
        <source>Datei %1 kann nicht gelöscht werden.</source>
        <translation>File %1 cannot be deleted.</translation>
    </message>
    <message>
        <source>Datei %1 kann nicht in %2 umbenannt werden.</source>
        <translation>File %1 cannot be renamed to %2.</translation>
    </message>
    <message>
        <source>Datei %1 in %2 umbenannt.</source>
        <translation>File %1 renamed to %2.</translation>
    </message>
    <message>
        <source>Die Aufnahme läuft noch. Soll die bisherige Aufnahme gelöscht werden?</source>
        <translation>The recording is still running. Delete the recording so far?</translation>
    </message>
    <message>
        <source>Soll die bisherige Aufnahme gelöscht werden?</source>
        <translation>Delete the recording so far?</translation>
    </message>
    <message>
        <source>Aufnahme löschen</source>
        <translation>Delete recording</translation>
    </message>
    <message>
        <source>Abbruch</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>Recorder</name>
    <message>
        <source>Das Audiogerät läuft nicht: es fehlt oder ein anderes Programm belegt es.</source>
        <translation>The audio device is not running: it is missing or another program is using it.</translation>
    </message>
    <message>
        <source>Das gewählte Aufnahmeformat kann nicht geschrieben werden.</source>
        <translation>The chosen recording format cannot be written.</translation>
    </message>
    <message>
        <source>Nicht genügend Arbeitsspeicher.</source>
        <translation>Not enough memory.</translation>
    </message>
</context>
<context>
    <name>RecorderSettings</name>
    <message>
        <source>Aufnahme %D %T</source>
        <translation>Recording %D %T</translation>
    </message>
</context>
<context>
    <name>RequestTextDialog</name>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>MyDialog</source>
        <translation>MyDialog</translation>
    </message>
    <message>
        <source>Pfad neues Projekt</source>
        <translation>New project path</translation>
    </message>
    <message>
        <source>&amp;Abbrechen</source>
        <translation>&amp;Cancel</translation>
    </message>
</context>
<context>
    <name>SampleMixer</name>
    <message>
        <source>Clip Mixer</source>
        <translation>Clip Mixer</translation>
    </message>
    <message>
        <source>Pegel ermitteln</source>
        <translation>Measure level</translation>
    </message>
    <message>
        <source>Summenpegel der Clips ermitteln</source>
        <translation>Measure the summed level of the clips</translation>
    </message>
    <message>
        <source>Summenpegel der Clips für Normalisierung</source>
        <translation>Summed level of the clips for normalisation</translation>
    </message>
    <message>
        <source>Zielpegel für Normalisierung der Clips</source>
        <translation>Target level for normalising the clips</translation>
    </message>
    <message>
        <source>Normalisieren</source>
        <translation>Normalise</translation>
    </message>
    <message>
        <source>Clip normalisieren</source>
        <translation>Normalise clip</translation>
    </message>
    <message>
        <source>Aktuelle Clips als Take in das Clipboard oder den Arranger einstellen</source>
        <translation>Put the current clips as a take into the clipboard or the arranger</translation>
    </message>
    <message>
        <source>Aktuelle Clips als Take in Datenbank exportieren</source>
        <translation>Export the current clips as a take into the database</translation>
    </message>
    <message>
        <source>Aktuelle Clips als Take in Datei exportieren</source>
        <translation>Export the current clips as a take into a file</translation>
    </message>
    <message>
        <source>Schliessen</source>
        <translation>Close</translation>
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
        <source>MIDI</source>
        <translation>MIDI</translation>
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
        <source>Tastatur</source>
        <translation>Keyboard</translation>
    </message>
    <message>
        <source>MIDI Sync</source>
        <translation>MIDI Sync</translation>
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
    <name>SplashProgressCallBack</name>
    <message>
        <source>Analysiere: </source>
        <translation>Analysing: </translation>
    </message>
</context>
<context>
    <name>SpooldbServer</name>
    <message>
        <source>Fehler</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Die direkte Bearbeitung von Audiodateien aus der SPOOLdb
ist leider nicht unterstützt.</source>
        <translation>Editing audio files from SPOOLdb directly
is not supported, sorry.</translation>
    </message>
    <message>
        <source>Die direkte Aufnahme von Audiodateien in die SPOOLdb
ist leider nicht unterstützt.</source>
        <translation>Recording audio files into SPOOLdb directly
is not supported, sorry.</translation>
    </message>
    <message>
        <source>Die direkte Wiedergabe von Audiodateien aus der SPOOLdb
ist leider nicht unterstützt.
Bitte benutzen Sie den internen Player der SPOOLdb.</source>
        <translation>Playing audio files from SPOOLdb directly
is not supported, sorry.
Please use the player built into SPOOLdb.</translation>
    </message>
    <message>
        <source>Die SPOOLdb ist bereits aktiv.</source>
        <translation>SPOOLdb is already running.</translation>
    </message>
</context>
<context>
    <name>SpooleditImport</name>
    <message>
        <source>Datei &apos;%0&apos; &quot;%1&quot; konnte nicht gelesen werden.
</source>
        <translation>File &apos;%0&apos; &quot;%1&quot; could not be read.
</translation>
    </message>
    <message>
        <source>Schnitte der Datei &apos;%0&apos; &quot;%1&quot; konnten nicht erstellt werden.
</source>
        <translation>The cuts of file &apos;%0&apos; &quot;%1&quot; could not be made.
</translation>
    </message>
    <message>
        <source>Lautstärkeknoten der Datei &apos;%0&apos; &quot;%1&quot; konnten nicht fehlerfrei erstellt werden.
</source>
        <translation>The volume nodes of file &apos;%0&apos; &quot;%1&quot; could not all be made.
</translation>
    </message>
    <message>
        <source>Marken der Datei &apos;%0&apos; &quot;%1&quot; konnten nicht fehlerfrei erstellt werden.
</source>
        <translation>The markers of file &apos;%0&apos; &quot;%1&quot; could not all be made.
</translation>
    </message>
    <message>
        <source>Kann Spur %0 nicht anlegen.
</source>
        <translation>Cannot create track %0.
</translation>
    </message>
    <message>
        <source>Kann Datei &apos;%0&apos; nicht dem Arrangement hinzufügen.
</source>
        <translation>Cannot add file &apos;%0&apos; to the arrangement.
</translation>
    </message>
    <message>
        <source>Kann Datei &apos;%0&apos; &quot;%1&quot; nicht fixieren.
</source>
        <translation>Cannot freeze file &apos;%0&apos; &quot;%1&quot;.
</translation>
    </message>
    <message>
        <source>Kann Datei &apos;%0&apos; &quot;%1&quot; nicht stumm schalten.
</source>
        <translation>Cannot mute file &apos;%0&apos; &quot;%1&quot;.
</translation>
    </message>
    <message>
        <source>Kann Lautstärke der Datei &apos;%0&apos; &quot;%1&quot; nicht setzen.
</source>
        <translation>Cannot set the volume of file &apos;%0&apos; &quot;%1&quot;.
</translation>
    </message>
    <message>
        <source>Blende der Datei &apos;%0&apos; &quot;%1&quot; wurde korrigiert.
</source>
        <translation>The fade of file &apos;%0&apos; &quot;%1&quot; was corrected.
</translation>
    </message>
    <message>
        <source>Kann Einblende der Datei &apos;%0&apos; &quot;%1&quot; nicht setzen.
</source>
        <translation>Cannot set the fade-in of file &apos;%0&apos; &quot;%1&quot;.
</translation>
    </message>
    <message>
        <source>Kann Ausblende der Datei &apos;%0&apos; &quot;%1&quot; nicht setzen.
</source>
        <translation>Cannot set the fade-out of file &apos;%0&apos; &quot;%1&quot;.
</translation>
    </message>
    <message>
        <source>Kreuzblende der Datei &apos;%0&apos; &quot;%1&quot; wurde korrigiert.
</source>
        <translation>The crossfade of file &apos;%0&apos; &quot;%1&quot; was corrected.
</translation>
    </message>
    <message>
        <source>Kann Kreuzblende der Datei &apos;%0&apos; &quot;%1&quot; nicht setzen.
</source>
        <translation>Cannot set the crossfade of file &apos;%0&apos; &quot;%1&quot;.
</translation>
    </message>
    <message>
        <source>Kann Spurentitel &apos;%0&apos; - &apos;%1&apos; nicht setzen.
</source>
        <translation>Cannot set the track title &apos;%0&apos; - &apos;%1&apos;.
</translation>
    </message>
    <message>
        <source>Kann Spur &apos;%0&apos; - &apos;%1&apos; nicht stumm schalten.
</source>
        <translation>Cannot mute track &apos;%0&apos; - &apos;%1&apos;.
</translation>
    </message>
    <message>
        <source>Kann Spur &apos;%0&apos; - &apos;%1&apos; nicht solo schalten.
</source>
        <translation>Cannot solo track &apos;%0&apos; - &apos;%1&apos;.
</translation>
    </message>
    <message>
        <source>Kann Spurenmarke &apos;%0&apos; bei &apos;%1&apos; nicht setzen.
</source>
        <translation>Cannot set the track marker &apos;%0&apos; at &apos;%1&apos;.
</translation>
    </message>
    <message>
        <source>Ladefehler : Eine Marke im Arranger konnte nicht vollständig geladen werden.(Marke %0, %1) %2 %4 
</source>
        <translation>Load error : a marker in the arranger could not be loaded completely.(Marker %0, %1) %2 %4 
</translation>
    </message>
    <message>
        <source>Ladefehler : Der Track &apos;%0&apos; konnte nicht vollständig geladen werden. %1 %2
</source>
        <translation>Load error : the track &apos;%0&apos; could not be loaded completely. %1 %2
</translation>
    </message>
    <message>
        <source>Ladefehler : Der Clip &apos;%0&apos; konnte nicht vollständig geladen werden. %1 %2 
</source>
        <translation>Load error : the clip &apos;%0&apos; could not be loaded completely. %1 %2 
</translation>
    </message>
    <message>
        <source>Ladefehler : Eine Region in Clip &apos;%0&apos; konnte nicht vollständig geladen werden. (Region %1, %2, %3, %4) %5, %6
</source>
        <translation>Load error : a region in clip &apos;%0&apos; could not be loaded completely. (Region %1, %2, %3, %4) %5, %6
</translation>
    </message>
    <message>
        <source>Ladefehler : Eine Marke in Clip &apos;%0&apos; konnte nicht vollständig geladen werden.(Marke %1, %2, %3) %4 %5 
</source>
        <translation>Load error : a marker in clip &apos;%0&apos; could not be loaded completely.(Marker %1, %2, %3) %4 %5 
</translation>
    </message>
    <message>
        <source>Datei &apos;%0&apos; hat die ungültige Spurnummer %1 und wurde nicht übernommen.
</source>
        <translation>File &apos;%0&apos; has the invalid track number %1 and was not taken over.
</translation>
    </message>
</context>
<context>
    <name>TakeList</name>
    <message>
        <source>Takes</source>
        <translation>Takes</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Dateiname</source>
        <translation>File name</translation>
    </message>
    <message>
        <source>Takes von %1</source>
        <translation>Takes of %1</translation>
    </message>
</context>
<context>
    <name>TakeProgress</name>
    <message>
        <source>Take speichern...</source>
        <translation>Save take...</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>TemplateSaveDialog</name>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Vorlage speichern</source>
        <translation>Save template</translation>
    </message>
    <message>
        <source>global speichern</source>
        <translation>save globally</translation>
    </message>
    <message>
        <source>&amp;Abbrechen</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>globalen Standard definieren</source>
        <translation>Define global standard</translation>
    </message>
    <message>
        <source>Projekt-Standard definieren</source>
        <translation>Define project standard</translation>
    </message>
    <message>
        <source>%1 als neue Vorlage speichern</source>
        <translation>Save %1 as a new template</translation>
    </message>
    <message>
        <source>Vorlagen verwalten</source>
        <translation>Manage templates</translation>
    </message>
    <message>
        <source>Ein Vorlage %1 
existiert bereits. Soll diese überschrieben werden?</source>
        <translation>A template %1 
exists already. Should it be overwritten?</translation>
    </message>
    <message>
        <source>Ja</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>Ändern</source>
        <translation>Change</translation>
    </message>
    <message>
        <source>Abbruch</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>TextMarkerBar</name>
    <message>
        <source>Textmarker verschieben</source>
        <translation>Move text marker</translation>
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
    <name>TrackHead</name>
    <message>
        <source>Spurname</source>
        <translation>Track name</translation>
    </message>
    <message>
        <source>Spur stumm an-/ausschalten</source>
        <translation>Mute track on/off</translation>
    </message>
    <message>
        <source>Spur solo an-/ausschalten</source>
        <translation>Solo track on/off</translation>
    </message>
    <message>
        <source>Anzahl Clips in der Spur</source>
        <translation>Number of clips on the track</translation>
    </message>
    <message>
        <source>Lautstärke der Spur</source>
        <translation>Track volume</translation>
    </message>
    <message>
        <source>Panorama der Spur</source>
        <translation>Track pan</translation>
    </message>
    <message>
        <source>Aufnahmelautstärke der Spur</source>
        <translation>Track recording volume</translation>
    </message>
    <message>
        <source>Spur Aufnahme an-/ausschalten</source>
        <translation>Track recording on/off</translation>
    </message>
    <message>
        <source>Aufnahmequelle</source>
        <translation>Recording source</translation>
    </message>
    <message>
        <source>Ausgabekanal</source>
        <translation>Output channel</translation>
    </message>
    <message>
        <source>Stumm</source>
        <translation>Mute</translation>
    </message>
    <message>
        <source>Solo</source>
        <translation>Solo</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Clip Anzahl</source>
        <translation>Clip count</translation>
    </message>
    <message>
        <source>Verstärkung</source>
        <translation>Gain</translation>
    </message>
    <message>
        <source>Panorama</source>
        <translation>Pan</translation>
    </message>
    <message>
        <source>Lautstärke-Anzeige</source>
        <translation>Level meter</translation>
    </message>
    <message>
        <source>Aufnahmeverstärkung</source>
        <translation>Recording gain</translation>
    </message>
    <message>
        <source>Eingangskanal</source>
        <translation>Input channel</translation>
    </message>
    <message>
        <source>Ausgangskanal</source>
        <translation>Output channel</translation>
    </message>
</context>
<context>
    <name>TrackHeadControl</name>
    <message>
        <source>Standard</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Aufnahmeverstärkung ändern</source>
        <translation>Change recording gain</translation>
    </message>
    <message>
        <source>Verstärkung ändern</source>
        <translation>Change gain</translation>
    </message>
    <message>
        <source>Panorama ändern</source>
        <translation>Change pan</translation>
    </message>
</context>
<context>
    <name>TrackRecorder</name>
    <message>
        <source>Spur %0</source>
        <translation>Track %0</translation>
    </message>
    <message>
        <source>Spurenaufnahme starten</source>
        <translation>Start track recording</translation>
    </message>
    <message>
        <source>Spurenaufnahme hinzufügen</source>
        <translation>Add track recording</translation>
    </message>
    <message>
        <source>Spurenaufnahme Loop %0 hinzufügen</source>
        <translation>Add track recording loop %0</translation>
    </message>
    <message>
        <source>Spurenaufnahme &apos;%0&apos; aktualisieren</source>
        <translation>Update track recording &apos;%0&apos;</translation>
    </message>
    <message>
        <source> Loop-%0</source>
        <translation> Loop-%0</translation>
    </message>
    <message>
        <source> Loop %0</source>
        <translation> Loop %0</translation>
    </message>
</context>
<context>
    <name>UndoRedoList</name>
    <message>
        <source>Kommando</source>
        <translation>Command</translation>
    </message>
    <message>
        <source>Undo-/Redo-Liste</source>
        <translation>Undo/Redo List</translation>
    </message>
    <message>
        <source>Uhrzeit</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>Schließen</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>UndoRedoPopupMenu</name>
    <message>
        <source>Kommandoliste...</source>
        <translation>Command list...</translation>
    </message>
</context>
<context>
    <name>qChoosePixmap</name>
    <message>
        <source>All Pixmaps (</source>
        <translation>All Pixmaps (</translation>
    </message>
    <message>
        <source>%1-Pixmaps (%2)
</source>
        <translation>%1-Pixmaps (%2)
</translation>
    </message>
    <message>
        <source>)
</source>
        <translation>)
</translation>
    </message>
    <message>
        <source>All Files (*)</source>
        <translation>All Files (*)</translation>
    </message>
    <message>
        <source>Bilddatei auswählen...</source>
        <translation>Choose Image File...</translation>
    </message>
</context>
</TS>
