/*
 * Builds the editing view of a company record on top of the shared record form, which supplies the
 * name field and the submit button. The options, fixed at construction, decide how much follows
 * the name: nothing more, the legal name and currency fields, or those plus the invoice details.
 * Each field starts from the form state's initial record, registers with the form's key, and
 * writes its changes back into the form's result, so the view keeps no copy of the values. The
 * fields are built when the form state brings a new key, not on later state changes.
 */
#include "ui/forms/company_form.h"

#include "ui/base/row_exp.h"
#include "ui/base/txt.h"

CompanyForm::CompanyForm(Store& store, CompanyFormOpts opts, QWidget* parent)
    : EntityForm<CompanyModel>(store, EntityFormOpts{.showNote = false, .nameEnabled = opts.nameEnabled},
                               parent)
    , m_company(opts) {
    // Comes last because it can build the fields at once: that calls buildEntFields, which reads
    // m_company, and the override is reached only once the base constructors are done.
    start();
}

// The options are captured by value, since the view is made later, when the function in the body
// is called.
BodyPtr CompanyForm::body(CompanyFormOpts opts) {
    return std::make_shared<FormBody>([opts](Store& store) { return new CompanyForm(store, opts); });
}

QList<QWidget*> CompanyForm::buildEntFields(const BaseFormState<CompanyModel>& state) {
    // Leaves before the details option is looked at, so nameOnly wins when both are set.
    if (m_company.nameOnly) {
        return {};
    }
    QWidget* legalName = FldStr::shortTxt(
        store(), key(),
        FldOpts<QString>{
            .key = QStringLiteral("legalName"),
            .initial = state.initial.legalName,
            .label = QStringLiteral("Legal Name"),
            .desc = QStringLiteral("The registered legal entity name as written in official documents."),
            .validator = StringValidators::optionalShort,
            .onChanged =
                [this](const std::optional<QString>& v) { write([&](CompanyModel& c) { c.legalName = v; }); },
        });
    QWidget* symbol = FldStr::symbol(
        store(), key(),
        FldOpts<QString>{
            .key = QStringLiteral("currSym"),
            .initial = state.initial.currSym,
            .label = QStringLiteral("Currency Symbol"),
            .validator = StringValidators::optionalSymbol,
            .onChanged =
                [this](const std::optional<QString>& v) { write([&](CompanyModel& c) { c.currSym = v; }); },
        });
    // A locked field still shows the stored number, but disabled and with the reason as its
    // description.
    const bool locked = m_company.lockMinorUnits;
    QWidget* minorUnits = FldInt::make(
        store(), key(),
        FldOpts<qint64>{
            .required = true,
            .key = QStringLiteral("currMu"),
            .initial = state.initial.currMu,
            .label = QStringLiteral("Currency Minor Units"),
            .desc = locked ? QStringLiteral("Can't be changed as this would affect financial data accuracy.")
                           : QStringLiteral(
                                 "The maximum number of decimal digits in the currency, e.g. $1.00 has 2 "
                                 "minor units as cents.\nCANNOT BE CHANGED LATER because it affects "
                                 "financial calculations."),
            .enabled = !locked,
            .validator = IntValidators::requiredCurrencyMinorUnits,
            .onChanged =
                [this](const std::optional<qint64>& v) { write([&](CompanyModel& c) { c.currMu = v; }); },
        });
    // Two entries, as the symbol and the minor units share a row; with details nine more follow,
    // making eleven below the name.
    QList<QWidget*> out{legalName, new RowExp({symbol, minorUnits})};
    if (m_company.details) {
        out << detailFields(state.initial);
    }
    return out;
}

QList<QWidget*> CompanyForm::detailFields(const CompanyModel& initial) {
    struct Detail final {
        // A pointer to member lets one helper both read the initial value and write the edited one
        // for any of these text fields.
        std::optional<QString> CompanyModel::*member;
        QString key;
        QString label;
        Validator<QString> validator;
        QString desc{};
        bool multiline = false;
    };
    // Captures by reference, which is fine only because it is called within this function.
    const auto field = [&](const Detail& d) -> QWidget* {
        FldOpts<QString> opts{
            .key = d.key,
            .initial = initial.*d.member,
            .label = d.label,
            .validator = d.validator,
            .onChanged =
                [this, member = d.member](const std::optional<QString>& v) {
                    write([&](CompanyModel& c) { c.*member = v; });
                },
        };
        // Without a description the option stays unset rather than holding an empty string.
        if (!d.desc.isEmpty()) {
            opts.desc = d.desc;
        }
        return d.multiline ? FldStr::longTxt(store(), key(), std::move(opts))
                           : FldStr::shortTxt(store(), key(), std::move(opts));
    };
    const Validator<QString> shortText = StringValidators::optionalShort;
    QList<QWidget*> out{Txt::label2(store(), QStringLiteral("Details for invoices"))};
    // The values go by position: the address gives all six and becomes a multi-line box, while the
    // tax number stops after four and so is a single line without a description.
    out << field({&CompanyModel::address, QStringLiteral("address"), QStringLiteral("Address"),
                  StringValidators::optionalLong,
                  QStringLiteral("Printed as the seller's address on invoices."), true});
    out << new RowExp(
        {field({&CompanyModel::taxNo, QStringLiteral("taxNo"), QStringLiteral("Tax Number"), shortText}),
         field({&CompanyModel::vatNo, QStringLiteral("vatNo"), QStringLiteral("VAT Number"), shortText})});
    out << field({&CompanyModel::regNo, QStringLiteral("regNo"),
                  QStringLiteral("Company Registration Number"), shortText});
    out << new RowExp(
        {field({&CompanyModel::email, QStringLiteral("email"), QStringLiteral("Email"),
                StringValidators::optionalEmail}),
         field({&CompanyModel::phone, QStringLiteral("phone"), QStringLiteral("Phone"), shortText})});
    out << field({&CompanyModel::website, QStringLiteral("website"), QStringLiteral("Website"), shortText});
    out << field({&CompanyModel::bankHolder, QStringLiteral("bankHolder"),
                  QStringLiteral("Bank Account Holder"), shortText});
    out << new RowExp({field({&CompanyModel::iban, QStringLiteral("iban"), QStringLiteral("IBAN"),
                              StringValidators::optionalIban}),
                       field({&CompanyModel::bic, QStringLiteral("bic"), QStringLiteral("BIC / SWIFT"),
                              StringValidators::optionalBic})});
    out << field({&CompanyModel::payTerms, QStringLiteral("payTerms"),
                  QStringLiteral("Default Payment Terms"), shortText,
                  QStringLiteral("Printed on every invoice, e.g. \"Payable within 30 days\".")});
    return out;
}
