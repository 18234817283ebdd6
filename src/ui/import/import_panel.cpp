/*
 * Takes a spreadsheet file from the picker to stored records, with one round of checking in
 * between. open() puts an ImportBody in the form slot, and the panel built for it starts read(),
 * which parses the file, guesses the mapping and builds a plan on a worker thread. showPlan()
 * draws that plan, and each setColumn() leads through replan() to a new one. refresh() derives the
 * buttons, the status line and the bar from the shared state: m_plan, m_replanning,
 * m_awaitVendors, m_skipInvalid and m_progress. That state has to be set before refresh() is
 * called. startImport() hands the plan's rows to the store's API, and imported() ends the run.
 */
#include "ui/import/import_panel.h"

#include "core/fres.h"
#include "model/fmt.h"
#include "state/api_noti.h"
#include "state/form_notifier.h"
#include "state/money_format_notifier.h"
#include "ui/base/buttons/btn_base.h"
#include "ui/base/buttons/btn_std.h"
#include "ui/base/buttons/btn_toggle.h"
#include "ui/base/discard.h"
#include "ui/base/error_text.h"
#include "ui/base/fit_scroll.h"
#include "ui/base/txt.h"
#include "ui/base/waiting_bar.h"
#include "ui/dashboard/module/entity_module.h"
#include "ui/modal/body_views.h"
#include "ui/modal/menu_portal.h"

#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLocale>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The rows read into records and checked, shared with the panel's widgets.
std::shared_ptr<const CsvImport::Plan> sharedPlan(EntityKind kind, const CsvImport::Table& table,
                                                  const CsvImport::Mapping& mapping,
                                                  const MoneyFormatState& money) {
    // The plan is const once built, so the worker thread can hand it to the panel, and the import
    // can share its rows, without copying or locking.
    return std::make_shared<const CsvImport::Plan>(CsvImport::plan(kind, table, mapping, money));
}

// A file larger than this is refused before it is read.
constexpr qint64 maxFileBytes = qint64{512} * 1024 * 1024;
constexpr int gap = 10;

// The C locale writes the same digits on every system, without group separators: 12345 stays
// "12345".
QString count(qint64 n) {
    return QLocale::c().toString(n);
}

// Only exactly one row takes the singular, so zero reads "0 rows".
QString rows(qint64 n) {
    return n == 1 ? u"1 row"_s : count(n) + u" rows"_s;
}

// The first refusal of the field in the row.
std::optional<QString> errorOf(const ImportRecord& row, ImportField field) {
    // A field refused more than once shows its earliest message in the preview. errorList() walks
    // all of them.
    for (const auto& [refused, message] : row.errors) {
        if (refused == field) {
            return message;
        }
    }
    return std::nullopt;
}

// The field's value as it will be stored.
QString shown(const ImportRecord& row, ImportField field, const MoneyFormatState& money,
              const std::optional<QSet<QString>>& vendors) {
    // An absent value and an empty text look the same in the preview: both give an empty cell.
    const auto text = [](const std::optional<QString>& value) { return value.value_or(QString()); };
    switch (field) {
    case ImportField::created:
        return row.created ? Fmt::dte(*row.created) : u"Now"_s;
    case ImportField::name:
        return text(row.name);
    case ImportField::note:
        return text(row.note);
    case ImportField::units:
        return text(row.units);
    case ImportField::warnQty:
        return row.warnQty ? Fmt::dblOrNull(row.warnQty).value_or(QString()) : QString();
    case ImportField::price:
        return row.price ? money.fmt(*row.price, false) : QString();
    case ImportField::relation:
        return row.relation == RelationKind::own ? u"Own"_s : u"Other"_s;
    case ImportField::vendor:
        // Without a set of vendor names, either not asked for or not readable, no name is marked
        // as new. The comparison is exact, so a name that differs only in case counts as new.
        if (row.vendor && vendors && !vendors->contains(*row.vendor)) {
            return *row.vendor + u" (new)"_s;
        }
        return text(row.vendor);
    case ImportField::info:
        return text(row.info);
    }
    return {};
}

