#pragma once

#include "docs/docs_prov.h"
#include "ui/info/entity_info.h"

class WaitingCircle;

/*
 * The panel of an invoice: who issued it, its number and dates, the vendor, the billing and shipping ends,
 * and in a framed box its line items, subtotal, charges and total. Its actions export it as CSV or PDF (a
 * busy circle turns while Typst renders) and archive it; an archived invoice is immutable, so it offers
 * neither Archive nor Edit.
 */
class InvoiceInfo final : public EntityInfo<InvoiceModel> {
public:
    static constexpr char16_t csvIcon = 0xF6DD;
    static constexpr char16_t pdfIcon = 0xF1C1;
    static constexpr char16_t archiveIcon = 0xF187;
    static constexpr char16_t caretRight = 0xF0DA;
    static constexpr double flexes[6] = {0.15, 0.2, 1.2, 0.4, 0.7, 0.7};

    InvoiceInfo(Store& store, const InvoiceModel& record, QWidget* parent = nullptr);

    static QString noItemsHint();

protected:
    bool canEdit(const InvoiceModel& record) const override;
    QList<QWidget*> actionBuilder(const InvoiceModel& record) override;
    QList<InfoItem> itemBuilder(const InvoiceModel& record) override;

private:
    // The line items, subtotal, charges and total; nothing without items and charges.
    QWidget* tables(const InvoiceModel& record);
    // The export button and the busy circle follow the document service.
    void followDocs();

    Watch<DocsNoti> m_docs;
    BtnBase* m_pdf = nullptr;
    WaitingCircle* m_busy = nullptr;
};
