#pragma once

#include "state/movement_flow.h"
#include "ui/forms/base_form.h"

/*
 * What the stock of the movement in the form will do, following the form's live flow: without a flow that it
 * will be implied from the addresses' ownership, otherwise an information message for the flow.
 */
class FlowFormIndicator final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FlowFormIndicator)

public:
    FlowFormIndicator(Store& store, MovementFlowKey flowKey, QWidget* parent = nullptr);

    // The message for a flow; nothing for no flow.
    static std::optional<QString> message(std::optional<FlowKind> flow);
    static QString noFlowText();
    // The text shown now.
    QString text() const;

private:
    void follow();

    Store& m_store;
    Watch<MovementFlowNoti> m_flow;
    QWidget* m_content = nullptr;
    QString m_text;
};

/*
 * The movement form: "Created At", the name, the invoice it belongs to, the Origin and the Destination (an
 * address cannot be both), the flow they give, what ownership means for stock, and the items. A change of
 * either address stores it with the flow it gives and publishes that flow to the form's live flow.
 */
class MovementForm final : public EntityForm<MovementModel> {
public:
    explicit MovementForm(Store& store, QWidget* parent = nullptr);

    static BodyPtr body();
    // "{name} has already been set as the Origin." (or the Destination).
    static QString alreadySetMsg(const QString& name, bool asOrigin);

protected:
    QList<QWidget*> buildEntFields(const BaseFormState<MovementModel>& state) override;

private:
    // The address field of one end; the other end's address may not be dropped on it.
    QWidget* endField(const BaseFormState<MovementModel>& state, bool origin);
    // The movement as the form holds it now: the loaded record with the fields' changes.
    MovementModel current() const;

    MovementFlowKey m_flowKey;
};
