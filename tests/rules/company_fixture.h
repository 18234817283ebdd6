#pragma once

#include "io/fake_platform.h"
#include "model/records.h"
#include "storage/current_company.h"
#include "storage/database.h"
#include "storage/file_prov.h"

#include <QString>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace test {

// The company the file service resolves copies for.
class FixedCompany final : public CurrentCompany {
public:
    explicit FixedCompany(QString name)
        : m_name(std::move(name)) {}
    CompanyModel currentCompany() const override {
        CompanyModel company;
        company.name = m_name;
        return company;
    }

private:
    QString m_name;
};

/*
 * A real company database in the temporary Documents folder, with helpers that write catalogue items,
 * addresses and boxes through the repositories and read stock figures back with plain SQL.
 */
class CompanyFixture : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    Database& db() { return *m_db; }
    const FileProv& files() const { return m_files; }

    qint64 product(const QString& name, std::optional<double> stock = std::nullopt);
    qint64 variant(qint64 productId, const QString& name);
    // An address with its relation: own or a vendor's.
    AddressModel address(const QString& name, RelationKind kind);
    qint64 box(const QString& name, const AddressModel& at, qint64 inventoryId, double qty);

    // The stored figures; nothing for NULL or a missing row.
    std::optional<double> stock(qint64 inventoryId);
    std::optional<double> boxQty(qint64 boxId);
    std::optional<qint64> boxCol(qint64 boxId, const QString& column);
    bool exists(qint64 id);
    qint64 count(const QString& table);
    std::optional<QString> text(const QString& sql, qint64 id);

    QString m_name = QStringLiteral("Acme");
    std::shared_ptr<Database> m_db;
    FixedCompany m_company{m_name};
    FakePlatform m_platform;
    FileProv m_files{m_company, m_platform};
};

// A linked end of a movement as the form holds it.
MovementItemModel productItem(qint64 inventoryId, std::optional<double> qty, const QString& content);
MovementItemModel boxItem(qint64 boxId, qint64 inventoryId, std::optional<double> qty,
                          const QString& content);

} // namespace test
