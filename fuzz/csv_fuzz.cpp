// CSV rows read back cell for cell through a reader of RFC 4180 and through the application's own reader,
// whatever the cells hold; a guarded text never starts a formula and unguards to itself; and the
// application's reader reads or refuses any text at all, and any file at all reads for import into rows
// that are either valid or say why not.
#include "docs/csv.h"
#include "docs/csv_import.h"
#include "fuzz_check.h"

#include <QStringList>
#include <algorithm>

namespace {

using Table = std::vector<QStringList>;

// Reads CSV text after RFC 4180: quoted fields may hold commas, quotes (doubled), CR and LF; every row
// ends in CR LF. Nothing when the text breaks those rules.
std::optional<Table> readCsv(const QString& text) {
    Table rows;
    QStringList row;
    QString field;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        if (text.at(i) == u'"') {
            ++i;
            for (;;) {
                if (i >= n) {
                    return std::nullopt;
                }
                if (text.at(i) == u'"') {
                    if (i + 1 < n && text.at(i + 1) == u'"') {
                        field += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += text.at(i++);
            }
        } else {
            while (i < n && text.at(i) != u',' && text.at(i) != u'\r') {
                if (text.at(i) == u'"' || text.at(i) == u'\n') {
                    return std::nullopt;
                }
                field += text.at(i++);
            }
        }
        if (i < n && text.at(i) == u',') {
            row << field;
            field.clear();
            ++i;
            continue;
        }
        if (i + 1 < n && text.at(i) == u'\r' && text.at(i + 1) == u'\n') {
            row << field;
            field.clear();
            rows.push_back(row);
            row.clear();
            i += 2;
            continue;
        }
        return std::nullopt;
    }
    if (!row.isEmpty() || !field.isEmpty()) {
        return std::nullopt;
    }
    return rows;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString input =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // Rows split at U+001E, cells at U+001F; a cell of exactly U+0018 stands for a missing value.
    Table expected;
    QString out;
    for (const QString& line : input.split(QChar(0x1E))) {
        std::vector<std::optional<QString>> cells;
        QStringList texts;
        for (const QString& cell : line.split(QChar(0x1F))) {
            const bool missing = cell == QString(QChar(0x18));
            cells.push_back(missing ? std::nullopt : std::optional<QString>(cell));
            texts << (missing ? QString() : cell);
        }
        Csv::appendRow(out, cells);
        expected.push_back(texts);

        for (const QString& cell : texts) {
            const QString guarded = Csv::guard(cell);
            fuzzCheck(guarded.endsWith(cell), "guarding keeps the text", cell);
            static const QString formula = QStringLiteral("=+-@\t\r");
            fuzzCheck(guarded.isEmpty() || !formula.contains(guarded.front()),
                      "a guarded text starts no formula", cell);
            // A text that itself begins with the guard's apostrophe before a formula sign cannot be told
            // apart.
            const bool ambiguous = cell.size() > 1 && cell.front() == u'\'' && formula.contains(cell.at(1));
            fuzzCheck(ambiguous || Csv::unguard(guarded) == cell, "unguarding gives the text back", cell);
        }
    }
    const std::optional<Table> read = readCsv(out);
    fuzzCheck(read.has_value(), "the written text is valid CSV", out);
    fuzzCheck(*read == expected, "every cell reads back", out);
    // The application's reader refuses a NUL character and a field longer than it takes, and reads back every
    // other text.
    const bool readable = std::all_of(expected.cbegin(), expected.cend(), [](const QStringList& row) {
        return std::all_of(row.cbegin(), row.cend(), [](const QString& cell) {
            return !cell.contains(QChar(0)) && cell.size() <= Csv::maxField;
        });
    });
    const Res<Table> parsed = Csv::parse(out, QChar(u','));
    fuzzCheck(readable ? parsed.isOk() && *parsed.value() == expected : !parsed.isOk(),
              "the application's reader reads it back, or refuses what no field can hold", out);
    // Any text at all, with the separator it seems to use: the sanitizers watch the reading.
    static_cast<void>(Csv::parse(input, Csv::separator(input)));

    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const EntityKind kind : {EntityKind::product, EntityKind::person}) {
        const Res<CsvImport::Table> table = CsvImport::read(bytes, kind);
        if (!table.hasValue()) {
            continue;
        }
        const CsvImport::Plan plan =
            CsvImport::plan(kind, *table.value(), CsvImport::guess(kind, table.value()->header()),
                            MoneyFormatState(2, QStringLiteral("€")));
        qsizetype invalid = 0;
        for (const ImportRecord& row : plan.rows) {
            fuzzCheck(row.rowNo > table.value()->headerRow + 1, "rows come after the header", input);
            fuzzCheck(!row.isValid() || (row.name && !row.name->isEmpty()), "a valid row has a name", input);
            fuzzCheck(!row.isValid() || !row.price || *row.price >= 0, "a valid price is not negative",
                      input);
            invalid += row.isValid() ? 0 : 1;
        }
        fuzzCheck(invalid == plan.invalid, "the refused rows are counted", input);
    }
    return 0;
}