// What the worker hands back in one piece, so that the panel takes over a table, a mapping and a
// plan that belong together.
struct ReadFile final {
    std::shared_ptr<const CsvImport::Table> table;
    CsvImport::Mapping mapping;
    std::shared_ptr<const CsvImport::Plan> plan;
};

} // namespace

// The money format is read once here, so each plan and the preview use the same one for the life
// of the panel. The fixed widgets of m_column are added in the order that showPlan() relies on
// when it inserts its box.
ImportPanel::ImportPanel(Store& store, std::shared_ptr<const ImportBody> body, QWidget* parent)
    : QWidget(parent)
    , m_theme(store, this)
    , m_body(std::move(body))
    , m_money(store.read(moneyProv))
    , m_tick(new QTimer(this)) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* content = new QWidget;
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(gap);
    m_column->addWidget(Txt::code(store, QFileInfo(m_body->path).fileName()));
    m_busy = new WaitingBar(store);
    m_column->addWidget(m_busy);
    m_error = new ErrorText(store, QString());
    m_error->hide();
    m_column->addWidget(m_error);

    // The scrolling part above, what acts on it always in sight below.
    outer->addWidget(new FitScroll(content), 1);
    auto* bottom = new QVBoxLayout;
    bottom->setContentsMargins(0, gap, 0, 0);
    bottom->setSpacing(gap);
    outer->addLayout(bottom);

    auto* skipRow = new QHBoxLayout;
    skipRow->setSpacing(gap);
    // The click asks for the opposite of m_skipInvalid instead of reading the toggle. The member
    // is the truth, and setSkip() brings the toggle and its icon in line with it.
    m_skip = new BtnToggle(
        store, false, Icon(uncheckedIcon), [this] { setSkip(!m_skipInvalid); }, u"Skip rows with errors"_s);
    m_skip->setIcon(Icon(uncheckedIcon), IconSet::regular);
    m_skip->setObjectName(u"skip"_s);
    skipRow->addWidget(m_skip);
    m_skipLabel = Txt::std(store, u"Skip rows with errors"_s);
    skipRow->addWidget(m_skipLabel, 1);
    bottom->addLayout(skipRow);

    m_status = Txt::std(store, QString());
    bottom->addWidget(m_status);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(gap);
    buttons->addStretch(1);
    // Cancelling only raises a flag in the shared progress object. The panel stays in its
    // importing state until imported() receives the outcome, and the button is disabled so that
    // the request is made once.
    m_cancel = BtnStd::sec(store, cancelIcon, u"Cancel"_s, [this] {
        if (m_progress) {
            m_progress->cancel = true;
            m_cancel->setEnabled(false);
        }
    });
    m_cancel->setObjectName(u"cancel"_s);
    m_cancel->hide();
    buttons->addWidget(m_cancel);
    m_import = BtnStd::prim(
        store, importIcon, u"Import"_s, [this] { startImport(); }, false, true);
    m_import->setObjectName(u"submit"_s);
    buttons->addWidget(m_import);
    bottom->addLayout(buttons);

    // While an import runs, the stored count is polled ten times a second. The timer is started by
    // startImport() and stopped by imported().
    m_tick->setInterval(100);
    connect(m_tick, &QTimer::timeout, this, [this] { refresh(); });

    if (m_body->kind == EntityKind::person || m_body->kind == EntityKind::address) {
        // The rows show once it is known which vendors are new (without that when they cannot be read).
        m_awaitVendors = true;
        // This request and read() run side by side, and whichever ends last shows the rows. If the
        // names come first, m_plan is still null and read() shows it later. If the file comes
        // first, read() leaves the bar up and this callback draws the plan. When a replan is under
        // way, its own result does the drawing.
        fres_detail::onResult(apiOf(store).vendorNames(), this, [this](const Res<QSet<QString>>& names) {
            m_awaitVendors = false;
            if (names.hasValue()) {
                m_vendors = *names.value();
            }
            if (m_plan && !m_replanning) {
                m_busy->hide();
                showPlan();
            }
        });
    }
    // Comes last because read() calls refresh(), which touches the buttons and labels made above
    // and asks plan(), which depends on m_awaitVendors.
    read();
}

