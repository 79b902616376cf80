#pragma once

// A pattern list file ("Qvxlim.xml") whose section for model 12 differs from
// the built-in catalogue, for tests that compare builds with a list beside
// the output.
constexpr char kPatternList[] = R"(<?xml version="1.0"?>
<SettingsStore>
  <Section key="MFP-A04">
    <Setting key="DarkPtRemainingDots">{12,12},{5,0},{6,0},{5,1},{6,1},{-1,-1}</Setting>
    <Setting key="DarkPtVanishingDots">{6,6},{3,0},{0,3},{-1,-1}</Setting>
    <Setting key="LightPtRemainingDots">{8,8},{1,1},{2,1},{-1,-1}</Setting>
    <Setting key="LightPtVanishingDots">{8,8},{0,0},{-1,-1}</Setting>
  </Section>
</SettingsStore>
)";
