/*
 * Provides the common base of the form fields and the text box with its one-line and multi-line
 * editors. FldBase registers its validation with the form's key and shows the outcome in the frame
 * that frame() builds around the control. TextBox creates exactly one editor, m_line or m_plain,
 * and emits edited for changes made by the user. While m_setting is true the change is its own and
 * the handlers ignore it, so code that sets text must raise the flag first and lower it
 * afterwards.
 */
#include "ui/forms/fld.h"

#include "ui/base/dis_action.h"
#include "ui/forms/base_form.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPalette>
#include <QRegularExpressionValidator>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Enter in a one-line box: submits the form the box is in, or else moves on as Tab would.
void enterPressed(QWidget* from) {
    // The nearest enclosing form takes the key press, and focus then stays where it is.
    for (QWidget* w = from->parentWidget(); w; w = w->parentWidget()) {
        if (auto* form = qobject_cast<BaseFormView*>(w)) {
            form->submit();
            return;
        }
    }
    // The focus chain is a ring, so coming back to the starting box means that nothing else can
    // take the focus. Hidden and disabled widgets are passed over, as are those Tab cannot reach.
    for (QWidget* next = from->nextInFocusChain(); next && next != from; next = next->nextInFocusChain()) {
        if ((next->focusPolicy() & Qt::TabFocus) && next->isVisibleTo(from->window()) && next->isEnabled()) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
    from->clearFocus();
}

} // namespace

FldBase::FldBase(Store& store, const FormKeyPtr& key, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_key(key) {
    // A field may be made without a key; it then works alone and is not part of a form's
    // validation.
    if (key) {
        m_hold = key->addField([this] { return validate(); });
    }
}

void FldBase::frame(FldDetSpec spec, QWidget* control) {
    m_det = new FldDet(m_store, std::move(spec), control);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_det);
}

std::optional<QString> FldBase::validate() {
    const std::optional<QString> message = check();
    // Before frame() has run there is nowhere to show the message, but it is still returned to the
    // caller.
    if (m_det) {
        m_det->setError(message);
    }
    return message;
}

std::optional<QString> FldBase::error() const {
    return m_det ? m_det->error() : std::nullopt;
}

QWidget* FldBase::control() const {
    return m_det ? m_det->control() : nullptr;
}

void FldBase::interacted(bool isItem) {
    // An item's changes are not checked until the form has been submitted once; other fields are
    // checked at every interaction. The key is held weakly, so if it is gone an item counts as not
    // submitted.
    const std::shared_ptr<FormKey> key = m_key.lock();
    if (!isItem || (key && key->submitted())) {
        validate();
    }
}

namespace fld_detail {

void tint(QWidget* box, Argb text, Argb fill, int fillAlpha) {
    QPalette p = box->palette();
    // The disabled group is left out, so a disabled box keeps its own text colour. The ground
    // below is set for all groups.
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Text, toQColor(text));
    }
    QColor ground = toQColor(fill);
    ground.setAlpha(fillAlpha);
    p.setColor(QPalette::Base, ground);
    box->setPalette(p);
}

TextBox::TextBox(Store& store, TxtSpec spec, QWidget* parent)
    : QWidget(parent)
    , m_theme(store, this,
              [this] {
                  restyle();
                  fitLines();
              })
    , m_spec(std::move(spec)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (m_spec.maxLines <= 1) {
        m_line = new QLineEdit;
        m_line->setMaxLength(m_spec.maxLength);
        if (!m_spec.allowed.isEmpty()) {
            m_line->setValidator(new QRegularExpressionValidator(QRegularExpression(m_spec.allowed), m_line));
        }
        // Any change but the field's own: typing, a paste, an input method, assistive technology.
        connect(m_line, &QLineEdit::textChanged, this, [this](const QString& text) {
            if (m_setting) {
                return;
            }
            if (!m_spec.filter) {
                emit edited(text);
                return;
            }
            const TextEditValue before = m_shown;
            // The filter gets the text shown before and the new one with its cursor. If it turns
            // "12a" back into "12", the box is reset, the cursor is placed again because setText
            // moved it, and edited is not emitted, since the text is the same as before.
            m_shown = m_spec.filter->apply(before, {text, m_line->cursorPosition()});
            if (m_shown.text != text) {
                m_setting = true;
                m_line->setText(m_shown.text);
                m_setting = false;
            }
            m_line->setCursorPosition(m_shown.cursor);
            if (m_shown.text != before.text) {
                emit edited(m_shown.text);
            }
        });
        connect(m_line, &QLineEdit::returnPressed, this, [this] {
            // Completion comes before enterPressed, so a submit sees the finished text. setText is
            // silent, so edited has to be emitted by hand.
            if (m_spec.complete) {
                const QString done = m_spec.complete(m_line->text());
                if (done != m_line->text()) {
                    setText(done);
                    emit edited(done);
                }
            }
            enterPressed(m_line);
        });
        layout->addWidget(m_line);
    } else {
        m_plain = new QPlainTextEdit;
        // A code box keeps Tab for indenting; elsewhere Tab moves to the next field.
        m_plain->setTabChangesFocus(!m_spec.code);
        m_plain->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        if (m_spec.code) {
            m_plain->setLineWrapMode(QPlainTextEdit::NoWrap);
        }
        connect(m_plain, &QPlainTextEdit::textChanged, this, [this] {
            if (m_setting) {
                return;
            }
            QString text = m_plain->toPlainText();
            if (text.size() > m_spec.maxLength) {
                // The limit stops typing; a paste keeps what fits.
                m_setting = true;
                text.truncate(m_spec.maxLength);
                m_plain->setPlainText(text);
                // setPlainText puts the cursor at the start, so it is moved to the end for typing
                // to go on.
                m_plain->moveCursor(QTextCursor::End);
                m_setting = false;
            }
            fitLines();
            // The signal can also come without a change of text. With a limit of 5 and "abcde"
            // shown, a sixth letter at the end is cut off, the text equals m_last, and nothing is
            // emitted.
            if (text != m_last) {
                m_last = text;
                emit edited(text);
            }
        });
        layout->addWidget(m_plain);
    }
    editor()->installEventFilter(this);
    DisAction::bind(editor());
    // The font has to be in place before the height is worked out from it.
    restyle();
    fitLines();
}

