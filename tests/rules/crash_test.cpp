// Crash safety of the stock and accounting rules on a real company folder. A child process runs procurements,
// invoice saves, archiving, company creations, backups of the company while it writes and restores of those
// backups in a loop; the parent kills it with SIGKILL at a random
// moment, then opens the database and checks its integrity and the invariants every committed state must
// hold:
//   - every movement is procured completely (status, stamp, its boxes and stock changes) or not at all;
//   - every product's stock equals the content of its boxes (stock starts at 0 and moves only with boxes);
//   - every invoice's stored subtotal, charge amounts and total are those of its stored items;
//   - every company folder that lists opens as a whole company, or fails with the creation message;
//   - once the companies are listed, no half-made company (a hidden staging folder or its lock) is left.
// Usage: crash_test <runs> [seed]. Prints
// "CRASH runs=<n> integrity_failures=<k> invariant_failures=<m> orphan_folders=<o>" and exits with 1 when
// anything failed.
#include "io/no_platform.h"
#include "io/paths.h"
#include "rules/exact_math.h"
#include "rules/invoice_ext.h"
#include "rules/invoice_rules.h"
#include "rules/movement_repo.h"
#include "storage/company_backup.h"
#include "storage/company_repo.h"
#include "storage/current_company.h"
#include "storage/entity_repo.h"
#include "storage/file_prov.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <random>
#include <signal.h>
#include <string_view>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

const QString companyName = QStringLiteral("Crash");
// Compared letter for letter with the error of CompanyRepo::openDb in checkCompanies, so it has to
// change together with that message.
const QString creationErr =
    QStringLiteral("Could not create company database, possible database initialization error.");
// setUp creates this many products and the workload draws indexes below it, so Ids::products must
// hold at least as many.
constexpr int productCount = 3;
// Kills land within this many milliseconds after the child is ready; its operations take a few each.
constexpr int killWindowMs = 60;

class CrashCompany final : public CurrentCompany {
public:
    CompanyModel currentCompany() const override {
        CompanyModel company;
        company.name = companyName;
        return company;
    }
};

// Follows HOME, which main points at a temporary folder before anything asks for this path.
QString docsDir() {
    return *Paths::docs().value();
}

// Beside the application folder, as a user's backups would be.
QString backupsDir() {
    // Outside the Documents folder, so archives are neither listed as companies nor scanned for
    // orphans.
    return QFileInfo(docsDir()).path() + QStringLiteral("/Backups");
}

CompanyModel company(const QString& name) {
    CompanyModel out;
    out.name = name;
    return out;
}

void fail(const QString& text) {
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
}

// A failed query is printed and then looks like an empty result to the caller.
std::vector<Row> rows(Database& db, const QString& sql, const std::vector<DbValue>& args = {}) {
    Res<std::vector<Row>> read = db.query(sql, args);
    if (read.isErr()) {
        fail(QStringLiteral("query failed: ") + sql + QStringLiteral(": ") + read.errorText());
        return {};
    }
    return *std::move(read).value();
}

std::optional<qint64> intOf(const Row& row, const char* column) {
    return SqlMapExt::intDb(row, QString::fromLatin1(column));
}

std::optional<double> dblOf(const Row& row, const char* column) {
    return SqlMapExt::dblDb(row, QString::fromLatin1(column));
}

// Stock is compared in whole hundredths, so 12.34 becomes 1234 and equality is exact. NULL counts
// as 0, and so does a value that does not convert.
qint64 hundredths(std::optional<double> value) {
    return ExactMath::toHundredths(value.value_or(0)).value_or(0);
}

// The ids the workload needs, found by name in the company's database.
struct Ids final {
    // An id stays 0 when its name is not found.
    qint64 hq = 0;
    qint64 store = 0;
    qint64 vendor = 0;
    std::vector<qint64> products;
};

// Store and Supplier are added by setUp, while Headquarters has to come with the company that
// CompanyRepo::add creates.
Ids readIds(Database& db) {
    Ids ids;
    for (const Row& row :
         rows(db, QStringLiteral("SELECT id, name FROM entities WHERE kind = ? ORDER BY id;"),
              {enumPos(EntityKind::address)})) {
        const QString name = SqlMapExt::strDb(row, QStringLiteral("name")).value_or(QString());
        const qint64 id = intOf(row, "id").value_or(0);
        if (name == u"Headquarters") {
            ids.hq = id;
        } else if (name == u"Store") {
            ids.store = id;
        } else if (name == u"Supplier") {
            ids.vendor = id;
        }
    }
    for (const Row& row : rows(db, QStringLiteral("SELECT id FROM products ORDER BY id;"))) {
        ids.products.push_back(intOf(row, "id").value_or(0));
    }
    return ids;
}

