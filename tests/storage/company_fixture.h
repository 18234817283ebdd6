#pragma once

#include "io/fake_platform.h"
#include "storage/company_repo.h"
#include "storage/current_company.h"
#include "storage/database.h"
#include "storage/file_prov.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <memory>

namespace test {

// The open company as the state layer would report it.
class TestCompany final : public CurrentCompany {
public:
    CompanyModel currentCompany() const override { return m_company; }

    CompanyModel m_company;
};

// The application folder inside the test's temporary HOME.
inline QString docsDir() {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Morvane");
}

// A file with the given bytes, its folders made as needed.
inline QString writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
    return path;
}

/*
 * A freshly created company (a real folder and database in the application folder of the temporary HOME),
 * open as the current company, with the file service over it. Removed again after each test.
 */
class CompanyTest : public testing::Test {
protected:
    void SetUp() override {
        static int next = 0;
        CompanyModel company;
        company.name = QStringLiteral("Company %1").arg(++next);
        const auto added = CompanyRepo::add(company);
        ASSERT_TRUE(added.isOk()) << added.errorText().toStdString();
        m_current.m_company = *added.value();
        const auto opened = CompanyRepo::openDb(m_current.m_company);
        ASSERT_TRUE(opened.isOk()) << opened.errorText().toStdString();
        m_db = *opened.value();
    }

    void TearDown() override {
        if (m_db) {
            m_db->close();
            m_db.reset();
        }
        CompanyRepo::deleteCompany(m_current.m_company);
    }

    Database& db() { return *m_db; }

    QString companyDir() const { return docsDir() + QLatin1Char('/') + *m_current.m_company.name; }

    std::vector<Row> rows(const QString& sql, const std::vector<DbValue>& args = {}) {
        const auto result = m_db->query(sql, args);
        EXPECT_TRUE(result.isOk()) << sql.toStdString();
        return result.value().value_or(std::vector<Row>{});
    }

    qint64 count(const QString& table, const QString& where = QString(),
                 const std::vector<DbValue>& args = {}) {
        const QString sql = QStringLiteral("SELECT COUNT(*) AS n FROM ") + table +
                            (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where) +
                            QLatin1Char(';');
        const auto found = rows(sql, args);
        return found.empty() ? -1 : std::get<qint64>(found.front().value(QStringLiteral("n")));
    }

    // Makes every later statement of the kind on the table fail, as a full disk or a broken row would.
    void failOn(const QString& event, const QString& table) {
        ASSERT_TRUE(
            m_db->exec(QStringLiteral("CREATE TRIGGER fail_%1_%2 BEFORE %1 ON %2 BEGIN SELECT RAISE(ABORT, "
                                      "'refused by test'); END;")
                           .arg(event, table))
                .isOk());
    }

    TestCompany m_current;
    FakePlatform m_platform;
    FileProv m_files{m_current, m_platform};
    std::shared_ptr<Database> m_db;
};

} // namespace test
