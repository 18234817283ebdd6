/*
 * Builds SQLite company databases of a chosen size for the benchmarks, caches them and links them
 * into company folders. A link request works out the cache file's name from the size, the creation
 * script and a version number, generates the file if it is absent, and then places a symbolic link
 * to it. Generation runs the creation script and then one loop of prepared inserts, in a
 * transaction opened beforehand. The inserts share one failure slot, so the first error stops the
 * loop and becomes the result. Records refer only to records made earlier, through lists of ids
 * that grow as the loop runs.
 */
#include "bench/generate.h"

#include "model/enums.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <array>
#include <optional>
#include <random>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

// Stands for SQL NULL in an argument list; its type alone picks the right bind overload.
struct Null {};

// One prepared insert, bound positionally and run once per call. Remembers the first failure.
class Insert final {
public:
    Insert(sqlite3* db, const char* sql, std::optional<QString>& failure)
        : m_db(db)
        , m_failure(failure) {
        // The persistent flag tells SQLite that the statement will be kept and used many times. A
        // failed prepare is recorded here, and run then does nothing.
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &m_stmt, nullptr) != SQLITE_OK) {
            fail();
        }
    }
    ~Insert() { sqlite3_finalize(m_stmt); }
    Insert(const Insert&) = delete;
    Insert& operator=(const Insert&) = delete;

    // Takes one argument for each question mark, in the same order. Once any insert sharing the
    // failure slot has failed, the call returns without touching the database.
    template <typename... A>
    void run(const A&... args) {
        if (!m_stmt || m_failure) {
            return;
        }
        // SQLite numbers parameters from 1, and the comma fold below evaluates left to right, so
        // arguments and positions stay in step.
        int pos = 1;
        (bind(pos++, args), ...);
        if (sqlite3_step(m_stmt) != SQLITE_DONE) {
            // The message is read before the reset, while it still belongs to the failed step.
            fail();
        }
        // A statement has to be reset before it can be bound and stepped again. Resetting keeps
        // the old values, so they are cleared separately.
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }

private:
    void fail() {
        // Later errors are dropped, because the first one is the cause worth reporting.
        if (!m_failure) {
            m_failure = QString::fromUtf8(sqlite3_errmsg(m_db));
        }
    }
    void bind(int pos, Null) { sqlite3_bind_null(m_stmt, pos); }
    void bind(int pos, qint64 value) { sqlite3_bind_int64(m_stmt, pos, value); }
    // Needed beside the qint64 overload: a plain int would convert equally well to qint64 and to
    // double, and the call would be ambiguous.
    void bind(int pos, int value) { sqlite3_bind_int64(m_stmt, pos, value); }
    void bind(int pos, double value) { sqlite3_bind_double(m_stmt, pos, value); }
    void bind(int pos, const std::string& text) {
        // SQLITE_TRANSIENT makes SQLite take its own copy, so the binding does not depend on how
        // long the string lives.
        sqlite3_bind_text(m_stmt, pos, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    // An empty optional becomes NULL; a filled one goes to the overload for its value.
    template <typename T>
    void bind(int pos, const std::optional<T>& value) {
        if (value) {
            bind(pos, *value);
        } else {
            bind(pos, Null{});
        }
    }

    sqlite3* m_db;
    // Refers to the generator's field, which has to outlive the inserts.
    std::optional<QString>& m_failure;
    sqlite3_stmt* m_stmt = nullptr;
};

// Eight materials, so the common term is in about one catalogue name in eight.
constexpr std::array materials{"steel", "oak", "walnut", "brass", "linen", "maple", "copper", "glass"};
// 24 things with 8 materials give 192 different product names, so names repeat many times in a
// large company.
constexpr std::array things{"chair", "table",  "lamp",  "shelf", "desk", "stool",  "cabinet", "bench",
                            "frame", "hook",   "rail",  "panel", "door", "drawer", "mirror",  "bracket",
                            "hinge", "handle", "crate", "tray",  "rack", "basket", "vase",    "clock"};
constexpr std::array forms{"sheet", "rod", "bar", "board", "roll", "tube"};
constexpr std::array variantWords{"Red", "Blue", "Green", "Black", "White", "Small", "Large", "Tall"};
constexpr std::array firstNames{"Ann", "Ben", "Cara", "Dan", "Eve", "Finn", "Gwen", "Hugo", "Ida", "Jon"};
constexpr std::array lastNames{"Hartley", "Moreno", "Quill", "Bishop", "Lang",   "Okafor",
                               "Price",   "Sato",   "Vance", "Wren",   "Ibarra", "Kowal"};
constexpr std::array firms{"Supplies", "Trading", "Works", "Freight", "Timber", "Metals", "Textiles"};
constexpr std::array streets{"Mill", "Harbour", "Station", "Church", "Market", "Bridge", "Orchard"};

// Per hundred entities.
struct Share final {
    EntityKind kind;
    int weight;
};
// The weights have to add up to 100, the range of the roll in pickKind.
constexpr std::array shares{Share{EntityKind::product, 11}, Share{EntityKind::variant, 8},
                            Share{EntityKind::material, 4}, Share{EntityKind::vendor, 2},
                            Share{EntityKind::person, 4},   Share{EntityKind::address, 4},
                            Share{EntityKind::invoice, 19}, Share{EntityKind::payment, 10},
                            Share{EntityKind::box, 23},     Share{EntityKind::movement, 15}};

// "B" and 42 give "B42".
std::string numbered(const char* prefix, qint64 id) {
    std::string text(prefix);
    text += std::to_string(id);
    return text;
}

constexpr qint64 dayMs = 86'400'000;
// 2019-01-01T00:00:00Z, then six years.
constexpr qint64 startMs = 1'546'300'800'000;
// 2,190 days, with leap days left out, or 189,216,000,000 ms. A company of 1,000,000 entities
// therefore gets one every 189,216 ms.
constexpr qint64 spanMs = 6 * 365 * dayMs;

class Generator final {
public:
    Generator(sqlite3* db, qint64 entities)
        : m_db(db)
        , m_total(entities) {}

    // Prepares the inserts once and reuses them for the whole company. They are locals, so they
    // are finalized on return, before the caller commits and closes the database.
    ResV run() {
        Insert entity(m_db, "INSERT INTO entities (id, created, kind, name, note) VALUES (?,?,?,?,?)",
                      m_failure);
        Insert company(m_db, "INSERT INTO company (id, curr_mu, curr_sym, legal_name) VALUES (?,?,?,?)",
                       m_failure);
        Insert settings(m_db, "INSERT INTO settings (id, color, theme_kind) VALUES (1, ?, 0)", m_failure);
        Insert product(m_db, "INSERT INTO products (id) VALUES (?)", m_failure);
        Insert variant(m_db, "INSERT INTO variants (id, product_id) VALUES (?,?)", m_failure);
        Insert material(m_db, "INSERT INTO materials (id) VALUES (?)", m_failure);
        Insert inventory(m_db, "INSERT INTO inventory (id, price, mu, qty, warn_qty) VALUES (?,?,?,?,?)",
                         m_failure);
        Insert vendor(m_db, "INSERT INTO vendors (id) VALUES (?)", m_failure);
        Insert person(m_db, "INSERT INTO people (id, info) VALUES (?,?)", m_failure);
        Insert address(m_db, "INSERT INTO addresses (id, info) VALUES (?,?)", m_failure);
        Insert relation(m_db, "INSERT INTO relations (id, vendor_id, kind) VALUES (?,?,?)", m_failure);
        Insert invoice(
            m_db,
            "INSERT INTO invoices (id, vendor_id, vendor, no, flow, arch, date, due, subtotal, total)"
            " VALUES (?,?,?,?,?,?,?,?,?,?)",
            m_failure);
        Insert line(
            m_db,
            "INSERT INTO line_items (invoice_id, idx, inventory_id, name, price, qty) VALUES (?,?,?,?,?,?)",
            m_failure);
        Insert charge(m_db, "INSERT INTO charge_items (invoice_id, idx, name, rate, amt) VALUES (?,?,?,?,?)",
                      m_failure);
        Insert payment(m_db, "INSERT INTO payments (id, invoice_id, method, amt) VALUES (?,?,?,?)",
                       m_failure);
        Insert box(m_db,
                   "INSERT INTO boxes (id, addr_id, inventory_id, batch_id, no, qty, count, expiry_date)"
                   " VALUES (?,?,?,?,?,?,?,?)",
                   m_failure);
        Insert movement(
            m_db,
            "INSERT INTO movements (id, invoice_id, flow, status, shipped, procured, addr_from_id,"
            " addr_to_id) VALUES (?,?,?,?,?,?,?,?)",
            m_failure);
        Insert movementItem(
            m_db,
            "INSERT INTO movement_items (movement_id, idx, inventory_id, box_from_id, content, qty,"
            " count) VALUES (?,?,?,?,?,?,?)",
            m_failure);
        Insert file(m_db, "INSERT INTO files (entity_id, kind, src) VALUES (?,?,?)", m_failure);

        // The company itself and its headquarters, as a new company starts.
        entity.run(qint64{1}, startMs, kindPos(EntityKind::company), std::string("Bench Company"), Null{});
        company.run(qint64{1}, qint64{2}, std::string("$"), std::string("Bench Company Ltd"));
        // The literal is too large for int and would be unsigned, which fits no bind overload
        // better than the others; qint64 settles the choice.
        settings.run(qint64{0xFFA67DE8});
        entity.run(qint64{2}, startMs, kindPos(EntityKind::address), std::string("Headquarters"), Null{});
        address.run(qint64{2}, std::string("1 Mill Street"));
        // The headquarters opens the address list, so boxes and movements can find an address from
        // the start. Being first, it is also the one pickSkewed favours most.
        m_addresses.push_back(2);

        // Ids 1 and 2 are taken by the company and its headquarters, which count towards the
        // total.
        for (qint64 id = 3; id <= m_total && !m_failure; ++id) {
            const EntityKind kind = pickKind();
            const qint64 created = createdAt(id, kind);
            const std::optional<std::string> note =
                chance(15) ? std::optional<std::string>("Checked on arrival") : std::nullopt;
            // Writes the row common to every kind. Each case below calls it before the insert for
            // its own table.
            const auto addEntity = [&](const std::string& name) {
                entity.run(id, created, kindPos(kind), name, note);
            };
            switch (kind) {
            case EntityKind::product:
                addEntity(catalogueName());
                product.run(id);
                addInventory(inventory, id);
                m_products.push_back(id);
                // The catalogue collects products, variants and materials, the three kinds that
                // get an inventory row and that lines, boxes and shipments can point to.
                m_catalogue.push_back(id);
                break;
            case EntityKind::variant: {
                // Empty, and so bound as NULL, while no product has been made yet.
                const auto parent = pick(m_products);
                addEntity(std::string(word(variantWords)));
                variant.run(id, parent);
                addInventory(inventory, id);
                m_catalogue.push_back(id);
                break;
            }
            case EntityKind::material:
                addEntity(std::string(word(materials)) + ' ' + word(forms));
                material.run(id);
                addInventory(inventory, id);
                m_catalogue.push_back(id);
                break;
            case EntityKind::vendor:
                addEntity(std::string(word(lastNames)) + ' ' + word(firms));
                vendor.run(id);
                m_vendors.push_back(id);
                break;
            case EntityKind::person:
                addEntity(std::string(word(firstNames)) + ' ' + word(lastNames));
                // Four digits for any id, from 1000 to 9999: id 12345 leaves 3345 after the
                // remainder and gives 4345.
                person.run(id, numbered("+44 20 ", 1000 + id % 9000));
                addRelation(relation, id);
                break;
            case EntityKind::address: {
                // House numbers run from 1 to 200: id 403 gives number 4. The same text serves as
                // the entity's name and as the address.
                const std::string street = std::to_string(1 + id % 200) + ' ' + word(streets) + " Street";
                addEntity(street);
                address.run(id, street);
                addRelation(relation, id);
                m_addresses.push_back(id);
                break;
            }
            case EntityKind::invoice:
                addEntity(numbered("INV-", id));
                addInvoice(invoice, line, charge, id, created);
                break;
            case EntityKind::payment:
                addEntity(numbered("Payment ", id));
                // Four payments in five name an invoice if there is one yet, and about half of the
                // amounts are negative.
                payment.run(id, chance(80) ? pick(m_invoices) : std::nullopt, uniform(0, 3),
                            (chance(50) ? 1 : -1) * uniform(1'000, 500'000));
                break;
            case EntityKind::box:
                addEntity(numbered("Box ", id));
                // The box joins the list only after this insert, so it can never be picked as its
                // own batch.
                box.run(id, pickSkewed(m_addresses), chance(90) ? pick(m_catalogue) : std::nullopt,
                        chance(10) ? pick(m_boxes) : std::nullopt, numbered("B", id),
                        static_cast<double>(uniform(1, 100)), uniform(1, 20),
                        chance(20) ? std::optional<qint64>(created + uniform(30, 700) * dayMs)
                                   : std::nullopt);
                m_boxes.push_back(id);
                break;
            case EntityKind::movement: {
                addEntity(numbered("Shipment ", id));
                // Status 0 has neither date, 1 is shipped a day after creation, and 2 is also
                // procured a day after that.
                const qint64 status = uniform(0, 2);
                movement.run(id, chance(30) ? pick(m_invoices) : std::nullopt, uniform(0, 2), status,
                             status >= 1 ? std::optional<qint64>(created + dayMs) : std::nullopt,
                             status == 2 ? std::optional<qint64>(created + 2 * dayMs) : std::nullopt,
                             pickSkewed(m_addresses), pick(m_addresses));
                const qint64 items = uniform(1, 4);
                for (qint64 idx = 0; idx < items; ++idx) {
                    // An item names either a box or a catalogue entry, never both. Before the
                    // first box exists, the catalogue is used.
                    const bool fromBox = chance(40) && !m_boxes.empty();
                    movementItem.run(id, idx, fromBox ? std::nullopt : pick(m_catalogue),
                                     fromBox ? pick(m_boxes) : std::nullopt, Null{},
                                     static_cast<double>(uniform(1, 50)), uniform(1, 5));
                }
                break;
            }
            // pickKind never returns these two; they are listed so that the switch names them too.
            case EntityKind::entity:
            case EntityKind::company:
                break;
            }
            // About one entity in twenty gets a file row, of which three in ten are PNG files with
            // kind 1 and the rest PDF files without a kind. Only the name is stored, such as
            // f42.pdf; no file is written.
            if (chance(5)) {
                const bool code = chance(30);
                file.run(id, code ? std::optional<qint64>(1) : std::nullopt,
                         numbered("f", id) + (code ? ".png" : ".pdf"));
            }
        }
        if (m_failure) {
            return resErr(*m_failure);
        }
        return resOk();
    }

private:
    static qint64 kindPos(EntityKind kind) { return enumPos(kind); }

    // Both ends are included, which is why callers that index a list pass its size minus 1.
    qint64 uniform(qint64 low, qint64 high) {
        return std::uniform_int_distribution<qint64>(low, high)(m_rng);
    }
    // True for percent of the 100 equally likely values, so chance(15) holds for 1 to 15.
    bool chance(int percent) { return uniform(1, 100) <= percent; }

    template <size_t N>
    const char* word(const std::array<const char*, N>& words) {
        return words[static_cast<size_t>(uniform(0, static_cast<qint64>(N) - 1))];
    }

    // Every id is equally likely. An empty list gives no id, which the inserts store as NULL.
    std::optional<qint64> pick(const std::vector<qint64>& ids) {
        if (ids.empty()) {
            return std::nullopt;
        }
        return ids[static_cast<size_t>(uniform(0, static_cast<qint64>(ids.size()) - 1))];
    }

    // Older records are picked far more often: a few vendors and addresses carry most of the business.
    std::optional<qint64> pickSkewed(const std::vector<qint64>& ids) {
        if (ids.empty()) {
            return std::nullopt;
        }
        const double u = std::uniform_real_distribution<double>(0.0, 1.0)(m_rng);
        // Cubing pushes the draw towards the front, where the oldest ids are: 0.5 becomes 0.125,
        // so half of the picks fall in the first eighth of the list. Of 1,000 ids, the first alone
        // gets about one pick in ten.
        const auto pos = static_cast<size_t>(u * u * u * static_cast<double>(ids.size()));
        // Keeps the index inside the list should rounding bring the product up to its size.
        return ids[std::min(pos, ids.size() - 1)];
    }

    EntityKind pickKind() {
        // Takes the weights off the roll until nothing is left: a roll of 20 goes to 9 after
        // products, 1 after variants and -3 after materials, so it gives a material.
        qint64 roll = uniform(1, 100);
        for (const Share& share : shares) {
            roll -= share.weight;
            if (roll <= 0) {
                return share.kind;
            }
        }
        return EntityKind::box;
    }

    // Evenly over six years with jitter; boxes often come in groups made in one millisecond; the last few
    // records are dated ahead of the clock.
    qint64 createdAt(qint64 id, EntityKind kind) {
        // The jitter is at most half a step, so creation times never run backwards as ids rise.
        qint64 created = startMs + (spanMs / m_total) * id + uniform(0, spanMs / m_total / 2);
        if (kind == EntityKind::box && m_lastKind == EntityKind::box && chance(50)) {
            // Copies the time of the box just before it; as that one may have copied too, whole
            // groups can share a millisecond.
            created = m_lastCreated;
        }
        // Covers the last three ids, dated 30 days after the moment of generation.
        if (id > m_total - 3) {
            created = QDateTime::currentMSecsSinceEpoch() + 30 * dayMs;
        }
        m_lastKind = kind;
        m_lastCreated = created;
        return created;
    }

    std::string catalogueName() { return std::string(word(materials)) + ' ' + word(things); }

    // About three in ten get a warning quantity; for the others it is NULL.
    void addInventory(Insert& inventory, qint64 id) {
        inventory.run(id, uniform(100, 100'000), std::string(chance(50) ? "pcs" : "kg"),
                      static_cast<double>(uniform(0, 500)),
                      chance(30) ? std::optional<double>(static_cast<double>(uniform(1, 20))) : std::nullopt);
    }

    // About three in ten are the company's own, with kind 0 and no vendor. The others have kind 1
    // and a vendor, or NULL while none exists.
    void addRelation(Insert& relation, qint64 id) {
        const bool own = chance(30);
        relation.run(id, own ? std::nullopt : pickSkewed(m_vendors), own ? 0 : 1);
    }

    void addInvoice(Insert& invoice, Insert& line, Insert& charge, qint64 id, qint64 created) {
        const auto vendorId = chance(75) ? pickSkewed(m_vendors) : std::nullopt;
        const qint64 lines = uniform(3, 8);
        qint64 subtotal = 0;
        // The lines are drawn before the invoice row is written because that row needs their sum:
        // a price of 1,250 and a quantity of 4 add 5,000 to the subtotal.
        for (qint64 idx = 0; idx < lines; ++idx) {
            const bool linked = chance(70) && !m_catalogue.empty();
            const qint64 price = uniform(100, 100'000);
            const qint64 qty = uniform(1, 20);
            subtotal += price * qty;
            // A linked line leaves its name empty and points to the catalogue; an unlinked one
            // carries its own name.
            line.run(id, idx, linked ? pick(m_catalogue) : std::nullopt,
                     linked ? std::nullopt : std::optional<std::string>(catalogueName()), price,
                     static_cast<double>(qty));
        }
        const qint64 charges = uniform(0, 2);
        for (qint64 idx = 0; idx < charges; ++idx) {
            // The first charge is a rate without an amount, the second an amount without a rate,
            // so both forms occur in the data.
            if (idx == 0) {
                charge.run(id, idx, std::string("VAT"), 20.0, Null{});
            } else {
                charge.run(id, idx, std::string("Shipping"), Null{}, uniform(500, 5'000));
            }
        }
        // An invoice has a linked vendor or a typed name, never both. It falls due 30 days after
        // creation.
        invoice.run(id, vendorId, vendorId ? std::nullopt : std::optional<std::string>("Walk-in customer"),
                    std::to_string(id), uniform(0, 1), chance(30) ? std::optional<qint64>(1) : std::nullopt,
                    created, created + 30 * dayMs, subtotal, subtotal + subtotal / 5);
        m_invoices.push_back(id);
    }

    // Not owned: generate opens and closes it.
    sqlite3* m_db;
    qint64 m_total;
    // A fixed seed, so the engine gives the same sequence of numbers each time.
    std::mt19937_64 m_rng{20240601};
    std::optional<QString> m_failure;
    // Starts as a kind that is not a box, so the first box cannot copy the zero time below.
    EntityKind m_lastKind = EntityKind::entity;
    qint64 m_lastCreated = 0;
    std::vector<qint64> m_products, m_catalogue, m_vendors, m_addresses, m_invoices, m_boxes;
};

// Raise when the generated mix changes.
constexpr int generatorVersion = 1;

// Read from the source tree the benchmark was built from. Both the cache name and the generation
// use it, so an edited script leads to a new file.
QString scriptPath() {
    return QStringLiteral(MORVANE_SOURCE_DIR "/assets/sql/init.sql");
}

// Runs the statements in order and stops at the first that fails.
ResV execAll(sqlite3* db, const QString& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        // The message is copied before SQLite's buffer is freed. That buffer can be null, in which
        // case the connection's own message is used and the free does nothing.
        const QString message = QString::fromUtf8(error ? error : sqlite3_errmsg(db));
        sqlite3_free(error);
        return resErr(message);
    }
    return resOk();
}

} // namespace

namespace BenchGen {

QString cachePath(const QString& dir, qint64 entities) {
    // Eight hex digits of the hash go into the name, so databases made from an older script or
    // version are passed over, not reused.
    QCryptographicHash hash(QCryptographicHash::Sha1);
    QFile script(scriptPath());
    if (script.open(QIODevice::ReadOnly)) {
        hash.addData(script.readAll());
    }
    hash.addData(QByteArray::number(generatorVersion));
    return dir + QStringLiteral("/company_") + QString::number(entities) + QLatin1Char('_') +
           QString::fromLatin1(hash.result().toHex().left(8)) + QStringLiteral(".db");
}

ResV generate(const QString& path, qint64 entities) {
    QFile script(scriptPath());
    if (!script.open(QIODevice::ReadOnly)) {
        return resErr(QStringLiteral("Couldn't read the creation script."));
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        // SQLite can hand out a handle even when opening fails, so it is closed here as well.
        sqlite3_close_v2(db);
        return resErr(QStringLiteral("Couldn't create ") + path);
    }
    // Nothing to recover from a crash halfway: the file is thrown away then.
    ResV done = execAll(db, QStringLiteral("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;"
                                           " PRAGMA foreign_keys = ON; BEGIN;"));
    if (done.isOk()) {
        done = execAll(db, QString::fromUtf8(script.readAll()));
    }
    if (done.isOk()) {
        done = Generator(db, entities).run();
    }
    if (done.isOk()) {
        done = execAll(db, QStringLiteral("COMMIT; PRAGMA journal_mode = DELETE;"));
    }
    sqlite3_close_v2(db);
    return done;
}

ResV ensure(const QString& path, qint64 entities) {
    // An existing file is taken as complete, which holds because a database gets this name only
    // after it has been generated in full.
    if (QFileInfo::exists(path)) {
        return resOk();
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString partial = path + QStringLiteral(".part");
    // Clears what an interrupted run may have left, so generation starts from an empty file.
    QFile::remove(partial);
    ResV done = generate(partial, entities);
    if (done.isOk() && !QFile::rename(partial, path)) {
        done = resErr(QStringLiteral("Couldn't move the generated database to ") + path);
    }
    // After a failure this drops the half-made database; after the rename there is nothing left to
    // remove.
    QFile::remove(partial);
    return done;
}

ResV linkInto(const QString& cacheDir, qint64 entities, const QString& folder) {
    const QString db = cachePath(cacheDir, entities);
    if (const ResV made = ensure(db, entities); made.isErr()) {
        return resErr(QStringLiteral("generation failed: ") + made.errorText());
    }
    if (!QDir().mkpath(folder) ||
        !QFile::link(QFileInfo(db).absoluteFilePath(), folder + QStringLiteral("/database.db"))) {
        return resErr(QStringLiteral("cannot link ") + db);
    }
    return resOk();
}

// Changes the environment of the whole process, so it belongs before the first path lookup. The
// two XDG variables are cleared because they could still point outside the new home.
void isolateHome(const QString& home) {
    qputenv("HOME", home.toUtf8());
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_DOCUMENTS_DIR");
}

} // namespace BenchGen