// The relation kinds at the two ends set the direction of a movement: other to own brings goods
// in, own to own transfers them, own to other sends them out.
AddressModel end(qint64 id, RelationKind kind) {
    AddressModel out;
    out.id = id;
    out.name = QStringLiteral("End");
    out.relation = RelationModel();
    out.relation->kind = kind;
    return out;
}

// ---- the child's workload ----

class Workload final {
public:
    // The ids are read once, before the first step, so the company must already hold what setUp
    // puts in it.
    Workload(Database& db, quint32 seed)
        : m_db(db)
        , m_rng(seed)
        , m_seed(seed)
        , m_ids(readIds(db)) {}

    void step() {
        // One draw from 0 to 99 picks the operation: 30% incoming, 22% transfers, 20% outgoing,
        // 18% invoices, 4% new companies, 3% backups and 3% restores. A draw of 95, for example,
        // makes a backup.
        const int op = pick(100);
        if (op < 30) {
            incoming();
        } else if (op < 52) {
            boxes(false);
        } else if (op < 72) {
            boxes(true);
        } else if (op < 90) {
            invoice();
        } else if (op < 94) {
            newCompany();
        } else if (op < 97) {
            backUp();
        } else {
            restore();
        }
    }

private:
    // Gives 0 to n - 1; n must be above 0.
    int pick(int n) { return static_cast<int>(m_rng() % static_cast<quint32>(n)); }
    // Unique over the whole test, since each child has its own seed: seed 43 gives "43-0", "43-1"
    // and so on. It must not contain '|', which separates the fields of an item number.
    QString tag() { return QString::number(m_seed) + QLatin1Char('-') + QString::number(m_counter++); }

    void procure(std::vector<MovementItemModel> items, const AddressModel& from, const AddressModel& to) {
        MovementModel movement;
        movement.name = QStringLiteral("Crash move");
        movement.addrFrom = from;
        movement.addrTo = to;
        movement.items = std::move(items);
        // Adding and procuring are two calls, so a kill between them leaves a stored movement that
        // is not procured. The checker accepts that state as long as no box or stock has moved.
        const Res<MovementModel> added = MovementRepo::add(m_db, movement);
        if (added.isErr()) {
            fail(QStringLiteral("child: add movement: ") + added.errorText());
            return;
        }
        const ResV procured = MovementRepo::procure(m_db, m_files, *added.value()->id);
        if (procured.isErr()) {
            fail(QStringLiteral("child: procure: ") + procured.errorText());
        }
    }

    void incoming() {
        std::vector<MovementItemModel> items;
        // The loop includes 0, so a draw of 0 to 3 makes one to four items.
        for (int i = pick(4); i >= 0; --i) {
            MovementItemModel item;
            item.link = InventoryModel();
            item.link->id = m_ids.products[static_cast<size_t>(pick(productCount))];
            item.kind = EntityKind::product;
            item.content = QStringLiteral("Product");
            // From 0.01 to 20.00; a quantity of 0 is ruled out by the 1.
            item.qty = ExactMath::fromHundredths(1 + pick(2000));
            // The checker looks for a box with this same number to tell whether the item has made
            // its box.
            item.no = QStringLiteral("c|") + tag();
            items.push_back(std::move(item));
        }
        procure(std::move(items), end(m_ids.vendor, RelationKind::other), end(m_ids.hq, RelationKind::own));
    }

