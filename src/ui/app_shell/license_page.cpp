/*
 * Builds the whole page in its constructor: it reads the licence entries, derives the list of
 * distinct packages from them, makes one button for each package and shows the first. Choosing a
 * package gathers the texts of its entries again from the stored list. One index ties a package to
 * its button, so both lists must keep the same order. When reading fails, no list or text box is
 * made, and the methods that use the text box check for that.
 */
#include "ui/app_shell/license_page.h"

#include "ui/app_shell/brand.h"
#include "ui/app_shell/brand_view.h"
#include "ui/base/buttons/btn_entity.h"
#include "ui/base/buttons/btn_std.h"
#include "ui/base/error_text.h"
#include "ui/base/txt.h"
#include "ui/fonts.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr char16_t xmark = 0xF00D;
constexpr int listWidth = 230;

QString countText(qsizetype count) {
    return count == 1 ? QStringLiteral("1 license") : QStringLiteral("%1 licenses").arg(count);
}

QWidget* packageRow(Store& store, const QString& package, qsizetype count) {
    auto* row = new QWidget;
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(8, 4, 8, 4);
    column->setSpacing(0);
    column->addWidget(Txt::item(store, package, Qt::AlignLeading));
    column->addWidget(Txt::label2(store, countText(count)));
    return row;
}

} // namespace

LicensePage::LicensePage(Store& store, QWidget* parent)
    : QDialog(parent)
    , m_theme(store, this, [this] { restyle(); }) {
    setWindowTitle(QStringLiteral("Open Source Licenses"));
    resize(920, 660);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(10);
    column->addWidget(new BrandView(store, Brand::fullWhite(), 111, true), 0, Qt::AlignHCenter);
    column->addWidget(Txt::code(store, QStringLiteral("Version ") + QCoreApplication::applicationVersion(),
                                {.textAlign = Qt::AlignHCenter}));
    column->addWidget(Txt::label2(store, QStringLiteral("The open-source software Morvane ships with."), 1,
                                  Qt::AlignHCenter));

    // On failure m_entries and m_packages stay empty and m_text stays null, so choose() does
    // nothing and shownText() is empty, while the heading and the Close button still appear.
    const Res<QList<LicenseEntry>> entries = Licenses::entries();
    if (entries.isErr()) {
        column->addWidget(new ErrorText(store, entries.errorText()));
        column->addStretch(1);
    } else {
        m_entries = *entries.value();
        for (const LicenseEntry& entry : m_entries) {
            for (const QString& package : entry.packages) {
                // Several entries may name the same package; it is listed once, at its first
                // appearance. Entries for qt, qt and sqlite give the two rows qt and sqlite.
                if (!m_packages.contains(package)) {
                    m_packages << package;
                }
            }
        }
        auto* body = new QHBoxLayout;
        body->setSpacing(10);
        auto* list = new QWidget;
        auto* rows = new QVBoxLayout(list);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(4);
        for (qsizetype i = 0; i < m_packages.size(); ++i) {
            const QString& package = m_packages.at(i);
            // Counts entries, the same ones choose() joins, so the number in the row matches the
            // number of texts shown.
            const auto count = std::count_if(m_entries.begin(), m_entries.end(), [&](const LicenseEntry& e) {
                return e.packages.contains(package);
            });
            // The index is captured by value, because the loop variable is gone by the time the
            // button is pressed. The package list must not be reordered afterwards, or the button
            // would open another package.
            auto* button =
                new BtnEntity(store, false, packageRow(store, package, count), [this, i] { choose(int(i)); });
            button->setAccessibleLabel(package);
            m_buttons << button;
            rows->addWidget(button);
        }
        rows->addStretch(1);
        auto* scroll = new QScrollArea;
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setFocusPolicy(Qt::NoFocus);
        scroll->setWidgetResizable(true);
        // QScrollArea::setWidget() turns on the background fill of the widget it is given, so
        // switching that fill off has to come after this call.
        scroll->setWidget(list);
        // On the page's own background.
        list->setAutoFillBackground(false);
        scroll->viewport()->setAutoFillBackground(false);
        scroll->setFixedWidth(listWidth);
        body->addWidget(scroll);
        m_text = new QPlainTextEdit;
        m_text->setReadOnly(true);
        // Nothing is typed into it: Tab moves on, as everywhere else on the page.
        m_text->setTabChangesFocus(true);
        m_text->setAccessibleName(QStringLiteral("Licence text"));
        m_text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        body->addWidget(m_text, 1);
        column->addLayout(body, 1);
    }
    auto* close = BtnStd::prim(store, xmark, QStringLiteral("Close"), [this] { accept(); });
    column->addWidget(close, 0, Qt::AlignRight);
    // The text box did not exist when m_theme was set up, so its font is first applied here.
    restyle();
    if (!m_packages.isEmpty()) {
        choose(0);
    }
}

// An index outside the list leaves the current choice and text as they are.
void LicensePage::choose(int index) {
    if (index < 0 || index >= m_packages.size() || !m_text) {
        return;
    }
    m_chosen = index;
    for (qsizetype i = 0; i < m_buttons.size(); ++i) {
        // Goes through every button, so the one chosen before loses its mark without having to be
        // remembered.
        m_buttons.at(i)->setSelected(i == index);
    }
    QStringList texts;
    for (const LicenseEntry& entry : m_entries) {
        if (entry.packages.contains(m_packages.at(index))) {
            texts << entry.text;
        }
    }
    // The line of 72 dashes stands only between texts: a package with one licence shows none, one
    // with three shows two.
    m_text->setPlainText(texts.join(QStringLiteral("\n\n") + QString(72, u'-') + QStringLiteral("\n\n")));
    m_text->moveCursor(QTextCursor::Start);
}

QString LicensePage::shownText() const {
    return m_text ? m_text->toPlainText() : QString();
}

// Serves the constructor and later theme changes. The text box is absent when the licences could
// not be read, but the page still has to repaint in the new background colour.
void LicensePage::restyle() {
    if (m_text) {
        m_text->setFont(Fonts::font(m_theme->textCode));
    }
    update();
}

// Paints the colour that shows through the list, whose own background fill is switched off.
void LicensePage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), toQColor(m_theme->bg));
}
