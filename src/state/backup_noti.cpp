/*
 * Runs backup and restore jobs and publishes how many are in progress as its state. Both take the
 * same path: start the job, add one to the count, then in the callback take it off again and put
 * the outcome in the alert. A restore also answers its caller at once, long before its callback
 * hands the new company to the list.
 */
#include "state/backup_noti.h"

#include "state/api_noti.h"
#include "state/ent_list_notifier.h"
#include "state/modal_notifier.h"

#include <QDate>
#include <QDir>

// A rebuild gives back the kept count, so the decrement of a job still running stays balanced.
int BackupNoti::build(Ref&) {
    return m_running;
}

void BackupNoti::change(int delta) {
    m_running += delta;
    setState(m_running);
}

void BackupNoti::backUp(const CompanyModel& company) {
    const QString name = company.name.value_or(QString());
    const std::optional<QString> path =
        ref()
            .notifier(platformProv)
            .pickForSave(name + QLatin1Char(' ') + QDate::currentDate().toString(Qt::ISODate),
                         QStringLiteral("zip"));
    if (!path) {
        return;
    }
    // Counted only once a path is chosen, so a cancelled dialog leaves nothing to take off.
    change(1);
    const QString archive = *path;
    fres_detail::onResult(apiOf(ref()).backUpCompany(company, archive), ref().context(),
                          [this, archive](const ResV& written) {
                              // Comes before the outcome is looked at, so success and failure both
                              // lower the count.
                              change(-1);
                              ModalNotifier& alert = ref().notifier(modalProv(ModalKind::alert));
                              if (written.isErr()) {
                                  alert.showErr(written.errorText());
                              } else {
                                  alert.showPath(savedMsg(), QDir::toNativeSeparators(archive), std::nullopt,
                                                 savedTitle(), ModalIcons::circleCheck);
                              }
                              return written;
                          });
}

QString BackupNoti::missingMsg(const QStringList& missing) {
    constexpr qsizetype shown = 5;
    QString names = missing.mid(0, shown).join(QStringLiteral(", "));
    // Seven missing files give the number 7, five names and an ellipsis; exactly five give no
    // ellipsis.
    if (missing.size() > shown) {
        names += QStringLiteral(", …");
    }
    return QStringLiteral("The backup lacked %1 of the files its records name; the company was restored "
                          "without them: %2.")
        .arg(missing.size())
        .arg(names);
}

Res<CompanyModel> BackupNoti::restore(const QString& archive, const CompanyModel& company) {
    const FRes<RestoredCompany> job = apiOf(ref()).restoreCompany(archive, company);
    // A job that has already ended is answered here, before it is counted or given a callback, so
    // the caller gets the reason and no alert opens.
    if (job.isFinished()) {
        return job.result().up([](const RestoredCompany& restored) { return restored.company; });
    }
    change(1);
    fres_detail::onResult(job, ref().context(), [this](const Res<RestoredCompany>& restored) {
        change(-1);
        ModalNotifier& alert = ref().notifier(modalProv(ModalKind::alert));
        if (restored.isErr()) {
            alert.showErr(restored.errorText());
            return restored;
        }
        const CompanyModel& made = restored.value()->company;
        QString message = restoredMsg().arg(made.name.value_or(QString()));
        if (!restored.value()->missingFiles.isEmpty()) {
            message += QStringLiteral("\n\n") + missingMsg(restored.value()->missingFiles);
        }
        // Told first: the window behind the message keeps showing the list while it is read again.
        alert.showMsg(message, restoredTitle(), ModalIcons::circleCheck);
        if (ref().contains(listProv<CompanyModel>)) {
            ref().notifier(listProv<CompanyModel>).add(made);
        }
        return restored;
    });
    // Means only that the job started: this is the company passed in, not the restored one.
    return resOk(company);
}
