#pragma once

#include "api/local_api.h"
#include "io/fake_platform.h"
#include "storage/current_company.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace test {

// The open company as the state layer reports it.
class HeldCompany final : public CurrentCompany {
public:
    CompanyModel currentCompany() const override { return m_company; }

    CompanyModel m_company;
};

/*
 * A new company created and opened through the facade in the temporary Documents folder, removed after each
 * test, with the desktop faked: the save dialog answers m_platform.m_save.
 */
class CompanyApiTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString companyDir() const;
    // The company as stored, named after its folder.
    CompanyModel company();

    template <EntityRecord T>
    T add(T record) {
        const Res<T> added = m_api.add<T>(std::move(record));
        EXPECT_TRUE(added.hasValue()) << added.errorText().toStdString();
        return added.value().value_or(T());
    }

    // A stored vendor of that name.
    VendorModel vendor(const QString& name) {
        VendorModel record;
        record.name = name;
        return add(record);
    }

    // An address or person with the info text, its own or the vendor's.
    template <typename T>
    static T withInfo(const QString& name, const QString& info, const std::optional<VendorModel>& vendor) {
        T record;
        record.name = name;
        record.info = info;
        record.relation = RelationModel();
        record.relation->kind = vendor ? RelationKind::other : RelationKind::own;
        record.relation->vendor = vendor;
        return record;
    }

    // Stores `count` vendors named "Vendor {n}" in one transaction, n counting from 1 oldest to newest.
    void addVendors(int count);

    FakePlatform m_platform;
    HeldCompany m_held;
    LocalApi m_api{m_held, m_platform};
    QString m_name;
    // The context of the services' continuations.
    QObject m_context;
};

// Whether a child process of the application is running or waiting to be reaped.
bool anyProcess();

// The fields of a CSV text, read by the quoting rules it is written with; rows end in CR LF.
std::vector<QStringList> parseCsv(const QString& text);

QByteArray readFile(const QString& path);

} // namespace test
