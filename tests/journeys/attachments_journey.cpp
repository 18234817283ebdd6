/*
 * Walks the interface through files and export: two files attached by a button, a third by a
 * synthetic drop, one renamed, one deleted, then two invoices made and their data view saved as
 * CSV. The stages build on one another, since the rename and the delete act on files attached
 * earlier and the export on the invoices just made. Paths a user would choose are put into the
 * fields of desktop beforehand, so they must be set before the press that needs them. The saved
 * file is read back by a small parser, and the company's database is audited last.
 */
#include "journey.h"

#include <QDragEnterEvent>
#include <QFile>
#include <QMimeData>

using namespace Qt::StringLiterals;

namespace {

// Reads CSV: quoted fields with doubled quotes, rows ended by CRLF or LF.
std::vector<QStringList> parseCsv(const QString& text) {
    // One pass with one flag: between quotes, commas and line breaks are plain text; outside they
    // end a cell or a row. The line a,"b ""c""" gives the two cells a and b "c".
    std::vector<QStringList> rows;
    QStringList row;
    QString cell;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // The doubled quote must be tested before the lone one. The extra step over its second
            // half keeps that half from closing the cell.
            if (c == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"') {
                cell += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                cell += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            row << cell;
            cell.clear();
        } else if (c == u'\n') {
            // A blank line becomes a row of one empty cell, not a row without cells.
            row << cell;
            rows.push_back(row);
            row.clear();
            cell.clear();
        } else if (c != u'\r') {
            // A CR outside quotes is dropped, so CRLF and LF both end a row exactly once; within
            // quotes it is kept.
            cell += c;
        }
    }
    // The last row may lack its line end. After a final LF both are empty and no extra row
    // appears, while a trailing comma leaves the row filled and still yields its empty last cell.
    if (!cell.isEmpty() || !row.isEmpty()) {
        row << cell;
        rows.push_back(row);
    }
    return rows;
}

