#pragma once

class AppPreferences;

// What the Preferences dialog needs of the application that owns it: the one
// preference store, the refresh of the application's copies, the menu
// enabling pass and whether the run is ending. The application implements
// it; tests fake it.
class PreferencesHost
{
public:
    virtual ~PreferencesHost() = default;

    // The store; NilObjectException when there is none.
    virtual AppPreferences &preferenceStore() = 0;
    // Copies the two preferences into the application.
    virtual void updatePreferences() = 0;
    // Brings the menus up to date with the window now in front.
    virtual void enableMenuItems() = 0;
    virtual bool isQuitting() const = 0;
};
