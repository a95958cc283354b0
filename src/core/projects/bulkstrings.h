/*
 * Resource strings of the bulk project operations: copying, section generation, conversion, export
 * and import. Each entry is a key with its English text, and its %s and %d placeholders are filled
 * in the order they appear. Several error texts state that nothing was imported, changed or
 * converted, and some add the limit that was exceeded.
 */
#pragma once
// Texts of the bulk operations on projects: copying, section generation, conversion, export and import.

#include "shell/resstrings.h"

namespace kelvada::BulkStrings {

// A confirmation asked before a project is copied.
inline constexpr ResString scnfcopyitem{"AppConsts", "scnfcopyitem", "Are you sure you want to copy it?"};
inline constexpr ResString scapcopyprojectdlg{"AppConsts", "scapcopyprojectdlg", "Copy Project"};
// The prompt for the copy's name in the copy dialog, which is titled by scapcopyprojectdlg.
inline constexpr ResString stxtcopyprojectdlg{"AppConsts", "stxtcopyprojectdlg", "Name of the copy Project:"};
// The lower part's height must stay below the level difference.
inline constexpr ResString serrinvalidlpheight{"AppConsts", "serrinvalidlpheight",
                                               "The height of the lower part must be less than level difference."};
inline constexpr ResString serrparmissing{"AppConsts", "serrparmissing", "Some parameter(s) missing !"};
// The first %d is the converted count and the second the failed count; %s is the manhole being
// processed.
inline constexpr ResString sinfostatusbar{"AppConsts", "sinfostatusbar", "Converted : %d , failed: %d , Manhole : %s"};
// The key is spelled sinfocoverted. The three counts come in the order processed, converted, not
// converted.
inline constexpr ResString sinfocoverted{"AppConsts", "sinfocoverted",
                                         "Manholes processed: %d|Converted: %d|Not converted: %d"};
// The keys of this group use mixed case, such as cbWithLadderFromI, unlike the constants' names.
inline constexpr ResString cbwithladderfromi{"AppConsts", "cbWithLadderFromI", "With ladders only"};
inline constexpr ResString cbwithladderfromn{"AppConsts", "cbWithLadderFromN", "Without ladders only"};
inline constexpr ResString cbwithladderfroma{"AppConsts", "cbWithLadderFromA", "All"};
// Asks for confirmation, rather than refusing, when a project file comes from a later version.
inline constexpr ResString swrnxdbversion{
    "AppConsts", "swrnxdbversion",
    "The project to import was exported by a later version of this application.|Are you sure you want to continue?"};
// %s is the path of the file about to be overwritten.
inline constexpr ResString swrnfileexists{"AppConsts", "swrnfileexists", "The file \"%s\" already exists. Overwrite ?"};
inline constexpr ResString serrfilenotexists{"AppConsts", "serrfilenotexists", "The file \"%s\" does not exist."};
inline constexpr ResString scapsavefileas{"AppConsts", "scapsavefileas", "Save file as"};
inline constexpr ResString scapopenfile{"AppConsts", "scapopenfile", "Open existing file"};
// The kinds of file an open dialog offers, each followed by its patterns.
inline constexpr ResString sfilterleveltables{"AppConsts", "sfilterleveltables", "Level tables"};
// An open-dialog file kind, alongside level tables and all files.
inline constexpr ResString sfilterpipenetworks{"AppConsts", "sfilterpipenetworks", "Pipe networks"};
inline constexpr ResString sfilterallfiles{"AppConsts", "sfilterallfiles", "All files"};
// States that the whole conversion was undone, not only the manhole that failed.
inline constexpr ResString serrconvrolledback{"AppConsts", "serrconvrolledback",
                                              "The conversion was stopped and rolled back: no manhole was changed."};
// The level table read from a file or pasted into the section generation grid.
inline constexpr ResString serrlevelvalue{"AppConsts", "serrlevelvalue",
                                          "Line %d, column %d: \"%s\" is not a valid value.|Nothing was imported."};
// Two line shapes are accepted: a name with a level difference, or a name with a surface level and
// a flow level.
inline constexpr ResString serrlevelcolumns{
    "AppConsts", "serrlevelcolumns",
    "Line %d: expected a name and a level difference, or a name, a surface and a flow level.|Nothing was imported."};
// In the three-column shape, the surface level must be higher than the flow level.
inline constexpr ResString serrlevelorder{
    "AppConsts", "serrlevelorder",
    "Line %d, column %d: the surface level must be above the flow level.|Nothing was imported."};
// %d is the largest number of manholes one level table may hold.
inline constexpr ResString serrleveltoomany{"AppConsts", "serrleveltoomany",
                                            "The file holds more than %d manholes.|Nothing was imported."};
// After the line and column come the lower and upper bounds of the level difference, in
// centimetres.
inline constexpr ResString serrleveldiffrange{
    "AppConsts", "serrleveldiffrange",
    "Line %d, column %d: invalid value. The level difference must be between %d and %d cm.|Nothing was imported."};
// A file with no manhole rows is refused as a whole.
inline constexpr ResString serrlevelnorows{"AppConsts", "serrlevelnorows",
                                           "The file holds no manhole.|Nothing was imported."};
// %s is the file and %d its size limit in kilobytes.
inline constexpr ResString serrlevelfilerefused{
    "AppConsts", "serrlevelfilerefused",
    "The file \"%s\" is not a regular file of at most %d KB.|Nothing was imported."};
inline constexpr ResString serrlevelfileunreadable{"AppConsts", "serrlevelfileunreadable",
                                                   "The file \"%s\" cannot be read.|Nothing was imported."};
// Section generation without any row to generate: the template is not deleted for nothing.
inline constexpr ResString serrgensctnorows{
    "AppConsts", "serrgensctnorows",
    "No manhole to generate: no named row has a level difference.|The template manhole was kept."};

// Project files that are not read, and why.
inline constexpr ResString serrnotregularfile{"AppConsts", "serrnotregularfile",
                                              "The file \"%s\" is not a regular file."};
// Used when a project file exists but cannot be read.
inline constexpr ResString serrfilenotread{"AppConsts", "serrfilenotread", "The file \"%s\" cannot be read."};
inline constexpr ResString serrnotprojectfile{"AppConsts", "serrnotprojectfile",
                                              "The file \"%s\" is not a project file."};
// %s is the file and %d the size limit in megabytes.
inline constexpr ResString serrprojectfilesize{"AppConsts", "serrprojectfilesize",
                                               "The file \"%s\" is larger than %d MB, more than a project file holds."};
// %s names an object in the file that a project file does not contain.
inline constexpr ResString serrprojectfileobject{"AppConsts", "serrprojectfileobject",
                                                 "The project file holds \"%s\", which is not part of a project file."};
// A table whose definition differs from this program's own definition.
inline constexpr ResString serrprojectfiletable{
    "AppConsts", "serrprojectfiletable",
    "The table \"%s\" of the project file is not defined as this program defines it."};
inline constexpr ResString serrprojectfilecolumn{"AppConsts", "serrprojectfilecolumn",
                                                 "The table \"%s\" of the project file lacks the column \"%s\"."};
// %s is the table and %d the row limit for it.
inline constexpr ResString serrprojectfilerows{"AppConsts", "serrprojectfilerows",
                                               "The table \"%s\" of the project file holds more than %d rows."};
// The value is measured in characters or in bytes, and %d is the limit.
inline constexpr ResString serrprojectfilevalue{
    "AppConsts", "serrprojectfilevalue",
    "The column \"%s\" of the table \"%s\" in the project file holds a value of more than %d characters or bytes."};
// An id must be a whole number from 1 to the %d given.
inline constexpr ResString serrprojectfileid{
    "AppConsts", "serrprojectfileid",
    "The column \"%s\" of the table \"%s\" in the project file holds an id that is not a whole number from 1 to %d."};
// Binary data is refused because a server database does not keep it in that column.
inline constexpr ResString serrprojectfileblob{
    "AppConsts", "serrprojectfileblob",
    "The column \"%s\" of the table \"%s\" in the project file holds binary data, which a server database does not "
    "keep there."};
// A project file must hold exactly one project; %d is how many it holds.
inline constexpr ResString serrprojectfileprojects{
    "AppConsts", "serrprojectfileprojects", "The project file holds %d projects; a project file holds exactly one."};
// Rows that belong to no project in the file are refused.
inline constexpr ResString serrprojectfileforeign{
    "AppConsts", "serrprojectfileforeign",
    "The table \"%s\" of the project file holds rows that do not belong to its project."};
// %d is the highest id the target table can take.
inline constexpr ResString serrnofreeids{
    "AppConsts", "serrnofreeids",
    "The ids of the table \"%s\" would go beyond %d: the project cannot be imported into this database."};
// States that the import was undone because some written rows belonged to another project.
inline constexpr ResString serrimportrolledback{
    "AppConsts", "serrimportrolledback",
    "The import was rolled back: not every row it wrote belonged to the new project."};
// Used when the project has no manufacturer.
inline constexpr ResString serrnomanufacturer{"AppConsts", "serrnomanufacturer", "The project has no manufacturer."};

} // namespace kelvada::BulkStrings
