#pragma once

#include "ui/app_shell/licenses.h"
#include "ui/theme_ref.h"

#include <QDialog>

class BtnEntity;
class QPlainTextEdit;

/*
 * The licence page: a dialog over the window headed by the brand image tinted with the primary colour, the
 * application's name and version, then the packages on the left (with their number of licences) and the
 * texts of the chosen package on the right, selectable, as they stand. It reads the registered licences when
 * it opens; a failure to read them shows in place of the list.
 */
class LicensePage final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LicensePage)

public:
    explicit LicensePage(Store& store, QWidget* parent = nullptr);

    // The packages in the order listed.
    const QStringList& packages() const { return m_packages; }
    void choose(int index);
    int chosen() const { return m_chosen; }
    // The texts shown for the chosen package.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void restyle();

    ThemeRef m_theme;
    QList<LicenseEntry> m_entries;
    QStringList m_packages;
    QList<BtnEntity*> m_buttons;
    QPlainTextEdit* m_text = nullptr;
    int m_chosen = -1;
};