    // Boxes at an own address that no movement names yet, so each box is used by one movement at most and
    // its expected state follows from that movement alone.
    void boxes(bool outgoing) {
        const bool fromHq = pick(2) == 0;
        // A transfer goes to the other own address, so source and target differ.
        const qint64 from = fromHq ? m_ids.hq : m_ids.store;
        const AddressModel to = outgoing ? end(m_ids.vendor, RelationKind::other)
                                         : end(fromHq ? m_ids.store : m_ids.hq, RelationKind::own);
        // One to three free boxes are taken when there are some. random() is the database's own
        // generator, so a repeated seed does not repeat these choices.
        const std::vector<Row> free = rows(
            m_db,
            QStringLiteral("SELECT id, qty, inventory_id, no FROM boxes WHERE addr_id = ? AND NOT EXISTS "
                           "(SELECT 1 FROM movement_items WHERE box_from_id = boxes.id) ORDER BY random() "
                           "LIMIT 3;"),
            {from});
        // Goods have to arrive before they can move. They arrive at Headquarters, so a Store
        // without free boxes fills up only through later transfers.
        if (free.empty()) {
            incoming();
            return;
        }
        std::vector<MovementItemModel> items;
        for (const Row& row : free) {
            // What the box holds before this movement; it goes into the item number because
            // procuring changes the box itself.
            const qint64 held = hundredths(dblOf(row, "qty"));
            MovementItemModel item;
            item.link = InventoryModel();
            item.link->id = intOf(row, "inventory_id");
            item.kind = EntityKind::box;
            item.content = QStringLiteral("Box");
            item.boxFrom = BoxModel();
            item.boxFrom->id = intOf(row, "id");
            // Taking a part needs at least two hundredths, one to take and one to leave.
            const bool part = held >= 2 && pick(2) == 0;
            // For a box of 5.00, held is 500 and the draw gives 1 to 499, so something remains.
            // The upper limit keeps the value within int for pick.
            const qint64 take = part ? 1 + pick(static_cast<int>(std::min<qint64>(held - 1, 1000000))) : held;
            item.qty = ExactMath::fromHundredths(take);
            // The letter tells the checker what to expect: "d" takes part of a box out, "r" takes
            // a whole box out and removes it, "s" splits a part off into a new box, "t" moves a
            // whole box.
            const QString kind = outgoing ? (part ? QStringLiteral("d") : QStringLiteral("r"))
                                          : (part ? QStringLiteral("s") : QStringLiteral("t"));
            // The source's tag names the box an item takes from even once the box is gone.
            const QString sourceTag =
                SqlMapExt::strDb(row, QStringLiteral("no")).value_or(QString()).section(u'|', 1, 1);
            // Four fields: letter, own tag, quantity held before, tag of the source box. Splitting
            // a box "c|43-0" that holds 5.00 gives "s|43-1|500|43-0". checkItem and checkMade read
            // the fields by position, so the order must stay as it is.
            item.no = kind + u'|' + tag() + u'|' + QString::number(held) + u'|' + sourceTag;
            items.push_back(std::move(item));
        }
        procure(std::move(items), end(from, RelationKind::own), to);
    }

    void invoice() {
        InvoiceModel record;
        // Two draws in five go for an invoice that is not archived yet. If there is none,
        // record.id stays empty and a new invoice is added.
        if (pick(5) < 2) {
            const std::vector<Row> open =
                rows(m_db,
                     QStringLiteral("SELECT id FROM invoices WHERE arch IS NULL ORDER BY random() LIMIT 1;"));
            if (!open.empty()) {
                record.id = intOf(open.front(), "id");
                // One in six of the chosen invoices is archived instead of updated, which takes it
                // out of the query above for good.
                if (pick(6) == 0) {
                    const Res<InvoiceModel> archived = InvoiceRules::archive(m_db, *record.id);
                    if (archived.isErr()) {
                        fail(QStringLiteral("child: archive: ") + archived.errorText());
                    }
                    return;
                }
            }
        }
        record.name = QStringLiteral("Invoice ") + tag();
        std::vector<LineItemModel> lines;
        // One to six lines; prices run from -1000 to 998999 and quantities from 0.00 to 999.99, so
        // negative and zero lines are covered too.
        for (int i = pick(6); i >= 0; --i) {
            LineItemModel line;
            line.name = QStringLiteral("Line");
            line.price = pick(1000000) - 1000;
            line.qty = ExactMath::fromHundredths(pick(100000));
            if (pick(3) == 0) {
                line.link = InventoryModel();
                line.link->id = m_ids.products[static_cast<size_t>(pick(productCount))];
            }
            lines.push_back(std::move(line));
        }
        std::vector<ChargeItemModel> charges;
        // Stops above 0, unlike the loop for the lines, so an invoice may have no charge and has
        // at most two.
        for (int i = pick(3); i > 0; --i) {
            ChargeItemModel charge;
            charge.name = QStringLiteral("Charge");
            // A charge gets either a rate, from -10.00 to 39.99, or a fixed amount, not both. The
            // amount of a rate charge is left to the invoice rules, and the checker later compares
            // it with a fresh calculation.
            if (pick(2) == 0) {
                charge.rate = ExactMath::fromHundredths(pick(5000) - 1000);
            } else {
                charge.amt = pick(20000) - 10000;
            }
            charges.push_back(std::move(charge));
        }
        record.items = std::move(lines);
        record.charges = std::move(charges);
        // An update brings a full new set of lines and charges. A kill during it must leave old
        // items with old totals or new items with new ones.
        const Res<InvoiceModel> saved =
            record.id ? InvoiceRules::update(m_db, record) : InvoiceRules::add(m_db, record);
        if (saved.isErr()) {
            fail(QStringLiteral("child: invoice: ") + saved.errorText());
        }
    }

