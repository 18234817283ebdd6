#pragma once

#include "core/res.h"
#include "model/enums.h"
#include "model/import_record.h"
#include "model/money_format_state.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

/*
 * Reading a spreadsheet of records (products, materials, vendors, addresses, people) for import: the file's
 * rows, which column fills which field, and each row read into an ImportRecord with the messages of the
 * fields the record's form would refuse. A file the CSV export wrote reads back with the guessed mapping
 * as it is. Nothing here touches the database; the facade stores the records (Api::importRecords).
 */
namespace CsvImport {

// How many rows the import panel shows before importing.
inline constexpr qsizetype previewRows = 50;

// The name a field goes by in the mapping and in its messages: the export's header for the fields the export
// writes ("Created At", the kind's name header, "Units", "Unit Price", "Info", "Vendor"), else the form's
// label ("Note", "Warning Stock Level", "Relation").
QString label(EntityKind kind, ImportField field);

// A file's rows as read, and which of them is the header.
struct Table final {
    std::vector<QStringList> rows;
    qsizetype headerRow = 0;

    QStringList header() const;
    // The rows after the header.
    qsizetype dataRows() const;
};

// The text of the bytes (Csv::decode), its separator and its rows; the header is the one of the first rows
// that names most of the kind's fields (an export writes a few description rows above it), else the first.
// A file without rows fails with emptyErr().
Res<Table> read(const QByteArray& bytes, EntityKind kind);
inline QString emptyErr() {
    return QStringLiteral("The file holds no rows.");
}

// Which header column fills each field; nothing leaves the field empty.
class Mapping final {
public:
    std::optional<qsizetype>& operator[](ImportField field) { return m_columns[static_cast<size_t>(field)]; }
    const std::optional<qsizetype>& operator[](ImportField field) const {
        return m_columns[static_cast<size_t>(field)];
    }
    friend bool operator==(const Mapping&, const Mapping&) = default;

private:
    std::array<std::optional<qsizetype>, 9> m_columns{};
};

// Each of the kind's fields mapped to the header column whose name (case and surrounding blanks aside) is
// the field's label or, in order of preference, a name common exports use for it ("Product Name",
// "Regular price", "Description", "Unit", …); a column fills one field at most.
Mapping guess(EntityKind kind, const QStringList& header);

// The data row at `index` of the table's rows read into a record. Texts are taken as they are, with the
// export's formula guard undone (Csv::unguard); numbers, money, dates and the relation are read from their
// trimmed text. An empty cell is no value, never 0. Money reads in the company's format or as plain
// 1234.56, with "," only between groups of three digits, so "12,50" is refused rather than read as 1250.
// A warning level of 0 is no level (the two mean the same). The relation is "Own" or "Other"; without a
// relation column a row with a vendor is Other.
ImportRecord record(EntityKind kind, const Table& table, const Mapping& mapping, qsizetype index,
                    const MoneyFormatState& money);

// Every data row read; rows whose cells are all empty are left out.
struct Plan final {
    std::vector<ImportRecord> rows;
    qsizetype invalid = 0;
};
Plan plan(EntityKind kind, const Table& table, const Mapping& mapping, const MoneyFormatState& money);

// Whether the row (an address or person) becomes the company's own only because it names neither a vendor
// nor a relation.
bool ownByDefault(const Table& table, const Mapping& mapping, const ImportRecord& row);

// Messages of the reading rules, beyond the forms' validators.
inline QString notDateMsg() {
    return QStringLiteral("Not a date (dd/mm/yyyy hh:mm)");
}
inline QString negativeMsg() {
    return QStringLiteral("Can't be negative");
}
inline QString relationMsg() {
    return QStringLiteral("Must be Own or Other");
}
inline QString ownVendorMsg() {
    return QStringLiteral("Own records have no vendor: leave it empty or choose Other");
}

} // namespace CsvImport