// The import holds its own reference to the progress object, so the flag can still be read after
// the panel is gone.
ImportPanel::~ImportPanel() {
    // The facade waits for the rollback when the company closes.
    if (m_progress) {
        m_progress->cancel = true;
    }
}

// Ties ImportBody to this panel, so that showing such a body in the form slot, as open() does,
// builds it.
void ImportPanel::registerView(BodyViews& views) {
    views.add<ImportBody>([](Store& store, std::shared_ptr<const ImportBody> body) {
        return new ImportPanel(store, std::move(body));
    });
}

void ImportPanel::open(Store& store, EntityKind kind) {
    // The kind is tested first, so one that cannot be imported returns without the check for an
    // open form.
    if (!ImportRecordExt::canImport(kind) || FormEngine::refuseWhileShown(store)) {
        return;
    }
    const std::optional<QStringList> picked =
        store.notifier(platformProv)
            .pickForUpload(false, {u"csv"_s, u"tsv"_s, u"txt"_s}, pickTitle(), PickType::custom);
    // No list and an empty list both mean that nothing was picked, and front() below needs at
    // least one entry.
    if (!picked || picked->isEmpty()) {
        return;
    }
    store.notifier(modalProv(ModalKind::form))
        .show(std::make_shared<ImportBody>(kind, picked->front()), Icon(importIcon), title(kind));
}

QString ImportPanel::title(EntityKind kind) {
    return u"Import "_s + EntityKindExt::toDisplayName(kind, true);
}

// showPlan() replaces these buttons each time it runs, so a pointer from here should not be kept
// across a change of the mapping. Before the first plan is shown there are no buttons and the
// answer is null.
BtnBase* ImportPanel::columnButton(ImportField field) const {
    for (const auto& [shownField, button] : m_columnButtons) {
        if (shownField == field) {
            return button;
        }
    }
    return nullptr;
}

// Runs once, from the constructor. When it fails, m_table and m_plan stay null, which keeps Import
// disabled and makes setColumn() do nothing.
void ImportPanel::read() {
    const EntityKind kind = m_body->kind;
    const QString path = m_body->path;
    const MoneyFormatState money = m_money;
    m_status->setText(u"Reading the file…"_s);
    refresh();
    // The job captures copies and not the panel, so it touches no widget from the worker thread
    // and does not depend on the panel staying open.
    QFuture<Res<ReadFile>> job = QtConcurrent::run([kind, path, money]() -> Res<ReadFile> {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            return resErr(u"Couldn't read the file: "_s + file.errorString());
        }
        // The limit itself is allowed: 512 * 1024 * 1024 = 536870912 bytes pass, one byte more is
        // refused. The size is tested before readAll() so that a huge file never fills the memory.
        if (file.size() > maxFileBytes) {
            return resErr(u"The file is too large to import (over 512 MB)."_s);
        }
        Res<CsvImport::Table> table = CsvImport::read(file.readAll(), kind);
        if (table.isErr()) {
            return table.upErr<ReadFile>();
        }
        // Each step needs the one before: the guess reads the table's header, and the plan reads
        // the rows through the guessed mapping.
        ReadFile out;
        out.table = std::make_shared<const CsvImport::Table>(*std::move(table).value());
        out.mapping = CsvImport::guess(kind, out.table->header());
        out.plan = sharedPlan(kind, *out.table, out.mapping, money);
        return resOk(std::move(out));
    });
    fres_detail::onResult(job, this, [this](const Res<ReadFile>& done) {
        // The panel stays open with the error in place of the rows. If the vendor names arrive
        // afterwards, their callback finds no plan and draws nothing.
        if (done.isErr()) {
            m_busy->hide();
            m_error->setError(done.errorText());
            m_error->show();
            m_status->setText(QString());
            return;
        }
        m_table = done.value()->table;
        m_mapping = done.value()->mapping;
        m_plan = done.value()->plan;
        // While the names are outstanding the plan is kept but not drawn, and the bar stays
        // visible. The callback in the constructor finishes the work.
        if (!m_awaitVendors) {
            m_busy->hide();
            showPlan();
        }
    });
}

