/*
 * Turns the bytes of a CSV file into checked import records. read() decodes and parses the file
 * and picks the header row by scoring candidates with guess(), which maps fields to columns by
 * their names. plan() then runs record() on each non-blank row below the header, using the mapping
 * it is given. A refused cell adds an error to its record and the work goes on, so faulty rows
 * stay in the plan and are counted. A mapping holds column positions, so it is only meaningful
 * with the table it was made for.
 */
#include "docs/csv_import.h"

#include "docs/csv.h"
#include "docs/ent_export.h"
#include "model/validators.h"

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace CsvImport {

namespace {

// The header row is looked for among this many rows at the top of the file.
constexpr qsizetype headerSearchRows = 20;

// label() returns this for the name field, and names() puts the label first, so this text is also
// the header that guess() prefers for the name.
QString nameHeader(EntityKind kind) {
    return EntityKindExt::withExport(
        kind, []<typename T>(std::type_identity<T>) { return EntExport<T>::nameHeader(); },
        [](const auto&) { return QStringLiteral("Name"); });
}

// The names a header column may give a field, in lower case and in order of preference: its label first,
// then the words common exports use. A shop's product export has both a "Regular price" and a "Sale price"
// (empty but for discounted items): the regular one is the unit price, the sale price is never taken.
QStringList names(EntityKind kind, ImportField field) {
    // Lower case because guess() compares these with header cells it has lowered; an entry with a
    // capital letter would never match.
    QStringList out{label(kind, field).toLower()};
    switch (field) {
    case ImportField::created:
        out << QStringLiteral("created") << QStringLiteral("date created") << QStringLiteral("created at")
            << QStringLiteral("creation date");
        break;
    case ImportField::name:
        out << QStringLiteral("name")
            << EntityKindExt::toDisplayName(kind).toLower() + QStringLiteral(" name")
            << QStringLiteral("product name") << QStringLiteral("item name") << QStringLiteral("full name")
            << QStringLiteral("title") << QStringLiteral("product") << QStringLiteral("item");
        break;
    case ImportField::note:
        out << QStringLiteral("notes") << QStringLiteral("description") << QStringLiteral("short description")
            << QStringLiteral("comment") << QStringLiteral("comments");
        break;
    case ImportField::units:
        out << QStringLiteral("unit") << QStringLiteral("measurement units")
            << QStringLiteral("unit of measure") << QStringLiteral("uom");
        break;
    case ImportField::warnQty:
        out << QStringLiteral("warning level") << QStringLiteral("warn stock level")
            << QStringLiteral("low stock amount") << QStringLiteral("low stock threshold")
            << QStringLiteral("reorder level") << QStringLiteral("reorder point");
        break;
    case ImportField::price:
        out << QStringLiteral("price") << QStringLiteral("regular price") << QStringLiteral("retail price")
            << QStringLiteral("list price") << QStringLiteral("selling price")
            << QStringLiteral("variant price");
        break;
    case ImportField::relation:
        out << QStringLiteral("relationship");
        break;
    case ImportField::vendor:
        out << QStringLiteral("supplier") << QStringLiteral("company") << QStringLiteral("organization");
        break;
    case ImportField::info:
        out << QStringLiteral("address") << QStringLiteral("email") << QStringLiteral("e-mail")
            << QStringLiteral("contact");
        break;
    }
    return out;
}

// Gives an empty text when the field has no column or the row is too short to reach it, so uneven
// rows read as blank cells. The row index itself is not checked and must lie within the table.
QString cell(const Table& table, qsizetype index, const std::optional<qsizetype>& column) {
    if (!column) {
        return {};
    }
    const QStringList& row = table.rows[static_cast<size_t>(index)];
    return *column < row.size() ? row[*column] : QString();
}

// A typed text: nothing when empty, the export's guard undone.
std::optional<QString> text(const QString& raw) {
    if (raw.isEmpty()) {
        return std::nullopt;
    }
    return Csv::unguard(raw);
}

// Digits with "," only between groups of three, at most one point: "1,234.5", "1234.5", ".5".
bool isPlainNumber(QStringView digits) {
    static const QRegularExpression shape(QStringLiteral("^(\\d{1,3}(,\\d{3})+|\\d*)(\\.\\d*)?$"));
    // The pattern alone also accepts an empty text and a lone ".", hence the search for a digit.
    // "1,234" passes, "12,34" does not.
    return shape.match(digits).hasMatch() &&
           std::any_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit(); });
}

