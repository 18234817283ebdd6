#pragma once

#include "core/async_state.h"
#include "core/res.h"
#include "state/modal_notifier.h"
#include "state/store.h"
#include "ui/theme_ref.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QWidget>

class BodyViews;
class WhenHost;

// One help entry: its title, its text and the asset of its picture.
struct HelpEntry final {
    QString title;
    QString body;
    QString picture;

    friend bool operator==(const HelpEntry&, const HelpEntry&) = default;
};

namespace HelpData {
// The help asset.
QString asset();
// The picture of entry i: "assets/help/{i}.webp".
QString picture(qsizetype index);
// The entries of the help file: a JSON array whose entries are arrays of a title and a text.
Res<QList<HelpEntry>> parse(const QByteArray& json);
// Reads and parses the help asset.
AsyncState<Res<QList<HelpEntry>>> load(Ref& ref);
} // namespace HelpData

// The parsed help, read when the help modal shows it and released when it no longer does.
inline constexpr Prov<Computed<AsyncState<Res<QList<HelpEntry>>>, &HelpData::load>> helpProv{
    Life::autoDispose};

// The body the help slot shows: the help modal.
struct HelpBody final : ModalBody {};

/*
 * One help entry: a row in the theme's cont box (on the canvas colour in the light theme), its picture with
 * rounded corners in the left half and, in the right half, the title in header style above the text. Without
 * a picture the text takes the whole row.
 */
class HelpItem final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HelpItem)

public:
    HelpItem(Store& store, const HelpEntry& entry, QWidget* parent = nullptr);

    // Null when the picture cannot be read.
    const QImage& picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ThemeRef m_theme;
    QImage m_picture;
};

/*
 * The help modal's content: the help entries 10 apart, or the error when the help cannot be read. It scrolls
 * when taller than the panel.
 */
class HelpModal final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HelpModal)

public:
    explicit HelpModal(Store& store, QWidget* parent = nullptr);

    // Registers the view of HelpBody.
    static void registerView(BodyViews& views);
    // Opens the help slot, or closes it when it is open.
    static void toggle(Store& store);

    QList<HelpItem*> items() const;

private:
    Watch<Computed<AsyncState<Res<QList<HelpEntry>>>, &HelpData::load>> m_help;
    WhenHost* m_host;
};