    // A backup of the company the workload writes, made while its own connection stays open.
    void backUp() {
        // The tag in the file name keeps a backup from landing on an earlier one.
        const ResV written =
            CompanyBackup::write(docsDir() + QLatin1Char('/') + companyName, companyName,
                                 backupsDir() + QStringLiteral("/Crash ") + tag() + QStringLiteral(".zip"));
        if (written.isErr()) {
            fail(QStringLiteral("child: backup: ") + written.errorText());
        }
    }

    // The newest complete backup restored as a new company.
    void restore() {
        // QDir::Time sorts the newest first. Archives outlast the child that wrote them, so one
        // from an earlier run may be used.
        const QStringList archives =
            QDir(backupsDir()).entryList({QStringLiteral("*.zip")}, QDir::Files, QDir::Time);
        if (archives.isEmpty()) {
            backUp();
            return;
        }
        // A fresh folder name per restore, so it does not meet a company that already exists.
        const Res<QStringList> restored =
            CompanyBackup::restore(backupsDir() + QLatin1Char('/') + archives.front(),
                                   docsDir() + QStringLiteral("/Restored ") + tag());
        if (restored.isErr()) {
            fail(QStringLiteral("child: restore: ") + restored.errorText());
        }
    }

    void newCompany() {
        // A kill in here can leave a half-made company, which is what the company and orphan
        // checks look for.
        const Res<CompanyModel> added = CompanyRepo::add(company(QStringLiteral("Co ") + tag()));
        if (added.isErr()) {
            fail(QStringLiteral("child: company: ") + added.errorText());
        }
    }

    Database& m_db;
    std::mt19937 m_rng;
    quint32 m_seed;
    Ids m_ids;
    quint64 m_counter = 0;
    CrashCompany m_company;
    NoPlatform m_platform;
    // Declared after the company and the platform it is built from, since members are initialised
    // in the order of declaration.
    FileProv m_files{m_company, m_platform};
};

// Returns only when the start fails; after that the loop runs until the parent's SIGKILL, so no
// close or destructor gets to run.
int runChild(quint32 seed, int readyFd) {
    const auto opened = CompanyRepo::openDb(company(companyName));
    if (opened.isErr()) {
        fail(QStringLiteral("child: open: ") + opened.errorText());
        return 1;
    }
    Workload work(**opened.value(), seed);
    const char ready = 'r';
    // Sent once the database is open and the ids are read, so the kill window covers the
    // operations and not the start-up.
    if (write(readyFd, &ready, 1) != 1) {
        return 1;
    }
    close(readyFd);
    for (;;) {
        work.step();
    }
}

// ---- the parent's checks ----

class Checker final {
public:
    // New violations found in the database as it is now; each is counted once.
    int violations(Database& db) {
        int found = 0;
        // The first word of the key is the kind counted in m_byKind, so "movement 12" counts as
        // "movement". Keys are kept from run to run, because damage that stays in the database
        // would otherwise be counted after every kill.
        const auto report = [&](const QString& key, const QString& text) {
            if (!m_reported.contains(key)) {
                m_reported.insert(key);
                ++m_byKind[key.section(u' ', 0, 0)];
                fail(text);
                ++found;
            }
        };
        checkMovements(db, report);
        checkStock(db, report);
        checkInvoices(db, report);
        checkCompanies(report);
        return found;
    }

    // "movement=0 stock=0 invoice=0 company=0": what the failures were about.
    QString summary() const {
        QStringList parts;
        for (const char* kind : {"movement", "stock", "invoice", "company"}) {
            parts << QString::fromLatin1(kind) + u'=' +
                         QString::number(m_byKind.value(QString::fromLatin1(kind)));
        }
        return parts.join(u' ');
    }

private:
    template <typename Report>
    void checkMovements(Database& db, Report& report) {
        for (const Row& movement :
             rows(db,
                  QStringLiteral("SELECT id, status, procured, addr_from_id, addr_to_id FROM movements;"))) {
            const qint64 id = intOf(movement, "id").value_or(0);
            // A NULL status compares as not procured.
            const bool procured = intOf(movement, "status") == enumPos(MovementStatus::procured);
            const QString key = QStringLiteral("movement ") + QString::number(id);
            // Both are set or neither is; one without the other means that part of a procurement
            // was stored.
            if (procured != intOf(movement, "procured").has_value()) {
                report(key, key + QStringLiteral(": status and procured stamp disagree"));
            }
            for (const Row& item :
                 rows(db,
                      QStringLiteral("SELECT box_from_id, no, qty FROM movement_items WHERE "
                                     "movement_id = ?;"),
                      {id})) {
                // The items of one movement share its key, so the first failure is the one that
                // gets reported.
                const std::optional<QString> error = checkItem(db, movement, item, procured);
                if (error) {
                    report(key, key +
                                    (procured ? QStringLiteral(" (procured): ")
                                              : QStringLiteral(" (not procured): ")) +
                                    *error);
                }
            }
        }
    }

