#pragma once

#include "core/fres.h"
#include "model/company_model.h"
#include "state/store.h"

#include <QString>
#include <QStringList>

/*
 * backupProv's notifier: backing companies up and restoring them, and how many of those are running (the home
 * view shows a busy line while any is). The archive work runs on a worker thread; what it ends with shows in
 * the alert slot, since the user may be elsewhere by then. Lives as long as the store.
 */
class BackupNoti final : public Notifier<int> {
public:
    // Asks where to save "{company} {date}.zip", writes the archive, then says where it is (or why it
    // failed). Nothing happens when the dialog is cancelled.
    void backUp(const CompanyModel& company);
    // Starts restoring the archive as a new company of the given name. A name that cannot make a company
    // fails at once with the reason, and nothing starts; otherwise the answer is the company to be, and the
    // restored company joins the company list when done (a failure then shows in the alert, and so do the
    // files the backup lacked).
    Res<CompanyModel> restore(const QString& archive, const CompanyModel& company);

    static QString savedTitle() { return QStringLiteral("Backup Complete"); }
    static QString savedMsg() { return QStringLiteral("The backup was saved to:"); }
    static QString restoredTitle() { return QStringLiteral("Restore Complete"); }
    static QString restoredMsg() { return QStringLiteral("The backup was restored as the company \"%1\"."); }
    // Said after restoredMsg when the backup lacked files its records name: how many, and the first few.
    static QString missingMsg(const QStringList& missing);

protected:
    int build(Ref& ref) override;

private:
    void change(int delta);

    int m_running = 0;
};

inline constexpr Prov<BackupNoti> backupProv{Life::keepAlive};
