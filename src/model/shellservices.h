#pragma once

#include <QString>

// What the model asks of the running application: today only the footer-text
// preference that every new document starts with. The application installs
// its implementation at start-up; tests install their own.
class ShellServices
{
public:
    virtual ~ShellServices() = default;

    // The application's copy of the "footer_text" preference.
    virtual QString prefFooterText() const = 0;

    // The installed services, or none; not owned.
    static ShellServices *current();
    static void install(ShellServices *services);
};