    // The box a create or split item made (tagged with the item's number) exists exactly when the movement is
    // procured, holding the item's quantity; unless a later movement took from it or removed it, in which
    // case that movement found the item's quantity in it.
    static std::optional<QString> checkMade(Database& db, const QString& no, qint64 qty, bool procured) {
        // The box made carries the full item number, which links it to its item.
        const std::vector<Row> boxes =
            rows(db, QStringLiteral("SELECT id, qty FROM boxes WHERE no = ?;"), {no});
        // Before procurement there must be no such box. Two or more are wrong in either state.
        if (!procured || boxes.size() > 1) {
            return boxes.empty() ? std::nullopt
                                 : std::optional(no + QStringLiteral(": ") + QString::number(boxes.size()) +
                                                 QStringLiteral(" boxes made"));
        }
        const QString tag = no.section(u'|', 1, 1);
        // Stays empty when neither a box nor its removal turns up, and an empty value differs from
        // any quantity below.
        std::optional<qint64> found;
        if (boxes.size() == 1) {
            const std::vector<Row> users =
                rows(db, QStringLiteral("SELECT no FROM movement_items WHERE box_from_id = ?;"),
                     {intOf(boxes.front(), "id").value_or(0)});
            // An unused box must still hold what was put in. Once a movement names it, its
            // quantity may have changed, so the third field of that movement's item is read
            // instead: "s|43-1|500|43-0" says the box held 500.
            found = users.empty() ? hundredths(dblOf(boxes.front(), "qty"))
                                  : SqlMapExt::strDb(users.front(), QStringLiteral("no"))
                                        .value_or(QString())
                                        .section(u'|', 2, 2)
                                        .toLongLong();
        } else {
            // The box is gone, so its id leads nowhere; the removal that took it is found by the
            // source tag. For a box "c|43-0" made with 5.00, a procured item "r|43-2|500|43-0"
            // explains the absence and gives 500.
            for (const Row& removal :
                 rows(db,
                      QStringLiteral(
                          "SELECT movement_items.no AS no FROM movement_items JOIN movements ON "
                          "movements.id = movement_items.movement_id WHERE movements.status = ? AND "
                          "movement_items.no LIKE 'r|%';"),
                      {enumPos(MovementStatus::procured)})) {
                const QString removed = SqlMapExt::strDb(removal, QStringLiteral("no")).value_or(QString());
                if (removed.section(u'|', 3, 3) == tag) {
                    found = removed.section(u'|', 2, 2).toLongLong();
                }
            }
        }
        if (found != qty) {
            return no + QStringLiteral(": the box made is gone or held another quantity");
        }
        return std::nullopt;
    }

    // Returns the first thing wrong with an item, or nothing. The letter in the item number
    // selects the rule, and each rule covers both the procured and the untouched state.
    static std::optional<QString> checkItem(Database& db, const Row& movement, const Row& item,
                                            bool procured) {
        const QString no = SqlMapExt::strDb(item, QStringLiteral("no")).value_or(QString());
        const qint64 qty = hundredths(dblOf(item, "qty"));
        const std::optional<qint64> source = intOf(item, "box_from_id");
        // Empty both for an item without a source and for a source that no longer exists.
        const auto boxRow = [&db](std::optional<qint64> id) -> std::optional<Row> {
            if (!id) {
                return std::nullopt;
            }
            const std::vector<Row> found =
                rows(db, QStringLiteral("SELECT qty, addr_id FROM boxes WHERE id = ?;"), {*id});
            return found.empty() ? std::nullopt : std::optional<Row>(found.front());
        };
        // A "c" item has no third field, so this becomes 0; its branch does not use it.
        const qint64 original = no.section(u'|', 2, 2).toLongLong();
        // What a partly emptied box must hold: with 500 before and 120 taken, 380 when procured
        // and still 500 when not.
        const qint64 left = procured ? original - qty : original;
        const QString kind = no.section(u'|', 0, 0);
        // Both letters make a new box; a split must also have lowered the box it took from by the
        // same quantity.
        if (kind == u"c" || kind == u"s") {
            const std::optional<QString> made = checkMade(db, no, qty, procured);
            if (made) {
                return made;
            }
            if (kind == u"s") {
                const auto box = boxRow(source);
                if (!box || hundredths(dblOf(*box, "qty")) != left) {
                    return no + QStringLiteral(": the split box holds the wrong quantity");
                }
            }
            return std::nullopt;
        }
        if (kind == u"t") {
            const auto box = boxRow(source);
            // The whole box moves, so the address alone shows whether the procurement was stored.
            const auto where = procured ? intOf(movement, "addr_to_id") : intOf(movement, "addr_from_id");
            if (!box || intOf(*box, "addr_id") != where) {
                return no + QStringLiteral(": the box is not where it belongs");
            }
            return std::nullopt;
        }
        if (kind == u"r") {
            const auto box = boxRow(source);
            // After procurement the box is gone and the item's link to it is NULL. Before, the box
            // must be there with its full quantity.
            if (procured ? (source.has_value() || box.has_value())
                         : (!box || hundredths(dblOf(*box, "qty")) != original)) {
                return no + QStringLiteral(": the removed box is in the wrong state");
            }
            return std::nullopt;
        }
        if (kind == u"d") {
            const auto box = boxRow(source);
            if (!box || hundredths(dblOf(*box, "qty")) != left) {
                return no + QStringLiteral(": the box holds the wrong quantity");
            }
            return std::nullopt;
        }
        return no + QStringLiteral(": an item the workload never writes");
    }

