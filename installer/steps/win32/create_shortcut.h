#pragma once
// Writing the Start menu shortcut of an installation file: the link file
// "<description>.lnk" in the shortcut's folder (made, with every missing
// folder above it, when absent), pointing at the installed file. A link of
// that name that exists already is loaded first, so that what this
// shortcut leaves unset (working folder, icon, arguments) keeps its value.
// The link gets the shortcut's parameters as its arguments, since a person
// who writes parameters for a shortcut expects to find them there.
class TShortcutSettings;

namespace installer {

// Raises EShellLinkError when the shell refuses a setting (nothing is
// saved then), ESystemError when the folder cannot be made. A link that
// cannot be written is not reported.
void CreateShortcut(const TShortcutSettings& shortcut);

}  // namespace installer