// Attachments and export: files attached to a product by the button and by a drop from the file manager,
// one renamed and one deleted; the invoices' data view exported to CSV and read back.
TEST_F(Journey, AttachmentsAndExport) {
    seedByHand();
    fakeDesktop();
    QStringList sources;
    for (const QString& name : {u"drawing.pdf"_s, u"offer.txt"_s, u"photo.txt"_s}) {
        // Leaving scope at the end of each turn closes the file, so its bytes are on disk before
        // anything attaches it.
        QFile file(QDir::homePath() + u"/"_s + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(name.toUtf8());
        sources << file.fileName();
    }

    tap(named(u"Oak board, Product"_s));
    ASSERT_EQ(status(ModalKind::info), ModalStatus::shown);
    desktop.m_upload = QStringList{sources.at(0), sources.at(1)};
    press(u"Attach file"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return button(u"offer.txt"_s) != nullptr; }, 2000));

    // From the file manager onto the panel.
    QWidget* panel = body(ModalKind::info);
    ASSERT_NE(panel, nullptr);
    QWidget* target = nullptr;
    // The target is found by behaviour: of the panel's visible descendants that accept drops, the
    // last one is taken.
    for (QWidget* candidate : panel->findChildren<QWidget*>()) {
        if (candidate->acceptDrops() && candidate->isVisible()) {
            target = candidate;
        }
    }
    ASSERT_NE(target, nullptr);
    // The drag events hold a pointer to this object and do not own it, so it has to outlive the
    // drop.
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(sources.at(2))});
    // Enter, move and drop follow the order of a real drag. sendEvent delivers at once, so the
    // target has seen all three before settle runs.
    QDragEnterEvent enter(target->rect().center(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDragMoveEvent move(target->rect().center(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &move);
    QDropEvent drop(QPointF(target->rect().center()), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    settle();
    ASSERT_TRUE(QTest::qWaitFor([&] { return button(u"photo.txt"_s) != nullptr; }, 2000));

    tap(button(u"offer.txt"_s), Qt::RightButton);
    press(u"Edit"_s);
    ASSERT_EQ(status(ModalKind::form), ModalStatus::shown);
    // Typed without an extension, yet the button awaited below is offer-2026.txt: a rename keeps
    // the extension.
    type(u"Name"_s, u"offer-2026"_s);
    press(u"Update"_s);
    ASSERT_TRUE(waitStatus(ModalKind::form, ModalStatus::closed)) << errors().join(u"; "_s).toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return button(u"offer-2026.txt"_s) != nullptr; }, 2000));

    tap(button(u"drawing.pdf"_s), Qt::RightButton);
    press(u"Delete"_s);
    ASSERT_EQ(status(ModalKind::alert), ModalStatus::shown);
    // The same label twice: the first press, from the file's menu, raises the question, and this
    // one answers it.
    press(u"Delete"_s);
    ASSERT_TRUE(waitStatus(ModalKind::alert, ModalStatus::closed)) << errors().join(u"; "_s).toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return button(u"drawing.pdf"_s) == nullptr; }, 2000));
    press(u"Close"_s);

    // Two invoices, each of one free line.
    for (const auto& [name, price] :
         {std::pair{u"Spring order"_s, u"12.50"_s}, std::pair{u"Summer order"_s, u"30.00"_s}}) {
        tap(moduleButton(u"Invoices"_s, u"Create new"_s));
        type(u"Name"_s, name);
        press(u"Own"_s);
        tap(fieldButton(u"Line Items"_s, u"Add"_s));
        // The form has a Name box of its own, typed into above, so the line's box is looked up
        // within its field.
        typeInto(boxesIn(u"Line Items"_s, u"Name"_s).front(), u"Board"_s);
        typeInto(boxesIn(u"Line Items"_s, u"Qty"_s).front(), u"1"_s);
        typeInto(boxesIn(u"Line Items"_s, u"Price"_s).front(), price);
        press(u"Create"_s);
        ASSERT_TRUE(waitStatus(ModalKind::form, ModalStatus::closed)) << errors().join(u"; "_s).toStdString();
    }
    tap(moduleButton(u"Invoices"_s, u"Open data view"_s));
    ASSERT_EQ(status(ModalKind::data), ModalStatus::shown);
    EXPECT_TRUE(showsText(u"12.50"_s) && showsText(u"30.00"_s));
    const QString csv = QDir::homePath() + u"/invoices.csv"_s;
    desktop.m_save = csv;
    press(u"Export CSV data"_s);
    // The file can exist before its writing is done, so the wait also asks for an entry in
    // m_opened.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(csv) && !desktop.m_opened.isEmpty(); }, 10000));
    QFile written(csv);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    std::vector<QStringList> rows = parseCsv(QString::fromUtf8(written.readAll()));
    // The export's own lines ("Exported At:", a blank line) come before the table.
    const auto header = std::find_if(rows.begin(), rows.end(),
                                     [](const QStringList& row) { return row.value(0) == u"No."_s; });
    ASSERT_NE(header, rows.end());
    // With the lines before it gone, the header is row 0 and the invoices are rows 1 and 2.
    rows.erase(rows.begin(), header);
    ASSERT_EQ(rows.size(), 3u) << "the header and the two invoices shown";
    // The column is found by its title, so the export may reorder its columns without breaking the
    // check.
    const qsizetype total = rows.front().indexOf(u"Total"_s);
    ASSERT_GE(total, 0) << rows.front().join(u", "_s).toStdString();
    QStringList totals{rows.at(1).value(total), rows.at(2).value(total)};
    // Sorted because the order of the invoices in the export is not part of what is checked.
    totals.sort();
    EXPECT_EQ(totals, (QStringList{u"12.50"_s, u"30.00"_s}));
    EXPECT_EQ(audit(u"Atelier Nord"_s), QStringList());
}

} // namespace