    template <typename Report>
    static void checkStock(Database& db, Report& report) {
        // A product's inventory row has the product's own id. SUM over no boxes is NULL and counts
        // as 0, so a product that has received nothing passes.
        for (const Row& row :
             rows(db, QStringLiteral(
                          "SELECT inventory.id AS id, inventory.qty AS qty, (SELECT SUM(qty) FROM boxes "
                          "WHERE inventory_id = inventory.id) AS boxed FROM inventory JOIN products "
                          "ON products.id = inventory.id;"))) {
            // Compared as hundredths, because sums of doubles can differ in the last digits.
            if (hundredths(dblOf(row, "qty")) != hundredths(dblOf(row, "boxed"))) {
                const QString key = QStringLiteral("stock ") + QString::number(intOf(row, "id").value_or(0));
                report(key, key + QStringLiteral(": stock ") +
                                QString::number(dblOf(row, "qty").value_or(0)) +
                                QStringLiteral(" but boxes hold ") +
                                QString::number(dblOf(row, "boxed").value_or(0)));
            }
        }
    }

    template <typename Report>
    static void checkInvoices(Database& db, Report& report) {
        // Archived invoices are included: archiving must not change their figures.
        for (const Row& row : rows(db, QStringLiteral("SELECT id, subtotal, total FROM invoices;"))) {
            const qint64 id = intOf(row, "id").value_or(0);
            InvoiceModel stored;
            stored.items = std::vector<LineItemModel>();
            stored.charges = std::vector<ChargeItemModel>();
            for (const Row& line :
                 rows(db, QStringLiteral("SELECT * FROM line_items WHERE invoice_id = ? ORDER BY idx;"),
                      {id})) {
                // Read in idx order, as are the charges, so positions in the stored and the
                // computed lists match.
                stored.items->push_back(LineItemModel::fromMap(line));
            }
            std::vector<std::optional<qint64>> amounts;
            for (const Row& charge :
                 rows(db, QStringLiteral("SELECT * FROM charge_items WHERE invoice_id = ? ORDER BY idx;"),
                      {id})) {
                stored.charges->push_back(ChargeItemModel::fromMap(charge));
                // The stored amounts are set aside for comparison with those calc puts into its
                // copy.
                amounts.push_back(stored.charges->back().amt);
            }
            InvoiceModel computed = stored;
            const bool ok = InvoiceExt::calc(computed).isOk();
            // A calculation that fails counts as a mismatch, and the loop over the amounts is then
            // skipped. Stored NULL figures count as 0.
            bool same = ok && intOf(row, "subtotal").value_or(0) == computed.subtotal &&
                        intOf(row, "total").value_or(0) == computed.total;
            for (size_t i = 0; same && i < amounts.size(); ++i) {
                same = amounts[i].value_or(0) == computed.charges->at(i).amt.value_or(0);
            }
            if (!same) {
                const QString key = QStringLiteral("invoice ") + QString::number(id);
                report(key, key + QStringLiteral(": stored totals are not those of its items"));
            }
        }
    }

