#pragma once

#include "core/res.h"
#include "model/company_model.h"
#include "model/entity_model.h"
#include "model/enums.h"

#include <QString>
#include <optional>

/*
 * Paths computes where the application keeps its data: {Documents}/Morvane/{company} with the company's
 * database, its "Templates" folder and its "Files" folder (one sub-folder per entity kind, and "Codes").
 * Nothing here touches the file system. Company names become folder names and typed file names become file
 * names, so both are trimmed and must be one plain name on every desktop system; names read back from a
 * database must be base names, never paths.
 */
struct Paths final {
    // The longest file or folder name, in bytes of UTF-8.
    static constexpr qsizetype maxNameBytes = 255;

    // {Documents}/Morvane
    static Res<QString> docs();
    // Every path of a company takes the company's name trimmed and checked by companyName().
    static Res<QString> companyDir(const QString& company);
    static Res<QString> companyDb(const QString& company);
    // The Templates folder, or the named file in it.
    static Res<QString> templatesDir(const QString& company,
                                     const std::optional<QString>& fileName = std::nullopt);
    // Files; Files/Codes for the file kind code; Files for any other file kind; Files/{kind's plural name}
    // for a kind alone.
    static Res<QString> filesDir(const QString& company, std::optional<EntityKind> kind = std::nullopt,
                                 std::optional<FileKind> fileKind = std::nullopt);
    // The logo in the company's Files folder; nothing when the company has no logo file name.
    static Res<QString> logo(const CompanyModel& company);
    // "/Files/{logo}": the logo relative to the company folder, or nothing without a usable logo name.
    static std::optional<QString> logoRelative(const CompanyModel& company);
    // "/Files/Codes/{base name of the record's path}", or nothing without a record or a path.
    static std::optional<QString> codeRelative(const std::optional<FileModel>& file);
    static Res<QString> tempDir();

    // The trimmed name: "Missing company name." when blank, "Company name can't be used as a folder name."
    // when it is no portable name.
    static Res<QString> companyName(const QString& name);
    // The trimmed name, or "File name can't be used as a file name on this system." when it is no portable
    // name.
    static Res<QString> fileName(const QString& name);
    // "File name can't be used as a file name on this system."
    static QString fileNameErr();
    // One file or folder name valid on every desktop system: not ".", "..", no separator, control character
    // or any of <>:"|?*, no trailing dot or space, no reserved device name (CON, PRN, AUX, NUL, CONIN$,
    // CONOUT$, COM1-9 and LPT1-9 also with the superscript digits ¹²³, with or without an extension), at most
    // 255 bytes.
    static bool isPortableName(const QString& name);
    // A base name that stays in its folder: not empty, ".", "..", no separator, no NUL. Names stored in a
    // database are checked with it before they are joined to a folder.
    static bool isPlainName(const QString& name);
    // The folder joined with a stored base name; the refusal of fileName() when the name is no plain name.
    static Res<QString> joinStored(const QString& dir, const QString& storedName);
};