// Changes nothing before the file is read or while an import runs. A change during a replan is
// accepted and starts a newer one. Passing no column leaves the field unmapped.
void ImportPanel::setColumn(ImportField field, std::optional<qsizetype> column) {
    if (!m_table || m_progress) {
        return;
    }
    // A column fills one field: the field that had it gives it up.
    if (column) {
        // With the vendor on column 2, picking column 2 for the name clears the vendor and leaves
        // the other fields alone.
        for (const ImportField other : ImportRecordExt::fields(m_body->kind)) {
            if (other != field && m_mapping[other] == column) {
                m_mapping[other].reset();
            }
        }
    }
    m_mapping[field] = column;
    replan();
}

// Builds a plan for the current mapping on a worker thread. Until it arrives plan() is null, so
// refresh() disables Import, the skip toggle and the column buttons, while the old rows stay on
// screen.
void ImportPanel::replan() {
    const int generation = ++m_generation;
    m_replanning = true;
    m_busy->show();
    refresh();
    const EntityKind kind = m_body->kind;
    // The mapping is copied, so a later setColumn() cannot change it under the running job. The
    // table is const and only shared.
    QFuture<std::shared_ptr<const CsvImport::Plan>> job =
        QtConcurrent::run([kind, table = m_table, mapping = m_mapping, money = m_money] {
            return sharedPlan(kind, *table, mapping, money);
        });
    fres_detail::onResult(job, this, [this, generation](const std::shared_ptr<const CsvImport::Plan>& plan) {
        // Two quick changes start generations 1 and 2. The result of 1 finds m_generation at 2 and
        // is dropped, whichever finishes first, and m_replanning stays set until the result of 2
        // is in.
        if (generation != m_generation) {
            return;
        }
        // The flag is cleared and the plan replaced before showPlan(), because the refresh() at
        // its end would otherwise still see no plan and leave the buttons disabled.
        m_replanning = false;
        m_busy->hide();
        m_plan = plan;
        showPlan();
    });
}

// Draws the whole result anew into one box and swaps it for the previous one. Needs both m_table
// and m_plan, so it is called only once a plan has arrived.
void ImportPanel::showPlan() {
    Store& store = m_theme.store();
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(gap);
    column->addWidget(Txt::label2(store, u"Columns"_s));
    column->addWidget(mappingRows());
    const qsizetype total = static_cast<qsizetype>(m_plan->rows.size());
    column->addWidget(
        Txt::std(store, rows(total) + u" read, "_s + count(m_plan->invalid) + u" with errors."_s));
    // Counts over all rows of the plan, not just those in the preview, so the note also covers
    // rows further down the file.
    const auto defaulted =
        std::count_if(m_plan->rows.begin(), m_plan->rows.end(), [this](const ImportRecord& row) {
            return CsvImport::ownByDefault(*m_table, m_mapping, row);
        });
    const std::vector<ImportField> fields = ImportRecordExt::fields(m_body->kind);
    // The note makes sense only for a kind that has a relation, so the others never show it.
    if (defaulted > 0 && std::find(fields.begin(), fields.end(), ImportField::relation) != fields.end()) {
        auto* note = Txt::std(store, ownByDefaultNote(defaulted));
        note->setObjectName(u"ownByDefault"_s);
        column->addWidget(note);
    }
    if (total > 0) {
        column->addWidget(
            Txt::label2(store, total > CsvImport::previewRows
                                   ? u"Preview of the first %1 rows"_s.arg(CsvImport::previewRows)
                                   : u"Preview"_s));
        column->addWidget(preview());
    }
    if (m_plan->invalid > 0) {
        column->addWidget(Txt::label2(store, u"Rows with errors"_s));
        column->addWidget(errorList());
    }
    if (m_content) {
        discard(m_content);
    }
    // By now mappingRows() has filled m_columnButtons with the new buttons, so the refresh() below
    // does not reach into the discarded box.
    m_content = box;
    // Index 3 puts the box after the file name (0), the bar (1) and the error text (2). A widget
    // added to m_column before these shifts the number.
    m_column->insertWidget(3, box);
    refresh();
}

