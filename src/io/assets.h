#pragma once

#include "core/res.h"

#include <QByteArray>
#include <QString>

/*
 * The application's own files (the database creation script, the default document templates), compiled into
 * the binary as Qt resources so that the application needs no source tree or installation folder at run
 * time. They are named by their path in the source tree: "assets/sql/init.sql".
 */
struct Assets final {
    // The asset's bytes; "Couldn't load asset \"{name}\"." when there is no such asset.
    static Res<QByteArray> load(const QString& name);
    static Res<QString> loadText(const QString& name);
};
