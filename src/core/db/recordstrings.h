/*
 * Declares the resource texts for confirmations, warnings and name prompts about projects,
 * sections and manholes. Each is a ResString of the AppConsts section with a key and an English
 * text.
 */
#pragma once
// Texts of the project, section and tree operations.

#include "shell/resstrings.h"

namespace kelvada::RecordStrings {

inline constexpr ResString scnfcancelchanges{"AppConsts", "scnfcancelchanges", "Do you want to cancel changes?"};
inline constexpr ResString swrnunsavedchanges{"AppConsts", "swrnunsavedchanges", "There are unsaved changes."};
inline constexpr ResString scnfdelitem{"AppConsts", "scnfdelitem", "Are you sure you want to delete it?"};
// The key, the second field, differs from the constant's name here (scnfdelall), as it does for
// several entries below.
inline constexpr ResString scnfdelallitems{"AppConsts", "scnfdelall", "Are you sure you want to delete all items?"};
inline constexpr ResString scnfsavechanges{"AppConsts", "scnfsavechanges", "Do you want to save changes?"};
// Its key is swrnnamenotunique, not the constant's name.
inline constexpr ResString swrnidenticalnames{"AppConsts", "swrnnamenotunique", "There are identical names."};
inline constexpr ResString swrnprjnameexists{"AppConsts", "swrnprojectnamealreadyexists",
                                             "Project with this name already exists!"};
// '|' separates the three sentences of this message.
inline constexpr ResString swrncurrencychanged{
    "AppConsts", "swrncurrencychanged",
    "The currency settings are changed and the project already has a price specification.|Choose Yes to "
    "adjust the prices to the new exchange rate.|Choose No to reset them to list prices."};

// Each caption and prompt pair below shares a key stem, scapmodnamedlg and stxtmodnamedlg here.
inline constexpr ResString scapinputnewname{"AppConsts", "scapmodnamedlg", "Input New Name"};
inline constexpr ResString stxtnewname{"AppConsts", "stxtmodnamedlg", "New Name:"};
inline constexpr ResString scapfilterprojects{"AppConsts", "scapfilterprjsdlg", "Filter Projects"};
// The wildcards named are those of LIKE: '%' for any run of characters, '_' for exactly one.
inline constexpr ResString stxtfilterstring{"AppConsts", "stxtfilterprjsdlg",
                                            "Filter String (\"%\" and \"_\" wildcard characters may be used):"};
inline constexpr ResString scapnewproject{"AppConsts", "scapnewprojectdlg", "New Project"};
inline constexpr ResString stxtprojectname{"AppConsts", "stxtnewprojectdlg", "Name of the Project:"};
inline constexpr ResString scapnewsection{"AppConsts", "scapnewsectiondlg", "New Section"};
inline constexpr ResString stxtsectionname{"AppConsts", "stxtnewsectiondlg", "Name of the Section:"};
inline constexpr ResString scapnewmanhole{"AppConsts", "scapnewmanholedlg", "New Manhole"};
inline constexpr ResString stxtmanholename{"AppConsts", "stxtnewmanholedlg", "Name of the Manhole:"};

} // namespace kelvada::RecordStrings
