#pragma once

#include "docs/csv_import.h"
#include "state/modal_notifier.h"
#include "state/store.h"
#include "ui/theme_ref.h"

#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

class BodyViews;
class BtnBase;
class BtnToggle;
class ErrorText;
class QTimer;
class QVBoxLayout;
class Txt;
class WaitingBar;

// The body of the form slot while a spreadsheet is imported: the kind its rows become and the file.
struct ImportBody final : ModalBody {
    ImportBody(EntityKind entityKind, QString file)
        : kind(entityKind)
        , path(std::move(file)) {}
    EntityKind kind;
    QString path;
};

/*
 * The import panel, in the form slot. It reads the file on a worker thread, guesses which column fills which
 * field (a file the export wrote maps itself), and shows, before anything is stored: the mapping (a menu per
 * field over the file's columns), how many rows were read and how many are refused, the first rows as they
 * will be stored (a vendor that does not exist yet marked "new"), and every refused field with its row
 * number. "Import" stores every row in one transaction on a worker thread, with a bar filling as rows are
 * stored, their count and a cancel button (closing the panel cancels too); with rows refused it stays
 * disabled until "Skip rows with errors" is ticked. Once stored, the panel closes, the modules show the new
 * records and a message says how many were added.
 */
class ImportPanel final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ImportPanel)

public:
    static constexpr char16_t importIcon = 0xF56F;
    static constexpr char16_t columnIcon = 0xF0DB;
    static constexpr char16_t noColumnIcon = 0xF05E;
    static constexpr char16_t uncheckedIcon = 0xF0C8;
    static constexpr char16_t checkedIcon = 0xF14A;
    static constexpr char16_t cancelIcon = 0xF00D;
    // Refused fields listed at most; the rest are counted.
    static constexpr qsizetype listedErrors = 200;

    ImportPanel(Store& store, std::shared_ptr<const ImportBody> body, QWidget* parent = nullptr);
    ~ImportPanel() override;

    static void registerView(BodyViews& views);
    // Asks for a CSV file and opens the panel on it; refused (in the alert) while another form is open.
    static void open(Store& store, EntityKind kind);
    // "Import Products".
    static QString title(EntityKind kind);
    static QString pickTitle() { return QStringLiteral("Pick a CSV file to import:"); }
    static QString notMappedText() { return QStringLiteral("Not imported"); }
    // The relation shown for a row that names neither a vendor nor a relation, and the note that counts them.
    static QString ownByDefaultText();
    static QString ownByDefaultNote(qint64 rowCount);

    // What the panel shows, for tests: nothing until the file is read.
    const CsvImport::Table* table() const { return m_table.get(); }
    const CsvImport::Mapping& mapping() const { return m_mapping; }
    // Nothing until the rows show, and while they are read again after a change of the mapping.
    const CsvImport::Plan* plan() const { return m_replanning || m_awaitVendors ? nullptr : m_plan.get(); }
    BtnBase* importButton() const { return m_import; }
    BtnToggle* skipToggle() const { return m_skip; }
    BtnBase* cancelButton() const { return m_cancel; }
    Txt* status() const { return m_status; }
    // Shown when the file cannot be read or the import failed.
    ErrorText* errorText() const { return m_error; }
    // The button that picks the column of the field; null for a field the kind does not read.
    BtnBase* columnButton(ImportField field) const;
    // What picking a column in the field's menu does.
    void setColumn(ImportField field, std::optional<qsizetype> column);
    bool isImporting() const { return static_cast<bool>(m_progress); }

private:
    void read();
    void replan();
    void showPlan();
    void setSkip(bool skip);
    // The buttons, the status line and the bar as the state now stands.
    void refresh();
    void startImport();
    void imported(const Res<ImportResult>& result);
    QWidget* mappingRows();
    QWidget* preview();
    QWidget* errorList();

    ThemeRef m_theme;
    std::shared_ptr<const ImportBody> m_body;
    MoneyFormatState m_money;

    std::shared_ptr<const CsvImport::Table> m_table;
    CsvImport::Mapping m_mapping;
    std::shared_ptr<const CsvImport::Plan> m_plan;
    // Counts the plans asked for, so that a late one for an earlier mapping is dropped.
    int m_generation = 0;
    bool m_replanning = false;
    std::optional<QSet<QString>> m_vendors;
    bool m_awaitVendors = false;
    bool m_skipInvalid = false;
    std::shared_ptr<ImportProgress> m_progress;
    qsizetype m_importing = 0;

    QVBoxLayout* m_column;
    WaitingBar* m_busy;
    ErrorText* m_error;
    QPointer<QWidget> m_content;
    std::vector<std::pair<ImportField, BtnBase*>> m_columnButtons;
    Txt* m_status;
    BtnToggle* m_skip;
    Txt* m_skipLabel;
    BtnBase* m_cancel;
    BtnBase* m_import;
    QTimer* m_tick;
};
