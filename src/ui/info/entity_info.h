#pragma once

#include "state/ent_acts.h"
#include "state/info_noti.h"
#include "state/money_format_notifier.h"
#include "ui/base/base_when.h"
#include "ui/base/buttons/btn_std.h"
#include "ui/info/info_item.h"

#include <QList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class FitScroll;

// What the info slot shows: the panel its function makes.
struct InfoBody final : ModalBody {
    explicit InfoBody(std::function<QWidget*(Store&)> view)
        : make(std::move(view)) {}
    std::function<QWidget*(Store&)> make;
};

/*
 * What every info panel shows, whatever its record type: in a vertical scroll view stretched to the panel's
 * width, the action row (at most 26 high, 10 between buttons; a kind action that grows sideways takes the
 * free width at its end) and, 10 below, the label/value rows; or, instead, the view of a record that loads,
 * failed to load or no longer exists. Each showing replaces what was shown before; the replaced view is
 * deleted once the event that caused it (a press of one of its buttons) is done.
 */
class EntityInfoBase : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EntityInfoBase)

public:
    static constexpr int gap = 10;
    static constexpr int rowGap = 5;
    static constexpr char16_t editIcon = 0xF304;

    // What is shown now: the record's column, or the state view.
    QWidget* shown() const;
    // The action button with that label, when shown.
    BtnBase* action(const QString& label) const;
    // The value of the row with that label, when shown; the label itself through rowLabel.
    QWidget* rowValue(const QString& label) const;
    QWidget* rowLabel(const QString& label) const;
    // The labels of the shown rows that have one, in order.
    QStringList rowLabels() const;

    static QString notFoundMsg();

    // The info slot's body this panel is the view of: while the slot shows it, its title follows the
    // record's name.
    void setSlotBody(std::weak_ptr<const ModalBody> body) { m_slotBody = std::move(body); }

protected:
    EntityInfoBase(Store& store, QWidget* parent);

    // The action row, then the rows; a row without a label spans both columns, one without a value is left
    // out.
    // The action row, the rows and the record's attachments, the whole taking files dropped from the file
    // manager for the record.
    void showRecord(EntityKind kind, qint64 id, const QList<QWidget*>& actions, const QList<InfoItem>& rows);
    void showState(QWidget* view);
    void showNotFound();
    // Retitles the slot with the record's name as read now.
    void retitle(const QString& name);

    Store& m_store;

private:
    void showContent(QWidget* content);

    FitScroll* m_scroll;
    std::weak_ptr<const ModalBody> m_slotBody;
};

/*
 * The info panel of one record of type T: follows the record as the kind's info cell reads it (infoProv, read
 * afresh, and again whenever it is invalidated after a change), and the money format. Shows Edit (the kind's
 * edit form) while canEdit allows it, then the kind's actions; its rows are "Created", the name row (labelled
 * as given, "Name" by default), the kind's rows and "Note" when there is a note. Kind panels replace canEdit,
 * actionBuilder and itemBuilder and call start() at the end of their constructor.
 */
template <EntityRecord T>
class EntityInfo : public EntityInfoBase {
public:
    EntityInfo(Store& store, const T& record, std::optional<QString> nameLabel = std::nullopt,
               QWidget* parent = nullptr)
        : EntityInfoBase(store, parent)
        , m_id(record.id)
        , m_nameLabel(std::move(nameLabel)) {}

    // The record as last shown; nothing before the first showing and when it no longer exists.
    const std::optional<T>& record() const { return m_record; }

protected:
    virtual bool canEdit(const T&) const { return true; }
    virtual QList<QWidget*> actionBuilder(const T&) { return {}; }
    virtual QList<InfoItem> itemBuilder(const T&) { return {}; }

    // Starts following the record; a record without id shows as not found.
    void start() {
        if (!m_id) {
            showNotFound();
            return;
        }
        m_info = m_store.watch(infoProv<T>(*m_id), [this] { follow(); });
        m_money = m_store.watch(moneyProv, [this] { follow(); });
        follow();
    }

private:
    void follow() {
        const AsyncState<std::optional<T>>& state = m_info.value();
        const std::optional<T>* read = state.dataPtr();
        if (!read) {
            m_record.reset();
            showState(baseWhen(m_store, state, [](const std::optional<T>&) -> QWidget* { return nullptr; }));
            return;
        }
        m_record = *read;
        if (!m_record) {
            showNotFound();
            return;
        }
        const T& record = *m_record;
        retitle(record.name.value_or(QString()));
        QList<QWidget*> actions;
        if (canEdit(record)) {
            Store* s = &m_store;
            actions << BtnStd::prim(m_store, editIcon, QStringLiteral("Edit"),
                                    [s, record] { EntActs<T>(*s).update(record); });
        }
        actions << actionBuilder(record);
        QList<InfoItem> rows{
            InfoItem::time(m_store, QStringLiteral("Created"), record.created),
            InfoItem::str(m_store, m_nameLabel.value_or(QStringLiteral("Name")), record.name)};
        rows << itemBuilder(record);
        rows << InfoItem::note(m_store, record.note);
        showRecord(T::entityKind, *m_id, actions, rows);
    }

    std::optional<qint64> m_id;
    std::optional<QString> m_nameLabel;
    std::optional<T> m_record;
    Watch<InfoNoti<T>> m_info;
    Watch<MoneyFormatNotifier> m_money;
};

// The panel of a kind without rows or actions of its own (vendors, the company).
template <EntityRecord T>
class InfoGen final : public EntityInfo<T> {
public:
    InfoGen(Store& store, const T& record, QWidget* parent = nullptr)
        : EntityInfo<T>(store, record, std::nullopt, parent) {
        this->start();
    }
};
