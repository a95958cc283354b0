/*
 * Holds the user-facing texts of the pipe network import and of the flow-path profile as ResString
 * constants, each with the group "AppConsts", its key and its English text. Import messages fall
 * into two groups. Errors about the file as a whole end with a part after "|" saying nothing was
 * imported. Notes on a single structure refuse only that structure. The profile texts cover why a
 * path stops and the title, scale note and table captions of the drawing. Placeholders (%s, %d)
 * are filled in by the caller, in the order they appear.
 */
#pragma once
// Texts of the pipe network import: why a file is not read, and why a structure of a network does
// not become a manhole.

#include "shell/resstrings.h"

namespace kelvada::NetworkStrings {

// The file as a whole.
inline constexpr ResString serrnetfilerefused{
    "AppConsts", "serrnetfilerefused", "The file \"%s\" is not a regular file of at most %d MB.|Nothing was imported."};
// The placeholders are the line, the column and the parser's own message, in that order.
inline constexpr ResString serrnetxml{
    "AppConsts", "serrnetxml", "Line %d, column %d: the file is not well-formed XML (%s).|Nothing was imported."};
// Any document type declaration or entity definition refuses the whole file, whatever it contains.
inline constexpr ResString serrnetdtd{
    "AppConsts", "serrnetdtd",
    "Line %d: the file declares a document type or entities, which are never read.|Nothing was imported."};
// %d is the element limit; the file is refused as soon as it holds more.
inline constexpr ResString serrnetelements{"AppConsts", "serrnetelements",
                                           "The file holds more than %d elements.|Nothing was imported."};
inline constexpr ResString serrnetunit{"AppConsts", "serrnetunit",
                                       "The unit \"%s\" is not known.|Nothing was imported."};
inline constexpr ResString serrnetnonetwork{"AppConsts", "serrnetnonetwork",
                                            "The file holds no pipe network.|Nothing was imported."};
inline constexpr ResString serrnetnotfound{"AppConsts", "serrnetnotfound",
                                           "The file holds no pipe network named \"%s\".|Nothing was imported."};
// A CSV line is either a structure with four fields or a pipe with seven, separated by semicolons;
// any other line refuses the file.
inline constexpr ResString serrnetcsvline{
    "AppConsts", "serrnetcsvline",
    "Line %d: expected a structure (name;northing;easting;rim level) or a pipe "
    "(name;from;to;diameter;material;invert at from;invert at to).|Nothing was imported."};
// Each line of the connector map pairs a material and a diameter with a connector code.
inline constexpr ResString serrnetmapline{
    "AppConsts", "serrnetmapline",
    "Line %d of the connector map: expected material;diameter;connector code.|Nothing was imported."};
// Shown when every structure was refused by one of the notes below, so no manhole remains.
inline constexpr ResString serrnetnothing{"AppConsts", "serrnetnothing",
                                          "No structure of the network can become a manhole.|Nothing was imported."};

// One structure that is refused; the others are imported.
inline constexpr ResString stxtnetnorim{"AppConsts", "stxtnetnorim", "The rim level is missing or not a valid number."};
// %s is the pipe's name; the same holds for the other pipe notes that follow.
inline constexpr ResString stxtnetinvert{"AppConsts", "stxtnetinvert",
                                         "The invert of the pipe \"%s\" is missing or not a valid number."};
inline constexpr ResString stxtnetnooutflow{"AppConsts", "stxtnetnooutflow", "The structure has no outflow pipe."};
inline constexpr ResString stxtnetoutflows{"AppConsts", "stxtnetoutflows",
                                           "The structure has more than one outflow pipe."};
// %d is the largest number of inflows a structure may have.
inline constexpr ResString stxtnetinflows{"AppConsts", "stxtnetinflows", "The structure has more than %d inflows."};
inline constexpr ResString stxtnetpipe{"AppConsts", "stxtnetpipe",
                                       "The pipe \"%s\" is missing from the network or not unique."};
inline constexpr ResString stxtnetpipeend{"AppConsts", "stxtnetpipeend",
                                          "The pipe \"%s\" does not end at this structure."};
// The first %s is the pipe and the second is the structure it names as its end.
inline constexpr ResString stxtnetstructure{
    "AppConsts", "stxtnetstructure",
    "The pipe \"%s\" leads to the structure \"%s\", which is missing from the network or not unique."};
inline constexpr ResString stxtnetposition{"AppConsts", "stxtnetposition",
                                           "The position of the structure \"%s\" is missing or not a valid number."};
inline constexpr ResString stxtnetdirection{"AppConsts", "stxtnetdirection",
                                            "The pipe \"%s\" has no direction in plan."};
// Refuses the structure when an inflow's invert is lower than its outflow's invert.
inline constexpr ResString stxtnetbelow{"AppConsts", "stxtnetbelow", "The inflow \"%s\" lies below the outflow."};
inline constexpr ResString stxtnetangle{"AppConsts", "stxtnetangle",
                                        "The inflow \"%s\" enters at an angle that rounds to 0 degrees."};
inline constexpr ResString stxtnetdiameter{"AppConsts", "stxtnetdiameter", "The pipe \"%s\" has no valid diameter."};
inline constexpr ResString stxtnetmaterial{"AppConsts", "stxtnetmaterial",
                                           "The material \"%s\" of the pipe \"%s\" maps to no connector."};
inline constexpr ResString stxtnetconnector{"AppConsts", "stxtnetconnector",
                                            "The catalogue offers no connector \"%s\" for the pipe \"%s\"."};
// The rim must lie above the outflow's invert, otherwise the manhole would have no height.
inline constexpr ResString stxtnetrim{"AppConsts", "stxtnetrim",
                                      "The rim level is not above the invert of the outflow."};

// The profile of a flow path.
inline constexpr ResString serrprofstart{"AppConsts", "serrprofstart",
                                         "The network has no structure named \"%s\", or more than one."};
// Shown when a profile is asked for on a section that stores no network geometry.
inline constexpr ResString serrprofnonetwork{
    "AppConsts", "serrprofnonetwork",
    "The section keeps no pipe network: only sections imported from a pipe network have one."};
// The path stops at the station before the repeated structure, whose name fills %s.
inline constexpr ResString stxtprofloop{"AppConsts", "stxtprofloop", "The path returns to \"%s\" and stops before it."};
inline constexpr ResString stxtprofoutflows{"AppConsts", "stxtprofoutflows",
                                            "\"%s\" has more than one outflow pipe; the path stops there."};
inline constexpr ResString stxtprofmissing{
    "AppConsts", "stxtprofmissing",
    "The pipe \"%s\" leads to \"%s\", which is missing from the network or not unique; the path stops there."};
inline constexpr ResString stxtprofposition{"AppConsts", "stxtprofposition",
                                            "The structure \"%s\" has no position; the path stops there."};
// Filled with the first station's name, the last station's name and the path length formatted to
// two decimals.
inline constexpr ResString stxtproftitle{"AppConsts", "stxtproftitle", "Profile %s - %s, %s m"};
// %s is the ratio of vertical to horizontal pixels per metre, with one decimal.
inline constexpr ResString stxtprofscale{"AppConsts", "stxtprofscale", "Heights drawn %s times larger than lengths"};
// The six captions of the table under the plot, in row order: four station rows, then two pipe
// rows.
inline constexpr ResString stxtprofstation{"AppConsts", "stxtprofstation", "Structure"};
inline constexpr ResString stxtprofchainage{"AppConsts", "stxtprofchainage", "Distance (m)"};
inline constexpr ResString stxtprofrim{"AppConsts", "stxtprofrim", "Rim (m)"};
inline constexpr ResString stxtprofinvert{"AppConsts", "stxtprofinvert", "Invert (m)"};
inline constexpr ResString stxtprofpipe{"AppConsts", "stxtprofpipe", "Pipe"};
// The last row shows each pipe's plan length, followed by its slope when the slope is known.
inline constexpr ResString stxtprofslope{"AppConsts", "stxtprofslope", "Length (m), slope (%)"};

} // namespace kelvada::NetworkStrings