void TextBox::restyle() {
    if (m_spec.code && m_plain) {
        // The theme's text size in a fixed-pitch face.
        QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        const QFont themed = QApplication::font(m_plain);
        // A font sized in points reports a pixel size of -1, so its point size is copied instead.
        if (themed.pixelSize() > 0) {
            mono.setPixelSize(themed.pixelSize());
        } else {
            mono.setPointSizeF(themed.pointSizeF());
        }
        m_plain->setFont(mono);
        // A tab character is as wide as the spaces that the Tab key inserts, so both line up.
        m_plain->setTabStopDistance(QFontMetricsF(mono).horizontalAdvance(QString(indent, u' ')));
    }
    if (m_spec.style) {
        m_spec.style(editor(), m_theme.get());
    }
}

bool TextBox::indentKey(const QKeyEvent& key) {
    if (!m_spec.code || !m_plain || m_plain->isReadOnly()) {
        return false;
    }
    if (key.key() == Qt::Key_Tab && key.modifiers() == Qt::NoModifier) {
        m_plain->textCursor().insertText(QString(indent, u' '));
        return true;
    }
    // Since Tab indents, these keys are the way out of a code box: Shift+Tab, which arrives as
    // Backtab, goes back and Ctrl+Tab goes forward.
    if (key.key() == Qt::Key_Backtab ||
        (key.key() == Qt::Key_Tab && key.modifiers() == Qt::ControlModifier)) {
        focusNextPrevChild(key.key() != Qt::Key_Backtab);
        return true;
    }
    return false;
}

QWidget* TextBox::editor() const {
    return m_line ? static_cast<QWidget*>(m_line) : static_cast<QWidget*>(m_plain);
}

QString TextBox::text() const {
    return m_line ? m_line->text() : m_plain->toPlainText();
}

void TextBox::setText(const QString& text) {
    m_setting = true;
    if (m_line) {
        m_line->setText(text);
        // Read back from the editor, which may have shortened the text: with a limit of 3, "abcd"
        // is remembered as "abc" with the cursor at 3. The next filter call starts from this.
        m_shown = {m_line->text(), int(m_line->text().size())};
    } else {
        m_plain->setPlainText(text.left(m_spec.maxLength));
        m_last = m_plain->toPlainText();
    }
    m_setting = false;
    // The change handler returned early while m_setting was true, so the height is adjusted here.
    fitLines();
}

void TextBox::setEditable(bool enabled) {
    editor()->setEnabled(enabled);
}

void TextBox::fitLines() {
    if (!m_plain) {
        return;
    }
    const QFontMetrics metrics(m_plain->font());
    int lines = 0;
    for (QTextBlock block = m_plain->document()->begin(); block.isValid(); block = block.next()) {
        // Counts wrapped lines, and at least one for a paragraph that is empty or not laid out
        // yet. Three paragraphs, one of them wrapped in two, make 4 lines; with maxLines 3 the box
        // is 3 lines high and scrolls.
        lines += qMax(1, block.layout() ? block.layout()->lineCount() : 1);
    }
    lines = qBound(m_spec.minLines, lines, m_spec.maxLines);
    const QMargins margins = m_plain->contentsMargins();
    const int frame = qRound(m_plain->document()->documentMargin() * 2) + margins.top() + margins.bottom();
    m_plain->setFixedHeight(lines * metrics.lineSpacing() + frame + 2);
}

bool TextBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == editor()) {
        // Returning true keeps the key from the editor, which would otherwise handle Tab itself.
        if (event->type() == QEvent::KeyPress && indentKey(static_cast<const QKeyEvent&>(*event))) {
            return true;
        }
        if (event->type() == QEvent::FocusIn && !m_spec.code) {
            // After the press that gave the focus has placed the cursor.
            QTimer::singleShot(0, this, [this] {
                if (m_line) {
                    m_line->selectAll();
                } else {
                    m_plain->selectAll();
                }
            });
        } else if (event->type() == QEvent::FocusOut) {
            emit focusLost();
        } else if (event->type() == QEvent::Resize) {
            // A new width can wrap the text differently and so change the number of lines.
            fitLines();
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace fld_detail
