// The home folder of a run whose user has none: a system account, or HOME
// pointing at a folder that does not exist. The toolkit's file chooser then
// puts up a box about it as soon as it is shown, and the start-up's own
// folder for recently used files would create the missing home (as root,
// anywhere). Such a run gets a private, empty stand-in folder as HOME
// instead, removed again at shut-down; pictures never go there unless the
// user chooses it (and then the folder stays).
//
// GTK main thread, before anything asks GLib for the home folder (GLib keeps
// the first answer): the toolkit's initialisation does.
#pragma once

#include <string>

// The user's own home folder (HOME when it is an absolute path, else the
// account's), or "" when it is not an existing folder; in that case HOME now
// names a stand-in folder made for this run.
std::string settle_home_folder();
// Removes the stand-in folder, if one was made, with what the toolkit wrote
// into it; a folder the user saved into stays.
void remove_stand_in_home();