    template <typename Report>
    void checkCompanies(Report& report) {
        // Runs after every kill for which the main database opened, so companies that were just
        // being created or restored are looked at soon after.
        const Res<std::vector<CompanyModel>> listed = CompanyRepo::getCompanies();
        if (listed.isErr()) {
            report(QStringLiteral("companies"),
                   QStringLiteral("companies do not list: ") + listed.errorText());
            return;
        }
        for (const CompanyModel& listedCompany : *listed.value()) {
            const QString key = QStringLiteral("company ") + listedCompany.name.value_or(QString());
            // A folder found broken stays broken; opening it again only repeats the report.
            if (m_reported.contains(key)) {
                continue;
            }
            const QString error = openError(listedCompany);
            // The creation message is an accepted outcome for a company cut off while it was made.
            // It is not remembered, so such a company is opened again after the next kill.
            if (!error.isEmpty() && error != creationErr) {
                report(key, key + QStringLiteral(" lists but does not open: ") + error);
            }
        }
    }

    // Nothing when the company opens whole: its own record, its settings and its first address.
    static QString openError(const CompanyModel& listed) {
        const auto opened = CompanyRepo::openDb(listed);
        if (opened.isErr()) {
            return opened.errorText();
        }
        Database& db = **opened.value();
        QString error;
        // A company database keeps the company's own record under id 1.
        const Res<CompanyModel> own = CompanyRepo::getCompany(db, 1);
        if (own.isErr()) {
            error = own.errorText();
        } else if (CompanyRepo::getSettings(db).isErr()) {
            error = CompanyRepo::getSettings(db).errorText();
        } else if (rows(db, QStringLiteral("SELECT id FROM addresses;")).empty()) {
            error = QStringLiteral("no first address");
        }
        // Closed on each path once open, so connections do not pile up over the runs.
        db.close();
        return error;
    }

    // Lives as long as the Checker, which runParent creates once for all runs.
    QSet<QString> m_reported;
    QHash<QString, int> m_byKind;
};

// The company the workload runs on: two own addresses, a vendor's, and products without stock.
ResV setUp() {
    const Res<CompanyModel> added = CompanyRepo::add(company(companyName));
    if (added.isErr()) {
        return added.upErr<Unit>();
    }
    // Opened by name through openDb, the same way the child and the later checks reach it.
    const auto opened = CompanyRepo::openDb(company(companyName));
    if (opened.isErr()) {
        return opened.upErr<Unit>();
    }
    Database& db = **opened.value();
    // The workload writes archives here without making the folder itself.
    QDir().mkpath(backupsDir());
    for (const auto& [name, kind] : {std::pair{QStringLiteral("Store"), RelationKind::own},
                                     std::pair{QStringLiteral("Supplier"), RelationKind::other}}) {
        AddressModel address;
        address.name = name;
        address.relation = RelationModel();
        address.relation->kind = kind;
        const Res<AddressModel> stored = EntityRepo::addWithRelationTxn(db, address);
        if (stored.isErr()) {
            return stored.upErr<Unit>();
        }
    }
    for (int i = 0; i < productCount; ++i) {
        // No inventory quantity is given, so stock and boxes both count as 0 at the start and the
        // stock rule holds before the first movement.
        ProductModel product;
        product.name = QStringLiteral("Product ") + QString::number(i);
        const Res<ProductModel> stored = EntityRepo::addWithInventoryTxn(db, product);
        if (stored.isErr()) {
            return stored.upErr<Unit>();
        }
    }
    // Closed before the first child starts, so the child does not share the database with this
    // connection; a failed close fails the set-up.
    return db.close();
}

// Starts the child and waits until it is ready to work; its pid, or -1.
pid_t spawn(const QByteArray& self, quint32 seed) {
    int fds[2];
    if (pipe(fds) != 0) {
        return -1;
    }
    // The child replaces itself with a fresh copy of the program, because a SQLite connection must
    // not be carried across a fork.
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const QByteArray seedArg = QByteArray::number(seed);
        // The write end stays open through execl, so its number is all the new program needs to
        // report that it is ready.
        const QByteArray fdArg = QByteArray::number(fds[1]);
        execl(self.constData(), self.constData(), "--child", seedArg.constData(), fdArg.constData(),
              static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit skips the exit handlers and output buffers copied
        // from the parent.
        _exit(127);
    }
    // With the parent's write end closed, a child that dies early ends the pipe: read then gives 0
    // bytes and the start fails at once, not after the 30 seconds.
    close(fds[1]);
    pollfd ready{fds[0], POLLIN, 0};
    char byte = 0;
    const bool started = pid > 0 && poll(&ready, 1, 30000) == 1 && read(fds[0], &byte, 1) == 1;
    close(fds[0]);
    // A child that is late or broken is killed and reaped here. When fork itself failed, pid is
    // already -1 and is returned below.
    if (!started && pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return -1;
    }
    return pid;
}