// The text without a leading minus (reported in `negative`) and the money symbol.
QStringView unsign(QStringView rest, bool& negative, const std::optional<QString>& symbol) {
    negative = false;
    const auto takeSign = [&] {
        if (!negative && rest.startsWith(u'-')) {
            negative = true;
            rest = rest.sliced(1).trimmed();
        }
    };
    // The minus may stand on either side of the symbol: with "$", both "-$5" and "$-5" give "5"
    // and negative. In "-$-5" the second minus is left in place, so the number check refuses it.
    takeSign();
    if (symbol && !symbol->isEmpty() && rest.startsWith(*symbol)) {
        rest = rest.sliced(symbol->size()).trimmed();
        takeSign();
    }
    return rest;
}

Res<qint64> readMoney(const QString& raw, const MoneyFormatState& money) {
    const QString trimmed = raw.trimmed();
    bool negative = false;
    // The view points into the trimmed text, which must therefore stay alive as long as the digits
    // are used.
    const QStringView digits = unsign(trimmed, negative, money.symbol());
    if (!isPlainNumber(digits)) {
        return resErr(MoneyFormatState::notNumberMsg());
    }
    // Checked after the shape, so "-5" is told apart from text that is no number and gets its own
    // message.
    if (negative) {
        return resErr(negativeMsg());
    }
    return money.parse(digits.toString());
}

Res<double> readDouble(const QString& raw) {
    const QString trimmed = raw.trimmed();
    bool negative = false;
    const QStringView digits = unsign(trimmed, negative, std::nullopt);
    if (!isPlainNumber(digits)) {
        return resErr(MoneyFormatState::notNumberMsg());
    }
    bool ok = false;
    // The C locale reads "." as the decimal point whatever the user's language. The commas can
    // simply go, as their places were checked above: "1,234.5" gives 1234.5.
    const double value = QLocale::c().toDouble(digits.toString().remove(u','), &ok);
    if (!ok || !std::isfinite(value)) {
        return resErr(MoneyFormatState::notNumberMsg());
    }
    // The sign is kept here, unlike in readMoney(), and left for the caller's validator to judge.
    return resOk(negative ? -value : value);
}

std::optional<QDateTime> readDate(const QString& raw) {
    const QString trimmed = raw.trimmed();
    // The first format that fits the whole text wins. With slashes the day comes before the month,
    // so "03/04/2024" is 3 April; a date without a time gets midnight.
    for (const QString& format :
         {QStringLiteral("dd/MM/yyyy HH:mm"), QStringLiteral("d/M/yyyy H:mm"), QStringLiteral("d/M/yyyy"),
          QStringLiteral("yyyy-MM-dd HH:mm"), QStringLiteral("yyyy-MM-dd HH:mm:ss"),
          QStringLiteral("yyyy-MM-ddTHH:mm:ss"), QStringLiteral("yyyy-MM-dd")}) {
        const QDateTime at = QDateTime::fromString(trimmed, format);
        if (at.isValid()) {
            return at;
        }
    }
    return std::nullopt;
}

