/*
 * Builds and paints the panel frame and swaps its parts while it is in use. The column keeps a
 * fixed order of header, body, message and error, and the setters insert at positions that rely on
 * it. A part that is replaced is hidden at once but deleted later, because the click that caused
 * the change may still be running inside it. Message and error are made when first needed, then
 * updated in place until cleared.
 */
#include "ui/modal/modal_base.h"

#include "state/modal_notifier.h"
#include "ui/base/accessible.h"
#include "ui/base/buttons/btn_icon.h"
#include "ui/base/error_text.h"
#include "ui/base/fit_scroll.h"
#include "ui/base/icon_view.h"
#include "ui/base/txt.h"
#include "ui/base/txt_box.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Takes a widget out of its layout and deletes it once the running event is over.
void retire(QWidget* widget) {
    if (!widget) {
        return;
    }
    if (QWidget* parent = widget->parentWidget(); parent && parent->layout()) {
        parent->layout()->removeWidget(widget);
    }
    // Deletion waits for the event loop, so without this the old widget would stay on screen next
    // to its replacement.
    widget->hide();
    widget->deleteLater();
}

} // namespace

ModalBase::ModalBase(Store& store, QWidget* parent, bool wrapTitle)
    : QWidget(parent)
    , m_theme(store, this)
    , m_column(new QVBoxLayout(this))
    , m_header(new QHBoxLayout)
    , m_icon(new IconView(store, ModalIcons::squareRegular))
    , m_title(new Txt(store, TxtRole::header, QString(), {.maxLines = wrapTitle ? 0 : 1})) {
    m_column->setContentsMargins(10, 10, 10, 10);
    m_column->setSpacing(10);
    m_header->setSpacing(10);
    m_header->addWidget(m_icon, 0, Qt::AlignVCenter);
    if (wrapTitle) {
        // The ignored width keeps a long title from widening the panel; height for width lets it
        // grow downwards instead.
        QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        m_title->setSizePolicy(policy);
    } else {
        m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }
    m_header->addWidget(m_title, 1, Qt::AlignVCenter);
    m_column->addLayout(m_header);
    A11y::setRole(this, QAccessible::Dialog);
}

void ModalBase::setHeader(Icon icon, const QString& title) {
    m_icon->setIcon(icon);
    m_title->setText(title);
    setAccessibleName(title);
}

void ModalBase::setMinimizeButton(std::optional<bool> minimized, std::function<void()> onMinimize,
                                  std::function<void()> onMaximize) {
    // Nothing is rebuilt while the state stays the same, and the callbacks passed in are then
    // dropped. Callers must therefore pass actions that do not differ between calls with the same
    // state.
    if (minimized == m_minimized && (m_minimize != nullptr) == minimized.has_value()) {
        return;
    }
    m_minimized = minimized;
    retire(m_minimize);
    m_minimize = nullptr;
    if (!minimized) {
        return;
    }
    // The button offers the opposite of the present state: a minimised panel gets the maximise
    // icon, and position 2 puts it after the icon and the title.
    m_minimize = *minimized ? BtnIcon::text(store(), maximizeIcon, std::move(onMaximize), u"Show contents"_s)
                            : BtnIcon::text(store(), minimizeIcon, std::move(onMinimize), u"Minimize"_s);
    // Before the close button, which is always last.
    m_header->insertWidget(2, m_minimize, 0, Qt::AlignVCenter);
}

void ModalBase::setCloseAction(std::function<void()> close) {
    retire(m_ownClose);
    m_ownClose = nullptr;
    // The standard button is made once; later calls just exchange its action.
    if (!m_close) {
        m_close = BtnIcon::text(store(), closeIcon, {}, u"Close"_s);
        m_header->addWidget(m_close, 0, Qt::AlignVCenter);
    }
    m_close->setSubmit(std::move(close));
}

// Replaces whichever close button is there. With null the header has none, and closeButton()
// returns null whenever this was the last of the two setters called.
void ModalBase::setCloseButton(QWidget* button) {
    retire(m_close);
    m_close = nullptr;
    retire(m_ownClose);
    m_ownClose = button;
    if (button) {
        m_header->addWidget(button, 0, Qt::AlignVCenter);
    }
}

void ModalBase::setBody(QWidget* body) {
    if (body == m_body) {
        return;
    }
    retire(m_body);
    m_body = body;
    if (body) {
        // Position 1 is right under the header, and the stretch of 1 gives the body the spare
        // height.
        m_column->insertWidget(1, body, 1);
        // A body that arrives while the panel is minimised has to stay hidden.
        body->setVisible(m_bodyShown);
    }
}

void ModalBase::setBodyShown(bool shown) {
    m_bodyShown = shown;
    if (m_body) {
        m_body->setVisible(shown);
    }
}

void ModalBase::setMessage(const std::optional<QString>& message) {
    if (!message) {
        // The text and its scroll area are made together and go together; a text pointer left
        // behind would send the next message to a widget about to be deleted.
        retire(m_messageScroll);
        m_messageScroll = nullptr;
        m_message = nullptr;
        return;
    }
    if (m_message) {
        m_message->setText(*message);
        return;
    }
    m_message = new TxtMsg(store(), *message);
    m_messageScroll = new FitScroll(m_message);
    // After the body, before an error.
    const int at = m_errorScroll ? m_column->indexOf(m_errorScroll) : m_column->count();
    // With header, body and error at 0, 1 and 2, the message goes in at 2 and moves the error to
    // 3. Without an error it is appended.
    m_column->insertWidget(at, m_messageScroll);
}

void ModalBase::setError(const std::optional<QString>& error) {
    if (!error) {
        retire(m_errorScroll);
        m_errorScroll = nullptr;
        m_error = nullptr;
        return;
    }
    if (m_error) {
        m_error->setError(*error);
        return;
    }
    m_error = new ErrorText(store(), *error);
    m_errorScroll = new FitScroll(m_error);
    // Appending keeps the error last, which setMessage relies on.
    m_column->addWidget(m_errorScroll);
}

QColor ModalBase::background() const {
    return toQColor(m_theme->bg);
}

void ModalBase::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(background());
    painter.setPen(QPen(toQColor(m_theme->border), 1));
    const qreal r = AppTheme::borderRadius;
    // A pen 1 wide is centred on its path, so the box is drawn half a pixel inside: at width 100
    // the path runs from 0.5 to 99.5 and the border stays whole within the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), r, r);
}
