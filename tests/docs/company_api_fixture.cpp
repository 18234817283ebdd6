/*
 * Gives each test a company of its own, created and opened before the body runs and deleted
 * afterwards, plus helpers that fill its database and read back what was written. SetUp stores the
 * company's name, and the other fixture methods use it to find the folder and the database.
 */
#include "company_api_fixture.h"

#include "storage/company_repo.h"
#include "support/entered_company.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace test {

void CompanyApiTest::SetUp() {
    // Shared by all tests in the process, so names run Docs Company 1, Docs Company 2 and so on
    // without repeating.
    static int next = 0;
    const Res<CompanyModel> added = m_api.addCompany(named(u"Docs Company %1"_s.arg(++next)));
    ASSERT_TRUE(added.isOk()) << added.errorText().toStdString();
    m_name = *added.value()->name;
    const Res<CompanyModel> loaded = m_api.loadCompany(named(m_name));
    ASSERT_TRUE(loaded.hasValue()) << loaded.errorText().toStdString();
    m_held.m_company = *loaded.value();
}

void CompanyApiTest::TearDown() {
    m_api.unloadCompany();
    CompanyRepo::deleteCompany(named(m_name));
}

QString CompanyApiTest::companyDir() const {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + u"/Morvane/"_s + m_name;
}

CompanyModel CompanyApiTest::company() {
    const Res<CompanyModel> read = m_api.getCompany(1);
    EXPECT_TRUE(read.hasValue()) << read.errorText().toStdString();
    // After a failed read the test is marked failed but goes on with an empty model, as ASSERT
    // cannot be used in a function that returns a value.
    return read.value().value_or(CompanyModel());
}

void CompanyApiTest::addVendors(int count) {
    // Keeps the database object alive for as long as the reference below is used.
    const std::shared_ptr<Database> handle = *CompanyRepo::openDb(named(m_name)).value();
    Database& db = *handle;
    ASSERT_TRUE(db.exec(u"BEGIN;"_s).isOk());
    const qint64 start = QDateTime::currentMSecsSinceEpoch() - 10'000'000;
    // Integer division makes the pairs: vendor 1 is at start, 2 and 3 at start + 1, 4 and 5 at
    // start + 2.
    for (int i = 1; i <= count; ++i) {
        // Pairs share their millisecond, so paging must order by id within it.
        const Res<qint64> id = db.insert(u"INSERT INTO entities (created, kind, name) VALUES (?, ?, ?)"_s,
                                         {start + i / 2, enumPos(EntityKind::vendor), u"Vendor %1"_s.arg(i)});
        ASSERT_TRUE(id.hasValue()) << id.errorText().toStdString();
        ASSERT_TRUE(db.insert(u"INSERT INTO vendors (id) VALUES (?)"_s, {*id.value()}).isOk());
    }
    ASSERT_TRUE(db.exec(u"COMMIT;"_s).isOk());
}

bool anyProcess() {
    // The search is recursive but sees only processes parented somewhere below the application
    // object.
    return !QCoreApplication::instance()->findChildren<QProcess*>().isEmpty();
}

std::vector<QStringList> parseCsv(const QString& text) {
    std::vector<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (quoted) {
            // A doubled quote must be tested before a closing one: "a""b" reads as a"b.
            if (ch == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"') {
                field += u'"';
                ++i;
            } else if (ch == u'"') {
                quoted = false;
            } else {
                field += ch;
            }
        } else if (ch == u'"') {
            quoted = true;
        } else if (ch == u',') {
            row << field;
            field.clear();
        } else if (ch == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') {
            row << field;
            field.clear();
            rows.push_back(row);
            row.clear();
            ++i;
        } else {
            field += ch;
        }
    }
    // Keeps a last row that lacks its CR LF; after a final CR LF both are empty and no extra row
    // appears.
    if (!field.isEmpty() || !row.isEmpty()) {
        row << field;
        rows.push_back(row);
    }
    return rows;
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    // A file that cannot be opened gives the same empty result as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace test
