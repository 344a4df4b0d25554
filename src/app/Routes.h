#pragma once

#include "Permissions.h"

#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>

#include <optional>

namespace zeltra::app {

// The name and optional argument a page was asked for.
struct RouteSettings {
    QString name;
    QVariant argument;
};

// What the navigator pushes: a page with its initial properties. A route that
// carries a permission is only shown when that permission is granted.
//
// Every page receives "routeName" and "routeArgument" (so that a page can tell
// which route it is shown in). Routes with an id argument add "objectGuid"
// (the argument's text form, "" for a new record); routes with a map argument
// add "args" (the map); "login" adds "deviceInfo".
struct GeneratedRoute {
    RouteSettings settings;
    QUrl page;
    std::optional<PermissionRecord> permission;
    QVariantMap properties;
};

// Turns a route name and its argument into a page. Throws AppError when the
// argument does not fit the route; the navigation then does not happen.
class RouteProvider {
public:
    virtual ~RouteProvider() = default;
    virtual GeneratedRoute generatedRoute(const RouteSettings& settings) const = 0;
};

// The application's route table. While nobody is signed in (user id below 1)
// only "login" and the sign-in home page exist; once signed in, every screen
// is reachable by its name and unknown names give the store list.
class ZeltraRoutes : public RouteProvider {
public:
    GeneratedRoute generatedRoute(const RouteSettings& settings) const override;

    // Where the pages of the QML module live.
    static QUrl pageUrl(const QString& relativePath);
    // The text handed to an editor for an id argument: absent gives "", a
    // whole number its digits, a text itself.
    static QString idText(const QVariant& argument);
};

}  // namespace zeltra::app
