#pragma once

#include "core/res.h"
#include "model/enums.h"

#include <QString>
#include <optional>

/*
 * Paths computes where the application keeps its data: {Documents}/Morvane/{company} with the company's
 * database, its "Templates" folder and its "Files" folder (one sub-folder per entity kind, and "Codes").
 * Nothing here touches the file system. Company names become folder names, so each is checked to stay one
 * plain folder inside the application folder.
 */
struct Paths final {
    // {Documents}/Morvane
    static Res<QString> docs();
    static Res<QString> companyDir(const QString& company);
    static Res<QString> companyDb(const QString& company);
    // The Templates folder, or the named file in it.
    static Res<QString> templatesDir(const QString& company,
                                     const std::optional<QString>& fileName = std::nullopt);
    // Files; Files/Codes for the file kind code; Files for any other file kind; Files/{kind's plural name}
    // for a kind alone.
    static Res<QString> filesDir(const QString& company, std::optional<EntityKind> kind = std::nullopt,
                                 std::optional<FileKind> fileKind = std::nullopt);
    static Res<QString> tempDir();

    // True when the name can be a folder of its own: not empty, no separator, not "." or "..".
    static bool isPlainName(const QString& name);
};
