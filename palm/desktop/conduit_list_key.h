/* The key below HKEY_CURRENT_USER whose "Application<N>" subkeys are the
   registered conduits: InstAide.dll names it in its string resource
   (palm_desktop::kConduitListKeyResource) and CondMgr.dll writes there.
   One fixed key for every Palm Desktop stand-in of a user, as on a real
   machine; plain C so that the resource compiler reads it too. */
#ifndef VENTARA_PALM_DESKTOP_CONDUIT_LIST_KEY_H
#define VENTARA_PALM_DESKTOP_CONDUIT_LIST_KEY_H
#define VENTARA_CONDUIT_LIST_KEY "Software\\Ventara\\HotSync Manager\\Conduits"
#endif
