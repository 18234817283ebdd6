#include "io/assets.h"

#include <QFile>

Res<QByteArray> Assets::load(const QString& name) {
    const QString failure = QStringLiteral("Couldn't load asset \"") + name + QStringLiteral("\".");
    // Only the compiled-in assets folder is read, never a file of the same name on disk.
    if (!name.startsWith(QLatin1String("assets/")) || name.contains(QLatin1String(".."))) {
        return resErr(failure, QStringLiteral("not an asset name: ") + name);
    }
    QFile file(QStringLiteral(":/") + name);
    if (!file.open(QIODevice::ReadOnly)) {
        return resErr(failure, file.errorString());
    }
    return resOk(file.readAll());
}

Res<QString> Assets::loadText(const QString& name) {
    return load(name).up([](const QByteArray& bytes) { return QString::fromUtf8(bytes); });
}