QWidget* ImportPanel::mappingRows() {
    Store& store = m_theme.store();
    auto* box = new QWidget;
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(gap);
    grid->setVerticalSpacing(5);
    // The old buttons go away with the old box, and refresh() walks this list, so no pointer from
    // the earlier rows may remain in it.
    m_columnButtons.clear();
    const QStringList header = m_table->header();
    int line = 0;
    for (const ImportField field : ImportRecordExt::fields(m_body->kind)) {
        const QString label = CsvImport::label(m_body->kind, field);
        grid->addWidget(Txt::std(store, label), line, 0);
        const std::optional<qsizetype> column = m_mapping[field];
        const QString chosen = column && *column < header.size() && !header[*column].isEmpty()
                                   ? header[*column]
                                   : notMappedText();
        BtnBase* button = nullptr;
        // The first lambda captures locals by reference and sets button, which is stored right
        // below, so it has to run before this call returns. The second copies field and header, so
        // the menu can be built after this method has ended.
        QWidget* trigger = MenuPortal::btn(
            store,
            [&](MenuPortal::Show show) {
                button = new BtnBase(store, BtnSpec{.onDownD = std::move(show),
                                                    .icon = Icon(column ? columnIcon : noColumnIcon),
                                                    .text = chosen,
                                                    .border = [](const AppTheme& t) { return t.border; },
                                                    .tooltip = u"Column for "_s + label});
                return button;
            },
            [this, field, header] {
                QList<MenuItem> items{
                    {Icon(noColumnIcon), notMappedText(), [this, field] { setColumn(field, std::nullopt); }}};
                // The label counts from one and the stored index from zero: an unnamed third
                // column reads "Column 3" and passes 2 to setColumn().
                for (qsizetype i = 0; i < header.size(); ++i) {
                    const QString name = header[i].isEmpty() ? u"Column %1"_s.arg(i + 1) : header[i];
                    items.push_back({Icon(columnIcon), name, [this, field, i] { setColumn(field, i); }});
                }
                return items;
            });
        m_columnButtons.emplace_back(field, button);
        grid->addWidget(trigger, line, 1, Qt::AlignLeft);
        ++line;
    }
    grid->setColumnStretch(1, 1);
    return box;
}

QString ImportPanel::ownByDefaultText() {
    return u"Own (no vendor)"_s;
}

QString ImportPanel::ownByDefaultNote(qint64 rowCount) {
    return u"Without a vendor or relation, "_s + rows(rowCount) + u" will be imported as Own."_s;
}

QWidget* ImportPanel::preview() {
    Store& store = m_theme.store();
    std::vector<ImportField> fields;
    // The name is shown even when no column fills it, so that a refusal of the name has a cell to
    // appear in.
    for (const ImportField field : ImportRecordExt::fields(m_body->kind)) {
        // The relation is read from the vendor when no column gives it.
        if (m_mapping[field] || field == ImportField::name || field == ImportField::relation) {
            fields.push_back(field);
        }
    }
    auto* box = new QWidget;
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(gap);
    grid->setVerticalSpacing(4);
    // Grid row 0 holds the headings and grid column 0 the row numbers, hence the + 1 below: the
    // first record's first field lands in row 1, column 1.
    grid->addWidget(Txt::label(store, u"Row"_s), 0, 0);
    for (size_t c = 0; c < fields.size(); ++c) {
        grid->addWidget(Txt::label(store, CsvImport::label(m_body->kind, fields[c])), 0,
                        static_cast<int>(c) + 1);
        grid->setColumnStretch(static_cast<int>(c) + 1, 1);
    }
    const ColorFn errorColor = [](const AppTheme& t) { return t.error; };
    // A file shorter than the preview limit shows all its rows. Without the minimum the loop would
    // read past the end of the plan.
    const size_t shownRows = std::min(m_plan->rows.size(), static_cast<size_t>(CsvImport::previewRows));
    for (size_t r = 0; r < shownRows; ++r) {
        const ImportRecord& row = m_plan->rows[r];
        const int line = static_cast<int>(r) + 1;
        // The number is the record's own rowNo, not the position in the preview, so it matches the
        // error list. It turns to the error colour for an invalid row even if the refused field
        // has no column here.
        grid->addWidget(new Txt(store, TxtRole::std, QString::number(row.rowNo),
                                TxtOpts{.color = row.isValid() ? ColorFn() : errorColor}),
                        line, 0);
        for (size_t c = 0; c < fields.size(); ++c) {
            const std::optional<QString> refused = errorOf(row, fields[c]);
            const bool ownByDefault =
                fields[c] == ImportField::relation && CsvImport::ownByDefault(*m_table, m_mapping, row);
            // A refusal comes first, then the text for a relation set by default, and only then
            // the value itself.
            grid->addWidget(
                new Txt(store, TxtRole::std,
                        refused.value_or(ownByDefault ? ownByDefaultText()
                                                      : shown(row, fields[c], m_money, m_vendors)),
                        TxtOpts{.color = refused ? errorColor : ColorFn()}),
                line, static_cast<int>(c) + 1);
        }
    }
    return box;
}

