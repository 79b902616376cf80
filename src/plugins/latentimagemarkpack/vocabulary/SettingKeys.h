#pragma once

// Job settings of the feature. Text values unless noted.

// Pattern printing on the page: kLipOnValue means on, anything else off.
constexpr char kLipOn[] = "LipOn";
constexpr char kLipOnValue[] = "On";
// Overlay check box: kTrueValue or "False".
constexpr char kLipOverlay[] = "LipOverlay";
// A yes/no setting's value for yes.
constexpr char kTrueValue[] = "True";
// Key of the selected pattern; kEnhancedPattern selects the enhanced pattern.
constexpr char kLipSelectedPattern[] = "LipSelectedPattern";
// Display name of the selected pattern (wide text).
constexpr char kLipSelectedPatternName[] = "LipSelectedPatternName";
// Integer, always 21.
constexpr char kLipMaxProfile[] = "LipMaxProfile";

// The copies of LipOn, LipOverlay and LipSelectedPattern that a PrintTicket carries.
constexpr char kLimOn[] = "LimOn";
constexpr char kLimOverlay[] = "LimOverlay";
constexpr char kLimSelectedPattern[] = "LimSelectedPattern";

// Enhanced-mode settings.
constexpr char kEnhancedLip[] = "EnhancedLIP";
constexpr char kEnhancedLipDensity[] = "EnhancedLIPDensity";            // kDensityThin, kDensityThick or "0"
constexpr char kEnhancedLipTrackingData[] = "EnhancedLIPTrackingData";  // wide text, at most 32 ANSI bytes
constexpr char kMfpSerialNo[] = "MFPSerialNo";                          // wide text from the device
// The two densities: the light and the dark cells.
constexpr char kDensityThin[] = "Thin";
constexpr char kDensityThick[] = "Thick";

// Model settings the start-up decision reads.
constexpr char kModelSelection[] = "ModelSelection";   // "Universal" and "Pinewood" rule the feature out
constexpr char kRk3Model[] = "Rk3Model";               // kTrueValue rules the feature out
constexpr char kMonochromeModel[] = "MonochromeModel"; // kTrueValue rules the feature out

// Value of kLipSelectedPattern, and of the pattern list's Enhanced entry, for
// the enhanced pattern.
constexpr char kEnhancedPattern[] = "LIPENHANCED";
constexpr char16_t kEnhancedPatternWide[] = u"LIPENHANCED";
// Display-text key that stands for the empty text.
constexpr char16_t kNoTextKey[] = u"$IDS_NONE;";