// Returns 0 when all checks pass, 1 when one failed, and 2 when the test could not be carried out.
int runParent(int runs, quint32 seed) {
    const ResV ready = setUp();
    if (ready.isErr()) {
        fail(QStringLiteral("set-up failed: ") + ready.errorText());
        return 2;
    }
    const QByteArray self = QCoreApplication::applicationFilePath().toLocal8Bit();
    // Draws just the delays before the kills; the children have generators of their own.
    std::mt19937 rng(seed);
    Checker checker;
    int integrityFailures = 0;
    int invariantFailures = 0;
    for (int run = 0; run < runs; ++run) {
        // Seed 42 gives the children 43, 44, 45 and so on. Distinct seeds keep their tags apart in
        // the shared database.
        const pid_t pid = spawn(self, seed + static_cast<quint32>(run) + 1);
        if (pid < 0) {
            fail(QStringLiteral("the child did not start"));
            return 2;
        }
        // From 0 to 59 ms, so a kill can also land before the first operation has finished.
        std::this_thread::sleep_for(std::chrono::milliseconds(rng() % killWindowMs));
        // SIGKILL cannot be caught, so the child has no chance to finish a write or close its
        // files.
        kill(pid, SIGKILL);
        // Waits until the process is really gone, and its file locks with it, before the database
        // is opened.
        waitpid(pid, nullptr, 0);

        const auto opened = CompanyRepo::openDb(company(companyName));
        if (opened.isErr()) {
            fail(QStringLiteral("the database does not open: ") + opened.errorText());
            ++integrityFailures;
            // Without a database there is nothing to check; the next run still goes ahead on the
            // same folder.
            continue;
        }
        Database& db = **opened.value();
        const std::vector<Row> integrity = rows(db, QStringLiteral("PRAGMA integrity_check;"));
        // SQLite answers with the single row "ok" for a sound file and with a row per problem
        // otherwise. A query that fails gives no rows and so counts as a failure too.
        if (integrity.size() != 1 ||
            SqlMapExt::strDb(integrity.front(), QStringLiteral("integrity_check")) != u"ok") {
            fail(QStringLiteral("integrity check failed after run ") + QString::number(run));
            ++integrityFailures;
        }
        invariantFailures += checker.violations(db);
        // The next child then starts with no other connection open on the database.
        db.close();
    }
    fail(QStringLiteral("invariant failures by kind: ") + checker.summary());
    // Listing the companies removes what the killed creations and restores left; whatever stays is an orphan.
    CompanyRepo::getCompanies();
    // QDir::Hidden is needed to see names that begin with a dot, and the filter keeps just those,
    // so finished companies are not counted.
    const QStringList orphans = QDir(docsDir())
                                    .entryList(QDir::Dirs | QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot)
                                    .filter(QRegularExpression(QStringLiteral("^\\.")));
    for (const QString& orphan : orphans) {
        fail(QStringLiteral("left behind: ") + orphan);
    }
    std::printf("CRASH runs=%d integrity_failures=%d invariant_failures=%d orphan_folders=%d\n", runs,
                integrityFailures, invariantFailures, int(orphans.size()));
    return integrityFailures == 0 && invariantFailures == 0 && orphans.isEmpty() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    // The form that spawn uses: the seed and the number of the pipe's write end. HOME comes with
    // the inherited environment, so the child finds the parent's temporary Documents folder.
    if (argc == 4 && std::string_view(argv[1]) == "--child") {
        QCoreApplication app(argc, argv);
        logger().setOutput([](const QString& line) { fail(line); });
        return runChild(static_cast<quint32>(std::strtoul(argv[2], nullptr, 10)), std::atoi(argv[3]));
    }
    // atoi gives 0 for text that is not a number, so that ends here as well.
    if (argc < 2 || std::atoi(argv[1]) <= 0) {
        std::fprintf(stderr, "usage: %s <runs> [seed]\n", argv[0]);
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    const quint32 seed =
        argc > 2 ? static_cast<quint32>(std::strtoul(argv[2], nullptr, 10)) : std::random_device()();
    // A temporary HOME, so the Documents folder, and every company in it, is the run's own.
    QTemporaryDir home;
    if (!home.isValid()) {
        return 2;
    }
    // Set before the application object exists and before any path is asked for. The two XDG
    // variables could point the Documents folder outside the temporary HOME, so they are cleared.
    qputenv("HOME", home.path().toUtf8());
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_DOCUMENTS_DIR");
    QCoreApplication app(argc, argv);
    // Standard output carries the result line only; what the logger writes goes with the details.
    logger().setOutput([](const QString& line) { fail(line); });
    // Printed so that a run can be started again with the same delays and child seeds, though
    // where a kill lands still depends on timing.
    std::fprintf(stderr, "crash test seed %u\n", seed);
    return runParent(runs, seed);
}