QWidget* ImportPanel::errorList() {
    Store& store = m_theme.store();
    QStringList lines;
    qsizetype listed = 0;
    qsizetype more = 0;
    for (const ImportRecord& row : m_plan->rows) {
        for (const auto& [field, message] : row.errors) {
            // The limit counts refused fields, not rows: a row with two of them takes two lines.
            // With 250 refusals, 200 are listed and the last line says "… and 50 more."
            if (listed < listedErrors) {
                // The label and the message are filled in by one arg() call, so a percent sign
                // followed by a digit in either is not taken for a placeholder.
                lines << u"Row %1 · %2: %3"_s.arg(row.rowNo).arg(CsvImport::label(m_body->kind, field),
                                                                 message);
                ++listed;
            } else {
                ++more;
            }
        }
    }
    if (more > 0) {
        lines << u"… and %1 more."_s.arg(count(more));
    }
    auto* list =
        new Txt(store, TxtRole::std, lines.join(u'\n'),
                TxtOpts{.maxLines = 0, .color = [](const AppTheme& t) { return t.error; }, .sel = true});
    list->setObjectName(u"errors"_s);
    return list;
}

// The one place where the choice changes, so the member, the toggle and its icon stay together.
// refresh() then decides anew whether Import is enabled.
void ImportPanel::setSkip(bool skip) {
    m_skipInvalid = skip;
    m_skip->setValue(skip);
    m_skip->setIcon(Icon(skip ? checkedIcon : uncheckedIcon), skip ? IconSet::solid : IconSet::regular);
    refresh();
}

// Only reads the state and can be called at any time after the constructor has made the widgets.
// The timer calls it during an import, the other methods after each change.
void ImportPanel::refresh() {
    const bool ready = plan() && !m_progress;
    const qsizetype valid = m_plan ? static_cast<qsizetype>(m_plan->rows.size()) - m_plan->invalid : 0;
    const bool invalid = m_plan && m_plan->invalid > 0;
    m_skip->setVisible(invalid);
    m_skipLabel->setVisible(invalid);
    m_skip->setEnabled(ready);
    // With 120 rows of which 5 are refused, valid is 115, yet Import stays disabled until skipping
    // is ticked. With all 120 refused, ticking does not help, as nothing is left to store.
    m_import->setEnabled(ready && valid > 0 && (!invalid || m_skipInvalid));
    m_cancel->setVisible(static_cast<bool>(m_progress));
    for (const auto& [field, button] : m_columnButtons) {
        button->setEnabled(ready);
    }
    if (m_progress) {
        const qint64 done = m_progress->done.load();
        // The casts keep the fraction from being cut to whole numbers: 50 of 200 gives 0.25, not
        // 0. The test guards against dividing by zero.
        m_busy->setFraction(m_importing > 0 ? qreal(done) / qreal(m_importing) : 0.0);
        m_status->setText(u"Stored %1 of %2."_s.arg(count(done), rows(m_importing)));
    } else if (!ready) {
        // While the file is read, the vendor names are awaited or a replan runs, the status line
        // keeps its last text, such as "Reading the file…".
        return;
    } else if (valid == 0) {
        m_status->setText(u"No row can be imported."_s);
    } else if (invalid && !m_skipInvalid) {
        m_status->setText(u"%1 with errors. Fix them in the file, or tick \"Skip rows with errors\"."_s.arg(
            rows(m_plan->invalid)));
    } else if (invalid) {
        m_status->setText(u"%1 will be imported; %2 with errors will be skipped."_s.arg(
            rows(valid), rows(m_plan->invalid)));
    } else {
        m_status->setText(u"%1 will be imported."_s.arg(rows(valid)));
    }
}