// Reads one field of the row into the record; a refused text adds its message.
void readField(ImportRecord& out, ImportField field, const QString& raw, const MoneyFormatState& money) {
    // An empty message means the value was accepted, so validator results can be passed in
    // directly.
    const auto refuse = [&](const ValidationMsg& message) {
        if (message) {
            out.errors.emplace_back(field, *message);
        }
    };
    // Dates, numbers and the relation skip a blank cell and leave the record's initial value. Text
    // fields don't look at this: a cell of spaces reaches the validator as spaces.
    const bool blank = raw.trimmed().isEmpty();
    switch (field) {
    case ImportField::created:
        if (!blank) {
            out.created = readDate(raw);
            refuse(out.created ? ValidationMsg() : notDateMsg());
        }
        break;
    case ImportField::name:
        out.name = text(raw);
        // Runs for a missing name too, so an empty cell or an unmapped column is still put to the
        // validator.
        refuse(StringValidators::requiredShort(out.name));
        break;
    case ImportField::note:
        out.note = text(raw);
        refuse(StringValidators::optionalLong(out.note));
        break;
    case ImportField::units:
        out.units = text(raw);
        refuse(StringValidators::optionalUnits(out.units));
        break;
    case ImportField::warnQty:
        if (!blank) {
            // A failed read has no value, which does not equal 0.0, so the level ends up as
            // nothing.
            const Res<double> value = readDouble(raw);
            // A level of 0 warns of nothing, as no level does.
            out.warnQty = value.value() == 0.0 ? std::nullopt : value.value();
            // The read error must be looked at first: after a failed read the level is empty, and
            // the validator would see only a missing optional value.
            refuse(value.isErr() ? value.error() : DoubleValidators::optionalMoreThanZero(out.warnQty));
        }
        break;
    case ImportField::price:
        if (!blank) {
            const Res<qint64> value = readMoney(raw, money);
            // Nothing when the read failed; the next line then reports the read error instead of
            // validating the empty price.
            out.price = value.value();
            refuse(value.isErr() ? value.error() : MoneyValidators::optionalNotNegative(out.price));
        }
        break;
    case ImportField::relation:
        if (!blank) {
            const QString kind = raw.trimmed().toLower();
            if (kind == u"own") {
                out.relation = RelationKind::own;
            } else if (kind == u"other") {
                out.relation = RelationKind::other;
            } else {
                // The relation keeps its initial value here; the error alone marks the cell as
                // refused.
                refuse(relationMsg());
            }
        }
        break;
    case ImportField::vendor:
        out.vendor = text(raw);
        // A vendor may be left out, but one that is given is checked by the same rule as a name.
        if (out.vendor) {
            refuse(StringValidators::requiredShort(out.vendor));
        }
        break;
    case ImportField::info:
        out.info = text(raw);
        refuse(StringValidators::optionalLong(out.info));
        break;
    }
}

bool isBlankRow(const QStringList& row) {
    // Cells holding only spaces count as blank, so a row such as ", ,," is blank as well.
    return std::all_of(row.cbegin(), row.cend(), [](const QString& c) { return c.trimmed().isEmpty(); });
}

} // namespace

QString label(EntityKind kind, ImportField field) {
    switch (field) {
    case ImportField::created:
        return QStringLiteral("Created At");
    case ImportField::name:
        return nameHeader(kind);
    case ImportField::note:
        return QStringLiteral("Note");
    case ImportField::units:
        return QStringLiteral("Units");
    case ImportField::warnQty:
        return QStringLiteral("Warning Stock Level");
    case ImportField::price:
        return QStringLiteral("Unit Price");
    case ImportField::relation:
        return QStringLiteral("Relation");
    case ImportField::vendor:
        return QStringLiteral("Vendor");
    case ImportField::info:
        return QStringLiteral("Info");
    }
    return {};
}

QStringList Table::header() const {
    // An empty table has no row 0, so the header is then an empty list.
    return headerRow < static_cast<qsizetype>(rows.size()) ? rows[static_cast<size_t>(headerRow)]
                                                           : QStringList();
}

qsizetype Table::dataRows() const {
    // Blank rows are counted too. Ten rows with the header at index 2 give 7; an empty table would
    // give -1 and is held at 0.
    return std::max<qsizetype>(0, static_cast<qsizetype>(rows.size()) - headerRow - 1);
}

Res<Table> read(const QByteArray& bytes, EntityKind kind) {
    const Res<QString> decoded = Csv::decode(bytes);
    if (decoded.isErr()) {
        return decoded.upErr<Table>();
    }
    const QString& content = *decoded.value();
    Res<std::vector<QStringList>> rows = Csv::parse(content, Csv::separator(content));
    if (rows.isErr()) {
        return rows.upErr<Table>();
    }
    Table table{*std::move(rows).value(), 0};
    // A file without any text parses to no rows and gets a message of its own.
    if (table.rows.empty()) {
        return resErr(emptyErr());
    }
    // Scores a row by how many fields could be mapped if it were the header.
    const auto matches = [&](const QStringList& row) {
        const Mapping mapping = guess(kind, row);
        qsizetype count = 0;
        for (const ImportField field : ImportRecordExt::fields(kind)) {
            count += mapping[field] ? 1 : 0;
        }
        return count;
    };
    qsizetype best = 0;
    const qsizetype searched =
        std::min<qsizetype>(headerSearchRows, static_cast<qsizetype>(table.rows.size()));
    for (qsizetype i = 0; i < searched; ++i) {
        // Only a strictly higher score replaces the best, so the earliest row wins a tie, and the
        // first row stays the header when nothing matches. If row 0 is a title matching no field
        // and row 2 matches four, headerRow becomes 2.
        if (const qsizetype count = matches(table.rows[static_cast<size_t>(i)]); count > best) {
            best = count;
            table.headerRow = i;
        }
    }
    return resOk(std::move(table));
}

