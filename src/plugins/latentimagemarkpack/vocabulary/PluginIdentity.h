#pragma once

// The one plug-in of this library and its chrome package.
constexpr char kPluginName[] = "latentimagemarkpack";

// Resources of the chrome package.
constexpr char kDefaultPatternListLocation[] = "chrome://latentimagemarkpack/content/lim.xml";
constexpr char kPrintTicketSchemaLocation[] = "chrome://latentimagemarkpack/content/schema_lim.xml";
// The driver's pattern page of the document properties, which the plug-in extends.
constexpr char kPatternPageLocation[] = "chrome://latentimagemarkpack/content/lippage.xul";

// The companion plug-ins of the driver the feature works with.
constexpr char kEffectPluginName[] = "effect";
constexpr char kLipPluginName[] = "lip";
// A plug-in name list entry that ends the usable part of the list.
constexpr char kPluginListEnd[] = ";";
// The printer's registry entry that holds its plug-in list.
constexpr char kPluginsRegistryEntry[] = "Plugins";