// Repeats the conditions under which refresh() enables the button, so that a call arriving in any
// other state starts nothing.
void ImportPanel::startImport() {
    if (!plan() || m_progress) {
        return;
    }
    const qsizetype valid = static_cast<qsizetype>(m_plan->rows.size()) - m_plan->invalid;
    if (valid == 0 || (m_plan->invalid > 0 && !m_skipInvalid)) {
        return;
    }
    m_error->hide();
    m_importing = valid;
    // A set m_progress is also the mark that an import is running: it locks the mapping, shows
    // Cancel and disables Import. It has to exist before refresh() is called below.
    m_progress = std::make_shared<ImportProgress>();
    m_cancel->setEnabled(true);
    m_busy->show();
    m_tick->start();
    refresh();
    // The shared pointer to the rows owns the whole plan but points at its rows member, so nothing
    // is copied and the rows live as long as the import needs them. All rows go along, the refused
    // ones too, with m_skipInvalid beside them.
    fres_detail::onResult(
        apiOf(m_theme.store())
            .importRecords(m_body->kind,
                           std::shared_ptr<const std::vector<ImportRecord>>(m_plan, &m_plan->rows),
                           m_skipInvalid, m_progress),
        this, [this](const Res<ImportResult>& result) { imported(result); });
}

// There are three outcomes: an error and a cancelled run leave the panel open with its plan, ready
// for another try, and a success closes it.
void ImportPanel::imported(const Res<ImportResult>& result) {
    m_tick->stop();
    m_busy->hide();
    // replan() uses the same bar without a fraction, so the last one must not remain.
    m_busy->setFraction(std::nullopt);
    // Must come before the refresh() calls below, which would otherwise still show the import as
    // running.
    m_progress.reset();
    if (result.isErr()) {
        m_error->setError(result.errorText());
        m_error->show();
        refresh();
        return;
    }
    // Neither an error nor a value means the run was cancelled. The message is set after
    // refresh(), which writes the status line itself and would overwrite it.
    if (!result.hasValue()) {
        refresh();
        m_status->setText(u"The import was cancelled. Nothing was added."_s);
        return;
    }
    Store& store = m_theme.store();
    const ImportResult done = *result.value();
    const EntityKind kind = m_body->kind;
    // The lists fetched before the import lack the new records, so the results of this kind are
    // reset.
    EntityModule::resetResults(store, kind);
    QString message =
        u"%1 %2 added."_s.arg(count(done.records), EntityKindExt::toDisplayName(kind, done.records != 1));
    // An import of another kind can create vendors along the way, so their results are reset as
    // well and the message gains a second line.
    if (done.vendorsCreated > 0) {
        EntityModule::resetResults(store, EntityKind::vendor);
        message += u"\n%1 %2 created."_s.arg(
            count(done.vendorsCreated),
            EntityKindExt::toDisplayName(EntityKind::vendor, done.vendorsCreated != 1));
    }
    // Closing the slot destroys this panel. The message waits a turn, so that the window behind it shows the
    // modules with their new records.
    Store* s = &store;
    // The window is the timer's context and the lambda copies the message, because the panel no
    // longer exists when it runs.
    QTimer::singleShot(0, window(), [s, message] {
        s->notifier(modalProv(ModalKind::alert))
            .showMsg(message, u"Import Complete"_s, ModalIcons::circleCheck);
    });
    // Stays the last statement, since no member may be touched after it.
    store.notifier(modalProv(ModalKind::form)).close();
}