Mapping guess(EntityKind kind, const QStringList& header) {
    Mapping out;
    // Marks columns already given to a field, so that no column serves two. Fields earlier in the
    // kind's list choose first.
    std::vector<bool> taken(static_cast<size_t>(header.size()), false);
    QStringList lower;
    for (const QString& column : header) {
        lower << column.trimmed().toLower();
    }
    for (const ImportField field : ImportRecordExt::fields(kind)) {
        // The most preferred name any free column has wins, wherever that column stands.
        for (const QString& accepted : names(kind, field)) {
            qsizetype found = -1;
            // Stops at the leftmost free column with this name. For the columns "Regular price"
            // and "Price", the price field takes the second, because "price" comes before "regular
            // price" in names().
            for (qsizetype i = 0; i < lower.size() && found < 0; ++i) {
                found = !taken[static_cast<size_t>(i)] && lower[i] == accepted ? i : -1;
            }
            if (found >= 0) {
                out[field] = found;
                taken[static_cast<size_t>(found)] = true;
                break;
            }
        }
    }
    return out;
}

ImportRecord record(EntityKind kind, const Table& table, const Mapping& mapping, qsizetype index,
                    const MoneyFormatState& money) {
    ImportRecord out;
    // The index counts from 0 over the whole table, including the header and anything above it;
    // the row number counts from 1. Index 4 becomes row 5, and ownByDefault() relies on this to
    // find the row again.
    out.rowNo = index + 1;
    bool hasRelation = false;
    for (const ImportField field : ImportRecordExt::fields(kind)) {
        const QString raw = cell(table, index, mapping[field]);
        // Remembers whether the cell held anything, because the relation's value alone can't tell
        // a typed "own" from one that was never given.
        hasRelation = hasRelation || (field == ImportField::relation && !raw.trimmed().isEmpty());
        readField(out, field, raw, money);
    }
    if (out.vendor) {
        // A vendor with a blank relation cell implies "other". A vendor next to a typed "own"
        // contradicts it, and the error is put on the vendor.
        if (!hasRelation) {
            out.relation = RelationKind::other;
        } else if (out.relation == RelationKind::own) {
            out.errors.emplace_back(ImportField::vendor, ownVendorMsg());
        }
    }
    return out;
}

Plan plan(EntityKind kind, const Table& table, const Mapping& mapping, const MoneyFormatState& money) {
    Plan out;
    out.rows.reserve(static_cast<size_t>(table.dataRows()));
    for (qsizetype i = table.headerRow + 1; i < static_cast<qsizetype>(table.rows.size()); ++i) {
        if (isBlankRow(table.rows[static_cast<size_t>(i)])) {
            // Skipped rows still advance the index, so later records keep their place in the
            // table: if row 5 is blank, the next record is row 6.
            continue;
        }
        out.rows.push_back(record(kind, table, mapping, i, money));
        out.invalid += out.rows.back().isValid() ? 0 : 1;
    }
    return out;
}

// True when the record is "own" with neither a relation cell nor a vendor behind it. Table and
// mapping must be the ones the record was built from, since the cell is read again.
bool ownByDefault(const Table& table, const Mapping& mapping, const ImportRecord& row) {
    // The range test comes before the cell is read, so a row number of 0 or one past the table
    // gives false instead of a bad access.
    return row.relation == RelationKind::own && !row.vendor && row.rowNo > 0 &&
           row.rowNo <= static_cast<qsizetype>(table.rows.size()) &&
           cell(table, row.rowNo - 1, mapping[ImportField::relation]).trimmed().isEmpty();
}

} // namespace CsvImport
