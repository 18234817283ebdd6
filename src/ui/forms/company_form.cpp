#include "ui/forms/company_form.h"

#include "ui/base/row_exp.h"

CompanyForm::CompanyForm(Store& store, CompanyFormOpts opts, QWidget* parent)
    : EntityForm<CompanyModel>(store, EntityFormOpts{.showNote = false, .nameEnabled = opts.nameEnabled},
                               parent)
    , m_company(opts) {
    start();
}

BodyPtr CompanyForm::body(CompanyFormOpts opts) {
    return std::make_shared<FormBody>([opts](Store& store) { return new CompanyForm(store, opts); });
}

QList<QWidget*> CompanyForm::buildEntFields(const BaseFormState<CompanyModel>& state) {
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
    return {legalName, new RowExp({symbol, minorUnits})};
}
