<?xml version="1.0" encoding="UTF-8"?>
<Arrangement>
 <Frequency>44100</Frequency>
 <Name>Alt</Name>
 <ArrangementMarker><Locator>1000</Locator><Param>Start</Param></ArrangementMarker>
 <Track index="0">
  <Volume>0.5</Volume>
  <SoloState>1</SoloState>
  <Title>Sprecher</Title>
  <TrackObject>
   <StartLocator>100</StartLocator>
   <Volume>0.8</Volume>
   <Fixed>true</Fixed>
   <Description>Intro</Description>
   <Region index="0"><FirstSample>0</FirstSample><LastSample>10000</LastSample><BlendLength>0</BlendLength><Filename>a.wav</Filename></Region>
   <Region index="1"><BlendLength>300</BlendLength><FirstSample>2000</FirstSample><LastSample>12000</LastSample><Filename>C:\alt\b.wav</Filename></Region>
   <Marker><Locator>50</Locator><Type>FadeIn</Type><Param></Param></Marker>
   <Marker><Locator>19000</Locator><Type>FadeOut</Type></Marker>
   <Marker><Locator>500</Locator><Type>Name</Type><Param>Mitte</Param></Marker>
   <Marker><Locator>700</Locator><Type>Volume</Type><Param>0.5 dB</Param></Marker>
  </TrackObject>
 </Track>
 <Track index="1">
  <MuteState>0</MuteState>
  <Title>Musik</Title>
 </Track>
 <Track index="2">
  <MuteState>1</MuteState>
  <Title>Atmo</Title>
 </Track>
 <Track>
  <Title>Ohne</Title>
  <TrackObject><StartLocator>0</StartLocator><Description>Lost</Description>
   <Region index="0"><FirstSample>0</FirstSample><LastSample>100</LastSample><Filename>a.wav</Filename></Region>
  </TrackObject>
 </Track>
</Arrangement>
