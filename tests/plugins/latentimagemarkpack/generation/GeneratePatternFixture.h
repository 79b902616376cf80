#pragma once

#include "patternformat/DotCellCatalogue.h"
#include "plugins/latentimagemarkpack/generation/DotCell.h"
#include "plugins/latentimagemarkpack/generation/GeneratePattern.h"
#include "plugins/latentimagemarkpack/generation/PatternListLookup.h"
#include "plugins/latentimagemarkpack/renderer/GenerationError.h"
#include "plugins/latentimagemarkpack/renderer/RenderPipeline.h"
#include "platform/text/TextConversion.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

// A small page keeps the end-to-end cases quick; it still holds data blocks and markers.
inline constexpr std::int32_t kWidth = 1400;
inline constexpr std::int32_t kHeight = 1000;

// The four cell keys of section "MFP-A04", each a distinct cell.
inline constexpr char kPatternList[] = R"(<?xml version="1.0"?>
<SettingsStore>
  <Section key="MFP-A04">
    <Setting key="DarkPtRemainingDots">{12,12},{5,0},{6,0},{5,1},{6,1},{-1,-1}</Setting>
    <Setting key="DarkPtVanishingDots">{6,6},{3,0},{0,3},{-1,-1}</Setting>
    <Setting key="LightPtRemainingDots">{ 4, 4},{1 ,1},{2,1}</Setting>
    <Setting key="LightPtVanishingDots">{8,8},{0,0},{-1,-1}</Setting>
  </Section>
</SettingsStore>
)";

// Generation into a folder of its own, with the test switch (KORAL_LIM_TEST) set.
class GeneratePatternTest : public testing::Test {
protected:
    // Runs generation with fixed texts; returns the pattern file's bytes ("" when none was written).
    std::string Generate(const std::string& output, std::int32_t model, std::int32_t dark,
                         std::int32_t width = kWidth, std::int32_t height = kHeight, std::int32_t landscape = 0)
    {
        const Tess::WString path = Tess::toWide(output);
        BeginGeneration();
        GeneratePattern(model, dark, "Track 42", path.c_str(), "SN0001", "Extra", width, height, landscape);
        return ReadFileBytes(output);
    }

    // Renders directly with given cells, bypassing the cell choice.
    std::string Render(const std::string& output, CellList background, CellList word)
    {
        const Tess::WString path = Tess::toWide(output);
        renderPatternImage("Track 42", path.c_str(), "SN0001", "Extra", kWidth, kHeight, 0,
                           CellsForRenderer(background), CellsForRenderer(word));
        return ReadFileBytes(output);
    }

    std::string CatalogueRender(const std::string& output, std::int32_t model, std::int32_t dark)
    {
        CataloguePair pair;
        EXPECT_TRUE(LookupCatalogue(model, dark, pair));
        return Render(output, ParseDotCellString(pair.remaining), ParseDotCellString(pair.vanishing));
    }

    ScopedEnv testSwitch{"KORAL_LIM_TEST", ""};
    TempDir dir;
};
